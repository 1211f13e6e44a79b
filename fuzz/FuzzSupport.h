// What the fuzz targets share: a dialog service that answers everything silently, the input
// as a file (readers that take a path) and as text cut into lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/dialogs/DialogService.h"

namespace fuzz {

class QuietDialogs : public DialogService {
public:
    DialogButton message(DialogType, const QString&, DialogButtons, DialogButton) override {
        return DialogButton::Ok;
    }
};

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes in a temporary file, removed with the returned object; null when none can be made.
inline std::unique_ptr<QTemporaryFile> file(const QByteArray& bytes,
                                            const QString& suffix = QString()) {
    auto f = std::make_unique<QTemporaryFile>(QStringLiteral("/tmp/vorka-fuzz-XXXXXX") + suffix);
    if (!f->open()) return nullptr;
    f->write(bytes);
    f->close();
    return f;
}

// The bytes cut in two at the first "\n====\n" (the second part empty without one), for
// targets that read a pair of files.
inline std::pair<QByteArray, QByteArray> pair(const QByteArray& bytes) {
    static const QByteArray cut("\n====\n");
    const qsizetype at = bytes.indexOf(cut);
    if (at < 0) return {bytes, QByteArray()};
    return {bytes.left(at), bytes.mid(at + cut.size())};
}

}  // namespace fuzz
