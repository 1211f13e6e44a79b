#pragma once

// Internal to the database layer: access to the Firebird OO API.
#include <firebird/Interface.h>

#include <QString>

#include <functional>

#include "platform/db/Error.h"

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Frees a Firebird interface when a call fails before the interface is handed on or closed.
// `done()` is called once the interface no longer needs freeing (closed, or passed on).
template <typename T>
class FreeOnError {
public:
    explicit FreeOnError(T* p) : p_(p) {}
    ~FreeOnError() {
        if (!p_) return;
        if constexpr (requires { p_->release(); })
            p_->release();
        else
            p_->dispose();
    }
    FreeOnError(const FreeOnError&) = delete;
    FreeOnError& operator=(const FreeOnError&) = delete;
    void done() { p_ = nullptr; }

private:
    T* p_;
};

// Turns a Firebird status into db::Error.
Error toError(const Firebird::IStatus* status, const QString& context = {});

// Runs a block of OO-API calls with a throwing status wrapper; Firebird's exceptions
// come out as db::Error.
template <typename F>
auto call(F&& body, const QString& context = {}) {
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    try {
        if constexpr (std::is_void_v<decltype(body(status))>) {
            body(status);
            status.dispose();
        } else {
            auto r = body(status);
            status.dispose();
            return r;
        }
    } catch (const Firebird::FbException& e) {
        Error err = toError(e.getStatus(), context);
        status.dispose();
        throw err;
    } catch (...) {
        status.dispose();
        throw;
    }
}

}  // namespace db::fb
