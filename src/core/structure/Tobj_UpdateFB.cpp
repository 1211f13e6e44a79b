/*
 * Runs metadata scripts statement by statement over one connection, each statement in its own
 * transaction. It collects Log lines, the counts Uspesne and Chyby, the notes of successful
 * statements and the text of the first failure. ConnectDatabase or CreateDatabase must come before
 * ProcessScriptFile or ExecSQL, and SaveLog writes what was collected. Display calls reach the
 * progress only when Zobrazovat is set.
 */
#include "core/structure/Tobj_UpdateFB.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/structure/ConversionProgress.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/Transaction.h"

namespace {

db::ConnectParams connectParams(const QString& file, const QString& user, const QString& password) {
    db::ConnectParams p;
    p.path = file;
    p.user = user;
    p.password = password;
    return p;
}

QString lineMarks(int line) { return QString((line % 30) + 1, QChar(0x00D7)); }

}  // namespace

Tobj_UpdateFB::Tobj_UpdateFB(ConversionProgress* progress) : progress_(progress) {}

Tobj_UpdateFB::~Tobj_UpdateFB() {
    // Disconnect errors are swallowed because a destructor must not throw; the progress is hidden
    // in every case.
    try {
        CloseDatabase();
    } catch (...) {
    }
    if (progress_) progress_->hideProgress();
}

void Tobj_UpdateFB::ConnectDatabase(const QString& file, const QString& user,
                                    const QString& password) {
    db_.connect(connectParams(file, user, password));
}

void Tobj_UpdateFB::CreateDatabase(const QString& file, const QString& user,
                                   const QString& password) {
    db_.create(connectParams(file, user, password));
}

void Tobj_UpdateFB::CloseDatabase() { db_.disconnect(); }

bool Tobj_UpdateFB::ProcessScriptFile(const QString& fileName) {
    Log << QString() << QStringLiteral("Zpracování metadata souboru: ") + fileName;
    bool result = true;
    QFile file(fileName);
    // An unreadable file counts as one error and sets the first failure only when none was
    // recorded before.
    if (!file.open(QIODevice::ReadOnly)) {
        Log << QStringLiteral("ERR exec: Nelze číst soubor se scriptem ") + fileName;
        if (firstFailure_.isEmpty())
            firstFailure_ = QStringLiteral("soubor se scriptem %1 nelze číst").arg(fileName);
        ++Chyby;
        result = false;
    } else {
        const QStringList skript = db::ScriptSplitter::lines(QString::fromUtf8(file.readAll()));
        db::ScriptSplitter splitter;
        for (int i = 0; i < skript.size(); ++i) {
            // addLine returns true once the collected lines form a whole statement, so the
            // reported line is the one that completed it.
            if (splitter.addLine(skript.at(i))) {
                // This is checked before running, so the 1-based line and file name are prefixed
                // only to a failure this statement itself recorded.
                const bool noneFailedYet = firstFailure_.isEmpty();
                if (!runCollected(splitter.takeStatement().text)) {
                    result = false;
                    if (noneFailedYet)
                        firstFailure_.prepend(QStringLiteral("řádek %1 scriptu %2: ")
                                                  .arg(i + 1)
                                                  .arg(QFileInfo(fileName).fileName()));
                }
            }
            if (Zobrazovat) ShowLine(QStringLiteral("[ řádek %1] %2").arg(i).arg(lineMarks(i)));
        }
    }
    Log << QStringLiteral("Konec zpracování ") +
               QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss"))
        << QString();
    return result;
}

bool Tobj_UpdateFB::runCollected(const QString& statement) {
    // An empty statement counts as a success and never reaches the database.
    if (statement.isEmpty()) {
        ++Uspesne;
        return true;
    }
    return ExecSQL(statement);
}

bool Tobj_UpdateFB::ExecSQL(const QString& statement) {
    Log << QStringLiteral("---") << QStringLiteral("SQL>") << statement << QStringLiteral("---");
    if (Zobrazovat && progress_) progress_->showStatement(statement);
    bool ok = true;
    QStringList notes;
    try {
        // The commit is attempted even after the statement failed, and a commit failure counts
        // against the same statement.
        db::Transaction tx(db_);
        tx.start();
        try {
            db::Query q(db_, tx);
            q.setParamCheck(false);
            q.setSql(statement);
            q.execute();
            // A statement that returns rows with a column ZPRAVA reports what it did: each
            // row is a note.
            const int noteColumn = q.isOpen() ? q.fieldIndex(QStringLiteral("ZPRAVA")) : -1;
            while (noteColumn >= 0 && q.next()) {
                const QString note = q.value(noteColumn).toString().trimmed();
                if (note.isEmpty()) continue;
                notes << note;
                Log << QStringLiteral("INFO: ") + note;
            }
            q.close();
        } catch (const db::Error& e) {
            Log << QStringLiteral("ERR exec: Nastala chyba při vykonávání příkazu SQL")
                << e.message();
            noteFailure(statement, e.message());
            ok = false;
        }
        try {
            tx.commit();
        } catch (const db::Error& e) {
            Log << QStringLiteral("ERR exec: Nastala chyba při vykonávání COMMIT") << e.message();
            noteFailure(statement, e.message());
            ok = false;
        }
    } catch (const db::Error& e) {
        Log << QStringLiteral("ERR exec: Nastala chyba při vykonávání příkazu SQL") << e.message();
        noteFailure(statement, e.message());
        ok = false;
    }
    // Notes are kept only when the statement and its commit both succeeded.
    if (ok) {
        ++Uspesne;
        Notes << notes;
    } else {
        ++Chyby;
    }
    return ok;
}

void Tobj_UpdateFB::noteFailure(const QString& statement, const QString& error) {
    // Only the first failure is kept, as the first line of the trimmed statement, a newline and
    // the error message.
    if (!firstFailure_.isEmpty()) return;
    firstFailure_ =
        statement.trimmed().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') + error;
}

void Tobj_UpdateFB::ShowStep(const QString& text) {
    if (Zobrazovat && progress_) progress_->showStep(text);
}

void Tobj_UpdateFB::ShowLine(const QString& text) {
    if (Zobrazovat && progress_) progress_->showLine(text);
}

void Tobj_UpdateFB::ClearMemo() {
    if (Zobrazovat && progress_) progress_->clearStatement();
}

void Tobj_UpdateFB::HideProgress() {
    // Unlike the other display calls, hiding does not depend on Zobrazovat.
    if (progress_) progress_->hideProgress();
}

bool Tobj_UpdateFB::SaveLog(const QString& fileName) const {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier log
    // intact; false when opening or committing fails.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    file.write(Log.join(QLatin1Char('\n')).toUtf8());
    file.write("\n");
    return file.commit();
}

bool Tobj_UpdateFB::SaveLogAndShow(const QString& fileName) {
    if (!SaveLog(fileName)) return false;
    // The log is shown only after it was saved.
    if (progress_) progress_->showLogFile(fileName);
    return true;
}
