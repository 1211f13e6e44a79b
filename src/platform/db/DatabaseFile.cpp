#include "platform/db/DatabaseFile.h"

#include <QFile>
#include <QtEndian>

namespace db {

namespace {

// Firebird 3's on-disk structure (ODS 12): every page begins with its type; the header page
// (page 0) holds the page size at byte 16 and the structure version at byte 18; a page
// inventory page holds at byte 24 how many of the pages it covers have been taken, one bit per
// page from byte 28. The first inventory is page 1, the n-th (n > 0) page n * perInventory - 1.
constexpr unsigned char kHeaderPage = 1;
constexpr unsigned char kInventoryPage = 2;
constexpr int kPageSizeAt = 16;
constexpr int kVersionAt = 18;
constexpr int kUsedAt = 24;
constexpr int kBitsAt = 28;
constexpr quint16 kFirebirdVersionFlag = 0x8000;
constexpr quint16 kKnownMajorVersion = 12;

quint16 u16(const QByteArray& page, int at) {
    return qFromLittleEndian<quint16>(page.constData() + at);
}

quint32 u32(const QByteArray& page, int at) {
    return qFromLittleEndian<quint32>(page.constData() + at);
}

bool isPageSize(int size) { return size >= 1024 && size <= 32768 && (size & (size - 1)) == 0; }

}  // namespace

DatabaseFile DatabaseFile::check(const QString& path) {
    DatabaseFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return f;
    const qint64 size = file.size();
    const QByteArray head = file.read(1024);
    if (head.size() < 1024 || static_cast<unsigned char>(head[0]) != kHeaderPage ||
        !isPageSize(u16(head, kPageSizeAt)) || !(u16(head, kVersionAt) & kFirebirdVersionFlag)) {
        f.verdict = Verdict::NotADatabase;
        return f;
    }
    f.pageSize = u16(head, kPageSizeAt);
    f.pagesInFile = size / f.pageSize;
    if ((u16(head, kVersionAt) & ~kFirebirdVersionFlag) != kKnownMajorVersion) return f;

    const qint64 perInventory = qint64(f.pageSize - kBitsAt) * 8;
    for (qint64 n = 0;; ++n) {
        const qint64 inventory = n == 0 ? 1 : n * perInventory - 1;
        if (inventory >= f.pagesInFile) {
            f.pagesTaken = inventory + 1;
            break;
        }
        if (!file.seek(inventory * f.pageSize)) return f;
        const QByteArray page = file.read(f.pageSize);
        if (page.size() < f.pageSize) return f;
        if (static_cast<unsigned char>(page[0]) != kInventoryPage) return f;
        const qint64 used = u32(page, kUsedAt);
        f.pagesTaken = n * perInventory + used;
        if (used < perInventory) break;
    }
    f.verdict = f.pagesInFile < f.pagesTaken ? Verdict::Cut : Verdict::Whole;
    return f;
}

}  // namespace db
