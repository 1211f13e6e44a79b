/*
 * Runs the trip record window. Picking or typing a route ID reads OBV_TRASY and fills the texts,
 * kilometres, time and customer. A change of car or date proposes the odometer start from the
 * car's previous trip through log. Editing kilometres or the start recomputes the end. OK stores
 * the fields, warns about an end below the start and about a start that does not follow the
 * previous trip. It then saves through log().saveTrip with oldDay, or posts the row when no log is
 * set.
 */
#include "vehicle/ui/Tzaz_jizda.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "vehicle/TripLog.h"

namespace {

// Parses typed numbers leniently: surrounding blanks and inner spaces, as in "12 345", are
// dropped. Text that does not parse gives a default-constructed Decimal.
Decimal number(const QString& text) {
    QString t = text.trimmed();
    t.replace(u' ', QString());
    return Decimal::parse(t).value_or(Decimal());
}

}  // namespace

Tzaz_jizda::Tzaz_jizda(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_jizda"));
    setWindowTitle(QStringLiteral("Záznam o 1 jízdě"));
    resize(520, 560);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("SPZ auto"), QStringLiteral("AUTO_SPZ"), 12, IdKeyFilter);
    addEdit(form, QStringLiteral("ID trasy"), QStringLiteral("ID"), 20, IdKeyFilter);
    DateEdit* datum = addDate(form, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    addEdit(form, QStringLiteral("Pořadí"), QStringLiteral("PORADI"));
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 120);
    addEdit(form, QStringLiteral("Účel"), QStringLiteral("UCEL"), 100);
    addEdit(form, QStringLiteral("Zákazník ID"), QStringLiteral("ZAKAZNIK_ID"), 16, IdKeyFilter);
    addEdit(form, QStringLiteral("Zakázka"), QStringLiteral("ZAKAZKA"), 22);
    addEdit(form, QStringLiteral("km firemní"), QStringLiteral("KM"));
    addEdit(form, QStringLiteral("km SOUKR"), QStringLiteral("KMS"));
    addEdit(form, QStringLiteral("Čas"), QStringLiteral("CAS"));
    addEdit(form, QStringLiteral("Cena Kč"), QStringLiteral("CENA_KC"));
    addEdit(form, QStringLiteral("Stav tchm poč"), QStringLiteral("POC_STAV"));
    addEdit(form, QStringLiteral("Stav tchm konc"), QStringLiteral("KONC_STAV"));
    addEdit(form, QStringLiteral("DOV"), QStringLiteral("DOV"), 2);
    addEdit(form, QStringLiteral("AIC"), QStringLiteral("AIC"));
    setFieldReadOnly(QStringLiteral("AIC"), true);

    // A cancelled pick keeps what the field held.
    const auto pickInto = [this](const QString& field, QString (ModuleOpener::*pick)()) {
        onF2(field, [this, field, pick] {
            ModuleOpener* opener = ModuleOpener::program();
            if (!opener) return;
            const QString picked = (opener->*pick)();
            if (picked.trimmed().isEmpty()) return;
            setValue(field, picked.trimmed());
            // A route pick fills the trip. The other picker is the car, whose change can alter the
            // previous trip, so the start is proposed again.
            if (field == QStringLiteral("ID")) fillFromRoute();
            else proposeStart();
        });
    };
    pickInto(QStringLiteral("AUTO_SPZ"), &ModuleOpener::VyberAuto);
    pickInto(QStringLiteral("ID"), &ModuleOpener::VyberTrasu);
    // Only a real edit of the ID refills from the route. Clearing the flag stops a later leave
    // without typing from overwriting the kilometres again.
    connect(edit(QStringLiteral("ID")), &QLineEdit::editingFinished, this, [this] {
        if (edit(QStringLiteral("ID"))->isModified()) fillFromRoute();
        edit(QStringLiteral("ID"))->setModified(false);
    });
    // The weekday is written only for a complete, valid date; a text starting with two blanks
    // counts as not typed yet. The start is proposed in every case, and proposeStart checks the
    // date itself.
    connect(datum, &QLineEdit::editingFinished, this, [this, datum] {
        const QString text = datum->text();
        if (!text.trimmed().isEmpty() && !text.startsWith(QStringLiteral("  ")) && datum->date().isValid())
            setValue(QStringLiteral("DOV"), TripLog::dayOfWeek(datum->date()));
        proposeStart();
    });
    connect(edit(QStringLiteral("AUTO_SPZ")), &QLineEdit::editingFinished, this, [this] { proposeStart(); });
    // Each keystroke in the kilometres or the start recomputes the proposed end.
    for (const char* f : {"KM", "KMS", "POC_STAV"})
        connect(edit(QString::fromLatin1(f)), &QLineEdit::textEdited, this, [this] { proposeEnd(); });
}

void Tzaz_jizda::fillFromRoute() {
    if (!dataset()) return;
    const QString id = value(QStringLiteral("ID")).trimmed();
    if (id.isEmpty()) return;
    db::Query q(dataset()->database(), dataset()->transaction());
    q.setSql(QStringLiteral("select POPIS, UCEL, KM_1, KM_2, KMS_1, KMS_2, CAS, ZAKAZNIK_ID "
                            "from OBV_TRASY where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    // A route that is not found leaves the trip as it is.
    if (!q.next()) return;
    // One draw serves both kilometre values, so the firm and private kilometres come from the same
    // clock draw.
    const TripLog::Draw draw = TripLog::clockDraw();
    setValue(QStringLiteral("POPIS"), q.value(0).trimmed());
    setValue(QStringLiteral("UCEL"), q.value(1).trimmed());
    setValue(QStringLiteral("KM"), QString::number(TripLog::randomKm(q.value(2).toDecimal(),
                                                                      q.value(3).toDecimal(), draw)));
    setValue(QStringLiteral("KMS"), QString::number(TripLog::randomKm(q.value(4).toDecimal(),
                                                                       q.value(5).toDecimal(), draw)));
    setValue(QStringLiteral("CAS"), q.value(6).toDecimal().toString());
    setValue(QStringLiteral("ZAKAZNIK_ID"), q.value(7).trimmed());
    // Only the end follows the new kilometres; the start is not proposed here.
    proposeEnd();
}

void Tzaz_jizda::FormShow() {
    // Cleared on each show so a start proposed for the last record is not mistaken for this one's.
    // A start already shown then counts as typed and stays.
    proposedStart_.clear();
    TZaznamPolozky::FormShow();
}

void Tzaz_jizda::proposeStart() {
    // Proposals are made only for a new row while a log is set; an edited trip keeps its stored
    // start.
    if (!dataset() || dataset()->state() != db::DatasetState::Insert || !log) return;
    const QString start = value(QStringLiteral("POC_STAV")).trimmed();
    // Example: "1200" was proposed and left as is, then the car changes. The start equals
    // proposedStart_, so it is replaced. Had the user typed "1250", it would stay.
    if (!start.isEmpty() && start != proposedStart_) return;
    const QString car = value(QStringLiteral("AUTO_SPZ")).trimmed();
    const auto day = DateEdit::parse(value(QStringLiteral("DATUM")));
    if (car.isEmpty() || !day || !day->isValid()) return;
    bool ok = false;
    int order = value(QStringLiteral("PORADI")).trimmed().toInt(&ok);
    // A missing or non-numeric order counts as 1.
    if (!ok) order = 1;
    const int aic = int(dataset()->field(QStringLiteral("AIC")).toInt());
    std::optional<Decimal> previous;
    try {
        previous = log().previousEnd(car, *day, order, aic);
    } catch (const db::Error&) {
        return;  // a proposal only; the user types the start
    }
    // With no previous trip, the start and the remembered proposal both become empty. A later
    // change of car or date can then still propose one.
    proposedStart_ = previous ? previous->toString() : QString();
    setValue(QStringLiteral("POC_STAV"), proposedStart_);
    proposeEnd();
}

void Tzaz_jizda::proposeEnd() {
    // Without a start no end is proposed. Example: start 1200, KM 35 and KMS 5 give an end of
    // 1240.
    if (value(QStringLiteral("POC_STAV")).trimmed().isEmpty()) return;
    const Decimal end = number(value(QStringLiteral("POC_STAV"))) + number(value(QStringLiteral("KM"))) +
                        number(value(QStringLiteral("KMS")));
    setValue(QStringLiteral("KONC_STAV"), end.toString());
}

void Tzaz_jizda::bt_okClick() {
    // A window without a dataset just closes.
    if (!dataset()) {
        accept();
        return;
    }
    // Date checks and storing the fields come first, so the checks below read DATUM, PORADI and
    // AIC from the row.
    if (!datesValid() || !storeFields()) return;
    db::Dataset& row = *dataset();
    const Decimal start = number(value(QStringLiteral("POC_STAV")));
    const Decimal end = number(value(QStringLiteral("KONC_STAV")));
    // Both checks only warn; the trip is saved after them either way.
    if (!value(QStringLiteral("KONC_STAV")).trimmed().isEmpty() && end < start)
        DialogService::instance().warning(QStringLiteral("Konečný stav tachometru je menší než počáteční."));
    if (log && !value(QStringLiteral("POC_STAV")).trimmed().isEmpty()) {
        TripLog l = log();
        const auto previous = l.previousEnd(value(QStringLiteral("AUTO_SPZ")).trimmed(),
                                            row.field(QStringLiteral("DATUM")).toDate(),
                                            int(row.field(QStringLiteral("PORADI")).toInt()),
                                            int(row.field(QStringLiteral("AIC")).toInt()));
        // Example: the previous trip ended at 15400 and this one starts at 15420. The mismatch is
        // warned about, not blocked.
        if (previous && *previous != start)
            DialogService::instance().warning(QStringLiteral("Počáteční stav tachometru %1 nenavazuje na konečný stav "
                                            "předchozí jízdy %2.")
                                 .arg(start.toString(), previous->toString()));
    }
    try {
        // saveTrip gets the row together with oldDay, the date the trip had before editing.
        if (log) log().saveTrip(row, oldDay);
        else row.post();
    } catch (const db::Error& e) {
        // A failed save shows the error and keeps the window open with the typed values.
        DialogService::instance().error(RecordWindowLogic::errorText(e));
        return;
    }
    accept();
}
