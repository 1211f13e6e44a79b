#include "platform/xls/XlsReader.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// FreeXL (1.0.6) overruns its own stack buffers on some damaged workbooks (found by
// fuzz/fuzz_workbook): reading one in this process could end the program. The workbook is
// read in a child process instead, which sends the typed cells through a pipe; a child that
// crashes, hangs or fails only refuses the file.
namespace {

constexpr int kTimeoutMs = 60000;

enum CellKind : char { Empty = 0, Integer = 1, Double = 2, Text = 3 };

// --- the child: only FreeXL, the pipe and _exit -----------------------------------------

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

template <typename T>
bool put(int fd, T value) {
    return writeAll(fd, &value, sizeof value);
}

[[noreturn]] void readInChild(const char* path, int fd) {
    const void* handle = nullptr;
    if (freexl_open(path, &handle) != FREEXL_OK) ::_exit(2);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        rows = columns = 0;
    bool ok = put(fd, quint32(rows)) && put(fd, quint16(columns));
    for (unsigned int r = 0; ok && r < rows; ++r) {
        for (unsigned short c = 0; ok && c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                ok = put(fd, char(Empty));
                continue;
            }
            switch (cell.type) {
                case FREEXL_CELL_INT:
                    ok = put(fd, char(Integer)) && put(fd, qint64(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    ok = put(fd, char(Double)) && put(fd, cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const char* text = cell.value.text_value ? cell.value.text_value : "";
                    const quint32 size = quint32(std::strlen(text));
                    ok = put(fd, char(Text)) && put(fd, size) && writeAll(fd, text, size);
                    break;
                }
                default:
                    ok = put(fd, char(Empty));
            }
        }
    }
    freexl_close(handle);
    ::_exit(ok ? 0 : 3);
}

// --- the parent ---------------------------------------------------------------------------

[[noreturn]] void refuse(const QString& path) {
    throw std::runtime_error(("Soubor nelze číst jako sešit XLS: " + path).toStdString());
}

// Everything the child writes until it closes the pipe; false when it takes too long.
bool readAll(int fd, QByteArray& out) {
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int left = kTimeoutMs - int(clock.elapsed());
        if (left <= 0) return false;
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, qsizetype(n));
    }
}

class Cells {
public:
    explicit Cells(const QByteArray& data) : data_(data) {}
    template <typename T>
    bool take(T& value) {
        if (data_.size() - at_ < qsizetype(sizeof value)) return false;
        std::memcpy(&value, data_.constData() + at_, sizeof value);
        at_ += qsizetype(sizeof value);
        return true;
    }
    bool takeText(quint32 size, QString& text) {
        if (data_.size() - at_ < qsizetype(size)) return false;
        text = QString::fromUtf8(data_.constData() + at_, qsizetype(size));
        at_ += qsizetype(size);
        return true;
    }

private:
    const QByteArray& data_;
    qsizetype at_ = 0;
};

}  // namespace

std::vector<QStringList> XlsReader::firstSheet(const QString& path) {
    const QByteArray file = path.toLocal8Bit();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) refuse(path);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        readInChild(file.constData(), fds[1]);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        refuse(path);
    }
    QByteArray data;
    const bool complete = readAll(fds[0], data);
    ::close(fds[0]);
    if (!complete) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) refuse(path);

    Cells cells(data);
    quint32 rows = 0;
    quint16 columns = 0;
    if (!cells.take(rows) || !cells.take(columns)) refuse(path);
    std::vector<QStringList> out;
    for (quint32 r = 0; r < rows; ++r) {
        QStringList row;
        for (quint16 c = 0; c < columns; ++c) {
            char kind = Empty;
            if (!cells.take(kind)) refuse(path);
            qint64 integer = 0;
            double number = 0;
            quint32 size = 0;
            QString text;
            switch (kind) {
                case Integer:
                    if (!cells.take(integer)) refuse(path);
                    text = QString::number(integer);
                    break;
                case Double:
                    // Numbers without a needless fraction: 12, 1.5.
                    if (!cells.take(number)) refuse(path);
                    text = QString::number(number, 'g', 15);
                    break;
                case Text:
                    if (!cells.take(size) || !cells.takeText(size, text)) refuse(path);
                    break;
                default:
                    break;
            }
            row << text;
        }
        out.push_back(row);
    }
    return out;
}
