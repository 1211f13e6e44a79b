/*
 * Splits a script into statements by feeding its lines, with CR removed, one at a time to addLine.
 * addLine keeps the open quote, the open block comment and the terminator across lines, and uses
 * scan to find the first terminator outside them. When a line ends a statement, finish joins the
 * collected lines into ready_, and takeStatement hands that statement over and clears it. Each
 * true from addLine must therefore be followed by takeStatement before the next ending line
 * overwrites ready_. SET TERM lines change the terminator that later scans look for.
 */
#include "platform/db/ScriptSplitter.h"

namespace db {

namespace {

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

QStringList ScriptSplitter::lines(const QString& script) {
    QStringList result = script.split(QLatin1Char('\n'));
    for (QString& line : result) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
    // A script ending in a line break would otherwise yield one empty last line; only that line is
    // dropped, so "a;\n" gives ["a;"] and "a;\n\n" gives ["a;", ""].
    if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
    return result;
}

QList<ScriptSplitter::Statement> ScriptSplitter::split(const QString& script) {
    ScriptSplitter splitter;
    QList<Statement> result;
    for (const QString& line : lines(script)) {
        if (!splitter.addLine(line)) continue;
        Statement s = splitter.takeStatement();
        // A SET TERM line, or a terminator with nothing collected before it, ends a statement with
        // empty text, and such statements are left out here.
        if (!s.text.isEmpty()) result.append(s);
    }
    return result;
}

ScriptSplitter::Scan ScriptSplitter::scan(const QString& line) {
    Scan result;
    result.comment = inComment_;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (inComment_) {
            if (c == QLatin1Char('*') && i + 1 < n && line.at(i + 1) == QLatin1Char('/')) {
                inComment_ = false;
                ++i;
            }
            continue;
        }
        // Inside a quote, a doubled quote character is copied twice and keeps the quote open,
        // while a single one closes the quote and is still copied below.
        if (!quote_.isNull()) {
            if (c == quote_) {
                if (i + 1 < n && line.at(i + 1) == quote_)
                    result.code += c, ++i;  // doubled
                else
                    quote_ = QChar();
            }
            result.code += c;
            continue;
        }
        // The terminator may be several characters, and only a whole match counts; because
        // scanning returns here, it is never searched for inside quotes or comments.
        if (line.mid(i, terminator_.size()) == terminator_) {
            result.terminatorAt = i;
            return result;  // the rest of the line is ignored
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote_ = c;
        } else if (c == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('*')) {
            inComment_ = true;
            result.comment = true;
            result.code += QLatin1Char(' ');  // the comment still parts the words around it
            ++i;
            continue;
        } else if (c == QLatin1Char('-') && i + 1 < n && line.at(i + 1) == QLatin1Char('-')) {
            // The line comment is kept in the code as written, so its text, including any
            // terminator in it, stays part of the statement.
            result.code += line.mid(i);
            return result;  // a line comment runs to the end of the line
        }
        result.code += c;
    }
    return result;
}

QString ScriptSplitter::termFromSetTerm(const QString& line, const QString& current) {
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    // A line with fewer than three words, such as a bare "SET TERM", keeps the current terminator.
    if (words.size() < 3) return current;
    QString term = words.at(2);
    // "SET TERM ^;" written without the blank still means "^"
    if (term.size() > current.size() && term.endsWith(current)) term.chop(current.size());
    // With ";" as the current terminator, "SET TERM ^;" gives the word "^;", which is cut to "^".
    // "SET TERM ; ^" gives ";", which is not longer than "^" and stays ";".
    return term.isEmpty() ? current : term;
}

void ScriptSplitter::finish(int line) {
    ready_.text = collected_.join(QLatin1Char('\n'));
    ready_.line = line;
    collected_.clear();
}

bool ScriptSplitter::addLine(const QString& line) {
    const int index = lineIndex_++;
    // This is read before scan changes quote_; a line inside an open literal is collected even
    // when it is blank, so the literal keeps its line breaks.
    const bool continuesQuote = !quote_.isNull();
    // SET TERM is recognised only at the start of a line outside a literal or comment; its own
    // line is never collected.
    if (!continuesQuote && !inComment_ &&
        line.trimmed().toUpper().startsWith(QLatin1String("SET TERM"))) {
        terminator_ = termFromSetTerm(line, terminator_);
        finish(index);
        return true;
    }
    const Scan s = scan(line);
    // A line touched by a block comment keeps the code around the comment.
    const QString part = s.comment ? s.code : s.terminatorAt < 0 ? line : line.left(s.terminatorAt);
    if (continuesQuote || !isBlank(part)) collected_.append(part);
    // Lines without a terminator pile up in collected_ until a later line ends them.
    if (s.terminatorAt < 0) return false;
    finish(index);
    return true;
}

ScriptSplitter::Statement ScriptSplitter::takeStatement() {
    Statement s = ready_;
    ready_ = {};
    return s;
}

}  // namespace db
