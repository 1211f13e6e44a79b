/*
 * Answers a single HTTP request on a loopback port the system chooses. The constructor binds and
 * listens, reads the port back and starts a thread. That thread accepts one connection, reads up
 * to the end of the headers, stores them under the mutex, then replies with the fixed status and
 * body and closes. The destructor ends the listening socket and joins the thread.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

#include <mutex>
#include <thread>

// A one-answer HTTP server on the loopback for the tests of the bank interface: it answers
// the first request with the status and body given and keeps the request line.
class LocalHttpServer {
public:
    LocalHttpServer(QByteArray body, int status = 200) : body_(std::move(body)), status_(status) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port; getsockname below reads which one it gave.
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    QByteArray requestLine() {
        std::lock_guard<std::mutex> g(m_);
        return request_.left(request_.indexOf("\r\n"));
    }

private:
    void serve() {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        QByteArray in;
        char buf[4096];
        // Stops at the blank line ending the headers, or when the peer closes or errors; any body
        // is left unread.
        while (!in.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, int(n));
        }
        {
            std::lock_guard<std::mutex> g(m_);
            request_ = in;
        }
        const QByteArray out = "HTTP/1.1 " + QByteArray::number(status_) +
                               (status_ == 200 ? " OK" : " Error") + "\r\nContent-Length: " +
                               QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        ::send(c, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
        ::close(c);
    }

    QByteArray body_;
    int status_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    QByteArray request_;
};
