#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

// Cuts a metadata script into statements, line by line:
// - a statement ends on the line holding the terminator (";" at first); the rest of that line
//   is ignored, and a statement may span lines;
// - a line beginning with SET TERM sets the terminator to its third word
//   ("SET TERM ^ ;" makes "^" the terminator, "SET TERM ; ^" restores ";"), is not collected
//   and ends the statement collected so far;
// - block comments ("/*" ... "*/") are left out: a line holding only comments is not collected,
//   a line with code beside a comment is collected without the comment, and a terminator
//   outside the comment still ends the statement collected so far;
// - quoted literals and identifiers are plain text, also when they span lines: a terminator,
//   "/*" or "--" inside them means nothing; a terminator after "--" belongs to that comment.
// The splitter only cuts; it knows nothing of a database or a window.
class ScriptSplitter {
public:
    struct Statement {
        QString text;  // the collected lines joined with line breaks; may be empty
        int line = 0;  // index (from 0) of the line that ended it
    };

    // Feeds the next line. True when the line ends a statement: takeStatement() then
    // gives it (an empty text when nothing was collected before the terminator).
    bool addLine(const QString& line);
    Statement takeStatement();

    QString terminator() const { return terminator_; }
    int lineCount() const { return lineIndex_; }
    // Text collected for a statement that no terminator has ended yet.
    QString pending() const { return collected_.join(QLatin1Char('\n')); }

    // All statements of a script that have text, in order.
    static QList<Statement> split(const QString& script);
    static QStringList lines(const QString& script);  // split at line breaks, CR removed

private:
    struct Scan {
        qsizetype terminatorAt = -1;  // first terminator outside quotes and comments
        bool comment = false;         // the line is touched by a block comment
        QString code;                 // the line up to the terminator, comments left out
    };
    Scan scan(const QString& line);
    static QString termFromSetTerm(const QString& line, const QString& current);
    void finish(int line);

    QString terminator_ = QStringLiteral(";");
    QChar quote_;             // quote still open at the end of the previous line
    bool inComment_ = false;  // block comment still open at the end of the previous line
    QStringList collected_;
    int lineIndex_ = 0;
    Statement ready_;
};

}  // namespace db
