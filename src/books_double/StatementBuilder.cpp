/*
 * Builds one statement form from a row template and the chart of accounts, stores it in a work
 * table and writes it out as a workbook. Nacti_sablonu must run first, because it sets the lines
 * and form type that Naplnit_z_osnovy parses. Naplnit_z_osnovy then fills the rows from OSNOVA,
 * rounds them, evaluates the formulas through StatementTemplate and stores the rows under a lock.
 * The subclass supplies the table, columns, signs, rounding and workbook layout through the
 * virtual methods. Every message goes through say, which both records it in messages and shows it.
 */
#include "books_double/StatementBuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include "core/catalogue/TZamek.h"
#include "core/workbooks/TXLS_rq.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

StatementBuilder::StatementBuilder(db::Database& firm, DialogService& dialogs, QString lockHolder,
                                   QString templateDir, QString outputDir)
    : db_(firm),
      dialogs_(dialogs),
      lockHolder_(std::move(lockHolder)),
      templateDir_(std::move(templateDir)),
      outputDir_(std::move(outputDir)) {
    // The folder is made up front; saveWorkbook makes it again in case it is gone by the time of
    // saving.
    QDir().mkpath(outputDir_);
}

StatementBuilder::~StatementBuilder() = default;

void StatementBuilder::say(const QString& text) {
    messages << text;
    dialogs_.showMessage(text);
}

// The amount in whole thousands, rounded half to even: 2,500 gives 2, 3,500 gives 4 and 1,499
// gives 1.
Decimal StatementBuilder::thousands(Decimal v) {
    return Decimal::fromInt((v / Decimal::fromInt(1000)).toInt(Rounding::HalfToEven));
}

QString StatementBuilder::workbookPath() const {
    return QDir(outputDir_).filePath(workbookName() + QStringLiteral(".xlsx"));
}

bool StatementBuilder::Nacti_sablonu(const QString& file, const QString& formType) {
    QFile f(file);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("neexistuje ") + file);
        return false;
    }
    // Any of CRLF, LF or CR ends a line, so the line numbers in messages count the same whichever
    // ending the file uses.
    lines_ = TextCodec::decode(f.readAll(), CodePage::Windows1250)
                 .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // The lines and form type are kept even when a check below fails.
    formType_ = formType;
    // A statement missing a row of its form is no statement: a line without its row number
    // stops the run as an empty template does, named.
    bool any = false;
    for (int i = 0; i < lines_.size(); ++i) {
        // Blank lines are skipped here and by parse, so they neither count as rows nor stop the
        // run, though they do count in the line number shown.
        if (lines_[i].trimmed().isEmpty()) continue;
        any = true;
        if (!StatementTemplate::parseLine(lines_[i])) {
            say(QStringLiteral("Šablona %1, řádek %2 nemá platné číslo řádku výkazu: %3")
                    .arg(file)
                    .arg(i + 1)
                    .arg(lines_[i]));
            return false;
        }
    }
    if (!any) say(QStringLiteral("Šablona %1 neobsahuje žádný řádek výkazu.").arg(file));
    return any;
}

bool StatementBuilder::Naplnit_z_osnovy(bool inThousands, TXLS_rq* workbook) {
    QList<Line> lines;
    Decimal openResult;
    QHash<int, int> byRow;
    for (const StatementRow& r : StatementTemplate::parse(lines_)) {
        // Only the first template line of a row number receives accounts; a later line with the
        // same number is still stored, with zero amounts.
        if (!byRow.contains(r.radek)) byRow.insert(r.radek, int(lines.size()));
        lines << Line{r, {}, {}, {}};
    }
    try {
        db::Transaction tx(db_, db::TxKind::Report);
        db::Query q(db_, tx);
        q.setSql(QStringLiteral("select ID, TYP, NAZEV, POC1_MD, POC1_DAL, PRED_MD, PRED_DAL, "
                                "OBRAT_MD, OBRAT_DAL, KOREKCE, %1 from OSNOVA order by ID")
                     .arg(rowColumn()));
        q.execute();
        while (q.next()) {
            const QString id = q.value(0).trimmed();
            // Classes 5 and 6 are summed before the row checks, so accounts with no row count too.
            // A cost with MD-DAL 100 and a revenue with MD-DAL -150 leave openResult at 50.
            if (id.startsWith(u'5') || id.startsWith(u'6'))
                openResult -= q.value(3).toDecimal() - q.value(4).toDecimal() +
                              q.value(5).toDecimal() - q.value(6).toDecimal() +
                              q.value(7).toDecimal() - q.value(8).toDecimal();
            const int radek = int(q.value(10).toInt());
            // An account with row 0 belongs to no row, and one whose row the template lacks is
            // skipped without a message.
            if (radek == 0) continue;
            const auto at = byRow.constFind(radek);
            if (at == byRow.constEnd()) continue;
            Line& line = lines[*at];
            // A formula row gets its value from evaluate, so an account pointing to it is reported
            // and left out.
            if (!line.row.vypocet.isEmpty()) {
                say(QStringLiteral("Pokus o zápis do výpočetního pole %1 %2").arg(writeName()).arg(radek));
                continue;
            }
            const QString typ = q.value(1).trimmed();
            const Decimal pocMd = q.value(3).toDecimal(), pocDal = q.value(4).toDecimal();
            const Decimal predMd = q.value(5).toDecimal(), predDal = q.value(6).toDecimal();
            const Decimal obratMd = q.value(7).toDecimal(), obratDal = q.value(8).toDecimal();
            // The balance from the trial balance's columns, so the result the closing stores
            // in OBRAT_DAL of 710.0000 counts too.
            const Decimal balance = pocMd - pocDal + predMd - predDal + obratMd - obratDal;
            const Decimal v = value(typ, obratMd, obratDal, balance);
            const QString state = balance > Decimal()   ? QStringLiteral(" konc stav (kladný=MD) = ") + balance.toString()
                                  : balance < Decimal() ? QStringLiteral(" konc stav (záporný=DAL) = ") + balance.toString()
                                                        : QStringLiteral(" konc stav = 0");
            const QString protocol = q.value(0).trimmed() + u' ' + typ + u' ' + q.value(2).trimmed() +
                                     QStringLiteral(" MD(poč)=") + pocMd.toString() +
                                     QStringLiteral(" DAL(poč)=") + pocDal.toString() + u' ' +
                                     QStringLiteral(" MD(obraty)=") + (predMd + obratMd).toString() +
                                     QStringLiteral(" DAL(obraty)=") + (predDal + obratDal).toString() +
                                     u' ' + state;
            // Each account adds one protocol line, joined by CR; fillWorkbook turns these into
            // line breaks for the cell comment.
            line.protokol += (line.protokol.isEmpty() ? QString() : QStringLiteral("\r")) + protocol;
            if (isCorrection(q.value(9).trimmed()))
                line.korekce += v;
            else
                line.brutto += v;
        }
        q.close();
        // The reading transaction ends before the lock is asked for, so the accounts are read
        // without holding it.
        tx.commit();
    } catch (const db::Error& e) {
        say(e.message());
        return false;
    }
    // Only rows filled from accounts are rounded, and formula rows are then computed from them, so
    // a total is the sum of its rounded parts. openResult is rounded the same way so totalsFault
    // can compare it with a difference of rounded rows.
    if (inThousands) {
        for (Line& l : lines)
            if (l.row.vypocet.isEmpty()) round(l);
        openResult = thousands(openResult);
    }

    QList<StatementRow> rows;
    StatementTemplate::Values brutto, korekce;
    for (const Line& l : lines) {
        rows << l.row;
        brutto.insert(l.row.radek, l.brutto);
        korekce.insert(l.row.radek, l.korekce);
    }
    // Only the brutto pass reports problems; the korekce pass uses the same formulas, and its
    // silent callback keeps each message from being shown twice.
    StatementTemplate::evaluate(rows, brutto, [this](const QString& kind, const QString& what) {
        if (kind == QLatin1String("cycle"))
            say(QStringLiteral("Výpočet %1 obsahuje ve vzorcích kruhový odkaz, řádky %2\rVýpočet "
                               "nebude správně !")
                    .arg(formulaName(), what));
        else
            say(QStringLiteral("Výpočet %1 obsahuje ve vzorci řádek, který není definovaný %2\rVýpočet "
                               "nebude správně !")
                    .arg(formulaName(), what));
    });
    StatementTemplate::evaluate(rows, korekce, [](const QString&, const QString&) {});
    // evaluate wrote the formula results into the maps, so they are copied back into the lines
    // that get stored.
    for (Line& l : lines)
        if (!l.row.vypocet.isEmpty()) {
            l.brutto = brutto.value(l.row.radek);
            l.korekce = korekce.value(l.row.radek);
        }

    // The whole statement replaces the last one of its form at once, one run at a time.
    TZamek locks;
    locks.SetDatabase(db_);
    // There is one lock per table and form type, so different form types of the same statement do
    // not wait for each other.
    const QString lockId = table() + u'-' + formType_;
    bool locked = false;
    // Up to 20 tries with a 100 ms pause after each failure, about two seconds in all; the loop
    // condition stops before a 21st try.
    for (int attempt = 0; attempt < 20 && !(locked = locks.TakeLock(lockId, lockHolder_, 120)); ++attempt)
        QThread::msleep(100);
    if (!locked) {
        QString holder;
        // TestLock fills holder with the current holder's text, which is shown to the user.
        locks.TestLock(lockId, holder);
        say(QStringLiteral("Výkaz právě zpracovává jiný uživatel - zkuste to později.\r") + holder);
        return false;
    }
    bool ok = false;
    try {
        db::UnitOfWork unit(db_);
        db::Query del(db_, unit.tx());
        // Only rows of this form type are deleted, and the delete, the inserts and the workbook
        // read all run in one unit of work that is committed after the last of them.
        del.setSql(QStringLiteral("delete from %1 where TYP = :TYP").arg(table()));
        del.setParam(QStringLiteral("TYP"), formType_);
        del.execute();
        db::Query ins(db_, unit.tx());
        ins.setSql(insertSql());
        int stored = 0;
        for (const Line& l : lines) {
            // Texts are cut to 20 and 255 characters, an empty formula or protocol is stored as
            // null, and NETTO is always brutto plus korekce.
            const std::pair<QString, db::Value> values[] = {
                {QStringLiteral("TYP"), formType_},
                {QStringLiteral("OZNACENI"), l.row.oznaceni.left(20)},
                {QStringLiteral("TEXT"), l.row.text.left(255)},
                {QStringLiteral("RADEK"), l.row.radek},
                {QStringLiteral("VYPOCET"), l.row.vypocet.isEmpty() ? db::Value() : db::Value(l.row.vypocet)},
                {QStringLiteral("BRUTTO"), l.brutto},
                {QStringLiteral("KOREKCE"), l.korekce},
                {QStringLiteral("NETTO"), l.brutto + l.korekce},
                {QStringLiteral("PROTOKOL"), l.protokol.isEmpty() ? db::Value() : db::Value(l.protokol)}};
            // Only the parameters that the subclass's insert names are set, so an insert may leave
            // out columns it does not have.
            for (const auto& [name, v] : values)
                if (ins.hasParam(name)) ins.setParam(name, v);
            ins.execute();
            if (onRowStored) onRowStored(++stored);
        }
        // Read back before the commit: once the lock is let go another run may replace them.
        if (workbook) fillWorkbook(*workbook, unit.tx());
        unit.commit();
        ok = true;
    } catch (const db::Error& e) {
        say(e.message());
    }
    // The lock is let go both on success and after a database error.
    locks.ReleaseLock(lockId);
    // The totals are checked only after a successful store, so a fault is shown alongside the
    // stored statement rather than instead of it.
    if (ok)
        if (const QString fault = totalsFault(lines, openResult); !fault.isEmpty()) say(fault);
    return ok;
}

void StatementBuilder::fillWorkbook(TXLS_rq& xls, db::Transaction& tx) const {
    xls.NewXLS(workbookPath());
    // Indexed by column number from 1 to formulaColumn; index 0 stays unused.
    QVector<int> widths(formulaColumn() + 1, 0);
    auto measure = [&](int column, const QString& text) {
        // Only the longest line of a multi-line text counts, as in headers like "Běžné
        // obd\nbrutto".
        for (const QString& part : text.split(u'\n'))
            widths[column] = std::max(widths[column], int(part.size()));
    };
    xls.Row = 1;
    const QStringList heads = headers();
    for (int c = 0; c < heads.size(); ++c)
        if (!heads[c].isEmpty()) {
            xls.SetCell(c + 1, heads[c]);
            measure(c + 1, heads[c]);
        }
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select * from %1 where TYP = :TYP order by RADEK").arg(table()));
    q.setParam(QStringLiteral("TYP"), formType_);
    q.execute();
    // Rows start at workbook row 2, under the header, in row-number order.
    while (q.next()) {
        ++xls.Row;
        const QString oznaceni = q.value(QStringLiteral("OZNACENI")).toString();
        const QString text = q.value(QStringLiteral("TEXT")).toString();
        const QString radek = q.value(QStringLiteral("RADEK")).toString();
        const QString vypocet = q.value(QStringLiteral("VYPOCET")).toString();
        xls.SetCell(1, oznaceni);
        xls.SetCell(2, text);
        xls.SetCell(3, radek);
        writeRow(xls, q);
        if (!vypocet.isEmpty()) xls.SetCell(formulaColumn(), vypocet);
        measure(1, oznaceni);
        measure(2, text);
        measure(3, radek);
        // Amount columns are sized for a fixed sample of a wide amount rather than for the values
        // read.
        for (int c = 4; c < formulaColumn(); ++c) measure(c, QStringLiteral("-999 999 999,99"));
        measure(formulaColumn(), vypocet);
        const QString protocol = q.value(QStringLiteral("PROTOKOL")).toString();
        if (!protocol.isEmpty()) {
            QString comment = protocol;
            comment.replace(u'\r', u'\n');
            xls.AddComment(QStringLiteral("D"), comment, 300, 400);
        }
    }
    q.close();
    // The widths from the texts (the workbook has no fitting of its own).
    for (int c = 1; c < widths.size(); ++c)
        if (widths[c] > 0) xls.SetColumnWidth(c, std::min(std::max(widths[c] + 2, 6), 100));
}

bool StatementBuilder::saveWorkbook(TXLS_rq& xls) {
    QDir().mkpath(outputDir_);
    return xls.SaveXLSAndQuit(workbookPath());
}

bool StatementBuilder::Export_XLS() {
    TXLS_rq xls(dialogs_);
    try {
        db::Transaction tx(db_, db::TxKind::Report);
        // Fills from whatever rows of the form type are stored now, in a report transaction of its
        // own, and saves only after that transaction has committed.
        fillWorkbook(xls, tx);
        tx.commit();
    } catch (const db::Error& e) {
        say(e.message());
        return false;
    }
    return saveWorkbook(xls);
}

bool StatementBuilder::Zpracovat(bool inThousands) {
    // The workbook shows the statement just computed or nothing: without its template, or
    // when the fill failed (another user's run holds the table, the database refused), the
    // table still holds another run's rows, and the reason was said.
    if (!Nacti_sablonu(QDir(templateDir_).filePath(templateFile()), QStringLiteral("PL"))) return false;
    // The workbook is read in the unit that stores the rows, so it shows this run's statement
    // even when another workstation's run replaces it right after.
    TXLS_rq xls(dialogs_);
    if (!Naplnit_z_osnovy(inThousands, &xls)) return false;
    // The workbook was already filled inside the fill's unit of work, so only saving is left.
    return saveWorkbook(xls);
}
