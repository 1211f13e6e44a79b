/*
 * Creates a database in a temporary folder and builds it from a metadata script. splitScript cuts
 * the script into statements, and build runs each one in a separate committed transaction.
 */
#include "support/ScriptDb.h"

#include <QFile>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

ScriptDb::ScriptDb(Kind kind) {
    db.create(params());
    build(db, kind);
}

db::ConnectParams ScriptDb::params() const {
    db::ConnectParams p;
    p.path = dir.filePath(QStringLiteral("test.fdb"));
    return p;
}

void ScriptDb::exec(const QStringList& statements) {
    for (const QString& sql : statements) {
        // A separate transaction per statement commits each one before the next statement runs.
        db::Transaction tx(db);
        db::Query q(db, tx);
        q.setParamCheck(false);
        q.setSql(sql);
        q.execute();
        q.close();
        tx.commit();
    }
}

void ScriptDb::build(db::Database& db, Kind kind) {
    QFile f(QStringLiteral(VORKA_SQL_DIR) +
            (kind == System ? QStringLiteral("/system.met") : QStringLiteral("/firma.met")));
    if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("script missing"));
    for (const QString& sql : splitScript(QString::fromUtf8(f.readAll()))) {
        db::Transaction tx(db);
        db::Query q(db, tx);
        q.setParamCheck(false);
        q.setSql(sql);
        q.execute();
        q.close();
        tx.commit();
    }
}

QStringList ScriptDb::splitScript(const QString& text) {
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    int i = 0;
    const int n = int(text.size());
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty()) return;
        if (s.startsWith(QStringLiteral("SET TERM"), Qt::CaseInsensitive)) {
            // mid(8) drops the "SET TERM" prefix, and the first word that follows becomes the new
            // terminator.
            term = s.mid(8).trimmed().split(QLatin1Char(' ')).value(0);
            return;
        }
        out << s;
    };
    while (i < n) {
        if (text.mid(i, 2) == QStringLiteral("/*")) {
            const int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (text.mid(i, 2) == QStringLiteral("--")) {
            const int end = int(text.indexOf(QLatin1Char('\n'), i));
            // The newline itself is kept, so the comment still separates the words around it.
            i = end < 0 ? n : end;
            continue;
        }
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && text.at(j) != c) ++j;
            cur += text.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // SET TERM ends with the current terminator
        if (text.mid(i, term.size()) == term) {
            flush();
            i += int(term.size());
            continue;
        }
        cur += c;
        ++i;
    }
    // A final statement with no terminator is still returned.
    flush();
    return out;
}
