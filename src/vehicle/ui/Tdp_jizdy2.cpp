/*
 * Lists the trip log, where program-written sum rows, SOUCTOVY_RADEK "T", sit among the trips of
 * each day. Each change runs through commitChange: a TripLog action on the list's transaction,
 * then a retaining commit, with any db::Error reported. Afterwards the list reopens or moves to
 * the touched row through standOn. New and edit use Tzaz_jizda and then stand on that day's sum
 * row; delete, move and bulk change skip sum rows. Extra functions rebuild the year's sums, move a
 * trip by a day, and write the current car's monthly tables.
 */
#include "vehicle/ui/Tdp_jizdy2.h"

#include <QDir>
#include <QKeySequence>

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/startup/ProgramState.h"
#include "core/files/FilesUtils.h"
#include "core/files/SafeFileName.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "vehicle/TripLog.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "vehicle/ui/THZ_jizdy.h"
#include "vehicle/ui/Tzaz_jizda.h"

Tdp_jizdy2::Tdp_jizdy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent),
      year(Akt_program.rok.toInt() > 0 ? Akt_program.rok.toInt() : QDate::currentDate().year()),
      dumpDir(Akt_program.dumpdir),
      record_(new Tzaz_jizda(this)) {
    setObjectName(QStringLiteral("Tdp_jizdy2"));
    // The record window gets a TripLog over the list's current transaction, made anew per call.
    record_->log = [this] { return log(); };
    // Replaceable member; the default opens THZ_jizdy and gives nullopt when it is cancelled.
    askBulkChange = [this]() -> std::optional<TripLog::BulkChange> {
        THZ_jizdy d(this);
        d.pickCar = [] { return ModuleOpener::program() ? ModuleOpener::program()->VyberAuto() : QString(); };
        d.pickPartner = [] {
            return ModuleOpener::program() ? ModuleOpener::program()->VyberAdresu() : QString();
        };
        d.pickTransportText = [this] {
            QString chosen;
            // Without a system database or transaction the text pick stays empty, which the dialog
            // treats as cancelled.
            if (logic().env().system && logic().env().tx)
                ModuleOpener::VyberZCiselniku(*logic().env().system, *logic().env().tx,
                                              QStringLiteral("DOPRAVA"), QString(),
                                              QStringLiteral("hodnota"), QStringLiteral("hodnota"),
                                              chosen);
            return chosen;
        };
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return d.change();
    };
    addFunction(QStringLiteral("Vygenerovat součtové řádky pro jednotlivé dny"),
                QStringLiteral("mnu_vygenerovat"), [this] { VygenerovatSoucty(); });
    addFunction(QStringLiteral("Přesun na předchozí den"), QStringLiteral("mnu_predchozi"),
                [this] { Presun(-1); }, QKeySequence(Qt::CTRL | Qt::Key_U));
    addFunction(QStringLiteral("Přesun na další den"), QStringLiteral("mnu_dalsi"),
                [this] { Presun(1); }, QKeySequence(Qt::CTRL | Qt::Key_J));
    addFunction(QStringLiteral("Hromadné změny v databázi"), QStringLiteral("mnu_hromadne"),
                [this] { HromadneZmeny(); });
    addFunction(QStringLiteral("Součtové tabulky pro aktuální auto"), QStringLiteral("mnu_tabulky"),
                [this] { SouctoveTabulky(); });
}

void Tdp_jizdy2::HromadneZmeny() {
    const QList<int> aics = markedAics(true);
    if (aics.isEmpty()) return;
    const std::optional<TripLog::BulkChange> change = askBulkChange();
    // Nothing ticked means nothing is written.
    if (!change || !change->any()) return;
    if (!commitChange([&] { log().changeTrips(aics, *change); })) return;
    // Several rows may have changed, so the whole list is reopened and recounted.
    logic().open();
    logic().readCounter();
}

TripLog Tdp_jizdy2::log() { return TripLog(database(), tx()); }

bool Tdp_jizdy2::commitChange(const std::function<void()>& change) {
    try {
        change();
        // A retaining commit keeps the transaction open for the list.
        tx().commitRetaining();
        return true;
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return false;
    }
}

QList<int> Tdp_jizdy2::markedAics(bool tripsOnly) {
    QList<int> rows = markedRows();
    // With no marked rows the current row is used; an empty list gives no keys.
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    QList<int> aics;
    for (int r : rows) {
        // With tripsOnly, sum rows are skipped.
        if (tripsOnly && logic().model().value(r, QStringLiteral("SOUCTOVY_RADEK")).trimmed() == u"T")
            continue;
        aics << int(logic().model().value(r, QStringLiteral("AIC")).toInt());
    }
    return aics;
}

void Tdp_jizdy2::standOn(int aic) {
    // reopenAt returns the row of the key or a negative value; the counter is reread either way.
    const int at = logic().reopenAt({db::Value(aic)});
    if (at >= 0) setCurrentRow(at);
    logic().readCounter();
}

void Tdp_jizdy2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // An invalid oldDay marks the record as a new trip.
    record_->oldDay = QDate();
    int aic = 0;
    const bool saved = editNewIn(*record_, [this, &aic](db::Dataset& row) {
        // The key comes from the generator before the form is shown; a new row is a trip ("F")
        // with PORADI 1.
        aic = int(database().nextGeneratorValue(QStringLiteral("GEN_JIZDY_AIC")));
        row.setField(QStringLiteral("AIC"), aic);
        row.setField(QStringLiteral("SOUCTOVY_RADEK"), QStringLiteral("F"));
        row.setField(QStringLiteral("PORADI"), 1);
    });
    if (!saved) return;
    // After saving, a parsable date moves the list to that day's sum row when sumRowOf returns a
    // non-zero key.
    if (const auto day = DateEdit::parse(record_->value(QStringLiteral("DATUM"))))
        if (const int sum = log().sumRowOf(*day)) standOn(sum);
}

void Tdp_jizdy2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    // Sum rows are written by the program only.
    if (currentValue(QStringLiteral("SOUCTOVY_RADEK")) == u"T") return;
    TDataPohledSeznam::bt_opravaClick();
    const bool saved = editCurrentIn(*record_, [this](db::Dataset& row) {
        // The trip's date before editing is handed to the record window.
        record_->oldDay = row.field(QStringLiteral("DATUM")).toDate();
    });
    if (!saved) return;
    if (const auto day = DateEdit::parse(record_->value(QStringLiteral("DATUM"))))
        if (const int sum = log().sumRowOf(*day)) standOn(sum);
}

void Tdp_jizdy2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    // A sum row alone is not deleted; it goes with the trips of its day.
    const QList<int> aics = markedAics(true);
    if (aics.isEmpty()) return;
    if (!logic().dialogs().ask(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"))) return;
    QDate last;
    if (!commitChange([&] { last = log().deleteTrips(aics); })) return;
    // deleteTrips returns a date; when it is valid the list stands on that day's sum row.
    if (last.isValid()) standOn(log().sumRowOf(last));
}

void Tdp_jizdy2::Presun(int days) {
    // The current trip only, whatever rows are marked; a sum row is not moved.
    const int r = currentRow();
    if (r < 0 || logic().model().value(r, QStringLiteral("SOUCTOVY_RADEK")).trimmed() == u"T") return;
    const int aic = int(logic().model().value(r, QStringLiteral("AIC")).toInt());
    // days is -1 for Ctrl+U and +1 for Ctrl+J; the list then stands on the same trip.
    if (!commitChange([&] { log().moveTrips({aic}, days); })) return;
    standOn(aic);
}

void Tdp_jizdy2::VygenerovatSoucty() {
    // Rebuilds the sums of the list's year, then reopens the whole list.
    if (!commitChange([&] { log().rebuildAllSums(year); })) return;
    logic().open();
    logic().readCounter();
}

QString Tdp_jizdy2::SouctoveTabulky() {
    const QString car = currentValue(QStringLiteral("AUTO_SPZ"));
    // With no current row nothing is written and an empty path is returned.
    if (currentRow() < 0) return {};
    const QStringList lines = log().monthlyTables(car, Akt_program.firma);
    // The car's mark names the file: it stays a plain name inside the DUMP folder.
    const QString name = SafeFileName::replaced(car);
    const QString path =
        QDir(dumpDir).filePath(QStringLiteral("Součtové tabulky auta  ") + name + QStringLiteral(".txt"));
    QDir().mkpath(dumpDir);
    // Written whole: a failed write leaves the tables of the last run.
    const QString failure = WriteFileWhole(path, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    if (!failure.isEmpty()) {
        logic().dialogs().error(failure);
        return {};
    }
    // The tables are shown and the path returned only after a successful write.
    TRTF_tisk::present(lines);
    return path;
}

void Tdp_jizdy2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    const QString dov = logic().model().value(row, QStringLiteral("DOV")).trimmed();
    // Rows are coloured by the weekday column DOV; the two tests never match the same value.
    if (dov == u"Út" || dov == u"Čt") colours.background = {255, 191, 255};
    if (dov == u"So" || dov == u"Ne" || dov == u"SV") colours.background = {255, 138, 138};
    // Sum rows are bold.
    colours.bold = logic().model().value(row, QStringLiteral("SOUCTOVY_RADEK")).trimmed() == u"T";
}
