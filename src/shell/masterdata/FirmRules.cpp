/*
 * Rules for the firm records of the system database. The static helpers check and filter firm IDs,
 * fix the fields of the sample firm DEMO, derive the tax-office data and split a bank-code choice.
 * deleteRefusal, createSampleFirm and bulkChange read or write FIRMY and UZIVATEL through the
 * shared transaction, with writes inside a SharedWork ended by finish.
 */
#include "shell/masterdata/FirmRules.h"

#include <QDir>
#include <QRegularExpression>

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/KeyList.h"
#include "shell/masterdata/SharedWork.h"

namespace {
const QString kDemo = QStringLiteral("DEMO");
}

bool FirmRules::isValidId(const QString& id) {
    // Needs at least one character after trimming, so an empty or blank ID is invalid.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return allowed.match(id.trimmed()).hasMatch();
}

QChar FirmRules::idKey(QChar c) {
    // Control characters such as backspace pass unchanged, so editing keys are not dropped. "a"
    // becomes "A"; "č" or a space gives QChar(0).
    if (c.unicode() < 32) return c;
    if (c >= u'a' && c <= u'z') return c.toUpper();
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-') return c;
    return QChar(0);
}

QString FirmRules::deleteRefusal(const QString& id, const QString& dataDir,
                                 const QString& loggedIn) {
    const QString firm = id.trimmed();
    // Checks stop at the first refusal: the logged-in firm (compared ignoring case), then database
    // files, then users.
    if (firm.compare(loggedIn.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Firmu %1 nelze smazat, je právě přihlášena.").arg(firm);
    // Only a valid ID is put into the file pattern; firm "ABC" matches files such as
    // "ABC-UCTO.gdb" in dataDir.
    if (isValidId(firm)) {
        const QStringList files =
            QDir(dataDir).entryList({firm + QStringLiteral("-*.gdb")}, QDir::Files);
        if (!files.isEmpty())
            return QStringLiteral("Firmu %1 nelze smazat, má databáze: %2")
                .arg(firm, files.join(QStringLiteral(", ")));
    }
    tx_.ensureStarted();
    db::Query q(system_, tx_);
    q.setSql(QStringLiteral("select ID from UZIVATEL where FIRMA = :FIRMA order by ID"));
    q.setParam(QStringLiteral("FIRMA"), firm);
    q.execute();
    QStringList users;
    while (q.next()) users << q.value(0).trimmed();
    if (!users.isEmpty())
        return QStringLiteral("Firmu %1 nelze smazat, je výchozí firmou uživatelů: %2")
            .arg(firm, users.join(QStringLiteral(", ")));
    return {};
}

void FirmRules::applySampleFirmRule(db::Dataset& row) {
    if (row.field(QStringLiteral("ID")).trimmed() != kDemo) return;
    // A browsing row is put into edit and posted here. A row already in insert or edit only gets
    // the fields, and saving is left to the caller.
    const bool editing = row.state() == db::DatasetState::Browse;
    if (editing) row.edit();
    row.setField(QStringLiteral("NAZEV"), QStringLiteral("---DEMO FIRMA---"));
    row.setField(QStringLiteral("ICO"), QStringLiteral("XXXXXXXXXX"));
    row.setField(QStringLiteral("DIC"), QStringLiteral("XXXXXXXXXX"));
    if (editing) row.post();
}

bool FirmRules::createSampleFirm() {
    tx_.ensureStarted();
    db::Query has(system_, tx_);
    has.setSql(QStringLiteral("select count(*) from FIRMY where ID = 'DEMO'"));
    has.execute();
    // If a DEMO row exists, returns false and writes nothing.
    if (has.next() && has.value(0).toInt() > 0) return false;
    SharedWork work(system_, tx_);
    work.exec(
        QStringLiteral("insert into FIRMY (ID, NAZEV, ICO, DIC) "
                       "values ('DEMO', '-- DEMO firma --', 'DEMO', 'DEMO')"));
    work.finish();
    return true;
}

int FirmRules::bulkChange(const QStringList& ids, const Bulk& bulk) {
    QStringList sets;
    if (bulk.jucto) sets << QStringLiteral("JUCTO = :JUCTO");
    std::optional<int> year;
    // A blank year leaves MAXOBDOBI untouched. A non-number refuses the whole change with -1, even
    // before an empty ID list is looked at.
    if (bulk.maxObdobi && !bulk.maxObdobi->trimmed().isEmpty()) {
        bool ok = false;
        year = bulk.maxObdobi->trimmed().toInt(&ok);
        if (!ok) {
            dialogs_.warning(QStringLiteral("Maximální období musí být rok: ") + *bulk.maxObdobi);
            return -1;
        }
        sets << QStringLiteral("MAXOBDOBI = :MAXOBDOBI");
    }
    if (sets.isEmpty() || ids.isEmpty()) return 0;
    const KeyList keys(ids);
    SharedWork work(system_, tx_);
    db::Query q(system_, tx_);
    q.setSql(QStringLiteral("update FIRMY set ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(" where ") + keys.inList("ID"));
    // The flag is stored as "T" or "F".
    if (bulk.jucto) q.setParam(QStringLiteral("JUCTO"), *bulk.jucto ? "T" : "F");
    if (year) q.setParam(QStringLiteral("MAXOBDOBI"), *year);
    keys.bind(q);
    q.execute();
    const int rows = int(q.rowsAffected());
    work.finish();
    return rows;
}

bool FirmRules::isLegalPersonDic(const QString& dic) {
    QString d = dic.trimmed();
    if (d.startsWith(QStringLiteral("CZ"), Qt::CaseInsensitive)) d.remove(0, 2);
    // The length after the prefix decides: "CZ12345678" gives 8 and a legal person, "1234567890"
    // gives 10 and not; an empty DIC also counts as a legal person.
    return d.size() <= 8;
}

void FirmRules::transferGeneralData(db::Dataset& row) {
    auto text = [&](const char* f) { return row.field(QString::fromLatin1(f)).trimmed(); };
    // FU_NAZEVPO is set only for a legal person; for "F" it keeps its value. The row is not put
    // into edit here.
    if (isLegalPersonDic(text("DIC"))) {
        row.setField(QStringLiteral("TYP_DS"), QStringLiteral("P"));
        row.setField(QStringLiteral("FU_NAZEVPO"), text("NAZEV"));
    } else {
        row.setField(QStringLiteral("TYP_DS"), QStringLiteral("F"));
    }
    row.setField(QStringLiteral("FU_EMAIL"), text("EMAIL"));
    row.setField(QStringLiteral("FU_C_TELEF"), text("TELEFON1"));
    row.setField(QStringLiteral("FU_ULICE"), text("ULICE"));
    row.setField(QStringLiteral("FU_PSC"), text("PSC"));
    row.setField(QStringLiteral("FU_OBEC"), text("MESTO"));
}

std::pair<QString, QString> FirmRules::splitBankChoice(const QString& value) {
    // "0100-Komerční banka-..." gives ("0100", "Komerční banka"); a value without "-" gives the
    // whole text and an empty name.
    return {value.section(u'-', 0, 0).trimmed(), value.section(u'-', 1, 1).trimmed()};
}
