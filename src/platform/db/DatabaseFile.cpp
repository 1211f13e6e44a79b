#include "platform/db/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <memory>
#include <vector>

namespace db {

namespace {

// Firebird 3's on-disk structure (ODS 12): every page begins with its type; the header page
// (page 0) holds the page size at byte 16 and the structure version at byte 18; a page
// inventory page holds at byte 24 how many of the pages it covers the engine has made ready
// (formatted or filled with zeros ahead), and from byte 28 one bit per page, set while the
// page is free. The first inventory is page 1, the n-th (n > 0) page n * perInventory - 1,
// the last page the one before covers.
// A database may lie in several files: the header page of each file but the last names the
// next file and the last page number it holds, in its entries (a type byte, a length byte, the
// value) from byte 132 to the end mark at the offset held at byte 66. Every file after the
// first begins with a header page of its own: page P of a file whose pages start at S lies at
// P - S + 1 in it.
constexpr unsigned char kHeaderPage = 1;
constexpr unsigned char kInventoryPage = 2;
constexpr int kPageSizeAt = 16;
constexpr int kVersionAt = 18;
constexpr int kEntriesEndAt = 66;
constexpr int kEntriesAt = 132;
constexpr int kUsedAt = 24;
constexpr int kBitsAt = 28;
constexpr unsigned char kNextFileEntry = 2;
constexpr unsigned char kLastPageEntry = 3;
constexpr quint16 kFirebirdVersionFlag = 0x8000;
constexpr quint16 kKnownMajorVersion = 12;

quint16 u16(const QByteArray& page, int at) {
    return qFromLittleEndian<quint16>(page.constData() + at);
}

quint32 u32(const QByteArray& page, int at) {
    return qFromLittleEndian<quint32>(page.constData() + at);
}

bool isPageSize(int size) { return size >= 1024 && size <= 32768 && (size & (size - 1)) == 0; }

// One file of the database: the pages from `firstPage` on, up to `lastPage` when another file
// follows it.
struct Part {
    std::unique_ptr<QFile> file;
    qint64 firstPage = 0;
    qint64 lastPage = -1;  // -1: the last file, open-ended
    qint64 pages = 0;      // whole pages in the file
    int ownHeader = 0;     // 1 in every file but the first: its header page goes before its pages

    qint64 databasePages() const { return qMax<qint64>(0, pages - ownHeader); }
    bool holds(qint64 page) const { return page >= firstPage && (lastPage < 0 || page <= lastPage); }
};

// The next file and this file's last page, as the header page names them; an empty name
// when this is the last file.
struct Continuation {
    QString file;
    qint64 lastPage = -1;
};

Continuation continuationOf(const QByteArray& header) {
    Continuation c;
    const int end = qMin<int>(u16(header, kEntriesEndAt), int(header.size()));
    for (int at = kEntriesAt; at + 2 <= end;) {
        const unsigned char type = static_cast<unsigned char>(header[at]);
        const int length = static_cast<unsigned char>(header[at + 1]);
        if (type == 0 || at + 2 + length > end) break;
        const QByteArray value = header.mid(at + 2, length);
        if (type == kNextFileEntry) c.file = QFile::decodeName(value);
        if (type == kLastPageEntry && length == 4) c.lastPage = u32(value, 0);
        at += 2 + length;
    }
    return c;
}

// The files of the database in page order, as far as they are there and begin with their
// header page. False when a file that follows is missing or is no part of a database.
bool openParts(const QString& path, const QByteArray& header, int pageSize, std::vector<Part>& parts) {
    QByteArray head = header;
    QString name = path;
    for (;;) {
        Part& part = parts.back();
        const Continuation next = continuationOf(head);
        if (next.file.isEmpty()) return true;
        // A part file's own header stops at the first of its pages; a chain that does not go
        // forward is no database of ours.
        if (next.lastPage < part.firstPage || parts.size() > 1000) return false;
        part.lastPage = next.lastPage;
        name = QDir(QFileInfo(name).absolutePath()).absoluteFilePath(next.file);
        auto file = std::make_unique<QFile>(name);
        if (!file->open(QIODevice::ReadOnly)) return false;
        head = file->read(pageSize);
        if (head.size() < pageSize || static_cast<unsigned char>(head[0]) != kHeaderPage) return false;
        Part following;
        following.firstPage = next.lastPage + 1;
        following.pages = file->size() / pageSize;
        following.ownHeader = 1;
        following.file = std::move(file);
        parts.push_back(std::move(following));
    }
}

// The page read from the file that holds it; empty when it is not there.
QByteArray readPage(const std::vector<Part>& parts, qint64 page, int pageSize) {
    for (const Part& part : parts) {
        if (!part.holds(page)) continue;
        if (!part.file->seek((page - part.firstPage + part.ownHeader) * pageSize)) return {};
        const QByteArray bytes = part.file->read(pageSize);
        return bytes.size() == pageSize ? bytes : QByteArray();
    }
    return {};
}

// Whether the inventory page shows the page (one it covers) taken.
bool shownTaken(const QByteArray& inventory, qint64 relativePage) {
    const qint64 at = kBitsAt + relativePage / 8;
    return at < inventory.size() && !((static_cast<unsigned char>(inventory[at]) >> (relativePage % 8)) & 1);
}

// Whether the files hold every page below `pagesTaken`: a file holds the pages of its range
// the database has reached; one not yet reached by the database may hold none of them.
bool holdsPages(const std::vector<Part>& parts, qint64 pagesTaken) {
    for (const Part& part : parts) {
        if (part.firstPage >= pagesTaken) continue;
        const qint64 end = part.lastPage < 0 ? pagesTaken : qMin(pagesTaken, part.lastPage + 1);
        if (part.databasePages() < end - part.firstPage) return false;
    }
    return true;
}

}  // namespace

DatabaseFile DatabaseFile::check(const QString& path) {
    DatabaseFile f;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) return f;
    const qint64 size = file->size();
    const QByteArray head = file->read(1024);
    if (head.size() < 1024 || static_cast<unsigned char>(head[0]) != kHeaderPage ||
        !isPageSize(u16(head, kPageSizeAt)) || !(u16(head, kVersionAt) & kFirebirdVersionFlag)) {
        f.verdict = Verdict::NotADatabase;
        return f;
    }
    f.pageSize = u16(head, kPageSizeAt);
    f.pagesInFile = size / f.pageSize;
    if ((u16(head, kVersionAt) & ~kFirebirdVersionFlag) != kKnownMajorVersion) return f;
    file->seek(0);
    const QByteArray header = file->read(f.pageSize);
    if (header.size() < f.pageSize) {
        f.verdict = Verdict::Cut;
        f.pagesTaken = 2;
        return f;
    }

    std::vector<Part> parts(1);
    parts[0].file = std::move(file);
    parts[0].pages = f.pagesInFile;
    bool cut = !openParts(path, header, f.pageSize, parts);
    f.pagesInFile = 0;
    for (const Part& part : parts) f.pagesInFile += part.databasePages();

    // The inventories in turn, while the one before shows every page it covers made ready.
    const qint64 perInventory = qint64(f.pageSize - kBitsAt) * 8;
    bool known = true;
    QByteArray previous;
    for (qint64 n = 0;; ++n) {
        const qint64 inventory = n == 0 ? 1 : n * perInventory - 1;
        const QByteArray page = readPage(parts, inventory, f.pageSize);
        if (page.isEmpty()) {
            // The inventory before made this page ready: the file has lost it.
            f.pagesTaken = qMax(f.pagesTaken, inventory + 1);
            cut = true;
            break;
        }
        if (static_cast<unsigned char>(page[0]) != kInventoryPage) {
            // The engine fills the last pages of a range with zeros before it formats the next
            // inventory there; only a page the inventory before shows taken is one the engine
            // relies on. A page where the inventory belongs that is none (zeroed, overwritten)
            // leaves the engine without its record of the pages: the file is damaged.
            if (n == 0 || shownTaken(previous, perInventory - 1)) {
                f.verdict = Verdict::Damaged;
                return f;
            }
            known = false;
            break;
        }
        const qint64 used = u32(page, kUsedAt);
        f.pagesTaken = n * perInventory + used;
        if (used < perInventory) break;
        previous = page;
    }
    if (cut || !holdsPages(parts, f.pagesTaken))
        f.verdict = Verdict::Cut;
    else
        f.verdict = known ? Verdict::Whole : Verdict::Unknown;
    return f;
}

}  // namespace db
