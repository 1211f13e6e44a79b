#pragma once

#include <QString>

namespace db {

// What a local database file says of itself, read without the engine (which writes into any
// file it opens, and grows a cut one back): its header page and its page inventory, which
// counts the pages the database has taken. A file shorter than those pages lost its end. A
// database kept in several files is counted over all of them (the header page names the next
// file; each file after the first begins with a header page of its own): one of them missing,
// or short of the pages the database has reached in its range, makes the database cut. A file
// the database has not yet grown into holds none.
struct DatabaseFile {
    enum class Verdict {
        Whole,         // as long as the pages it has taken
        NotADatabase,  // empty, shorter than a page, or no Firebird header
        Cut,           // shorter than the pages it has taken
        Damaged,       // a page inventory page the engine relies on that is none (zeroed or
                       // overwritten)
        Unknown,       // unreadable, an on-disk structure this check does not know, or an
                       // inventory page the engine has not yet formatted (filled with zeros
                       // ahead of it), after which the pages taken are not known
    };
    Verdict verdict = Verdict::Unknown;
    int pageSize = 0;
    qint64 pagesInFile = 0;  // the database's pages in all its files
    qint64 pagesTaken = 0;

    static DatabaseFile check(const QString& path);
};

}  // namespace db
