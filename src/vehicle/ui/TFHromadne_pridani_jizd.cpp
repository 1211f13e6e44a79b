/*
 * Collects the parameters of a regular trip in ten named line edits, lets the user mark days in a
 * year calendar, and writes one trip per marked day. GenerovatClick reads the car's days on the
 * route and all its trip days in a report transaction. It pre-marks the route days in a fresh
 * TFKalendar and shows TFPrehledJIzd beside it, which the calendar's hovered signal keeps updated.
 * ZapsatClick only works after GenerovatClick: it refuses if car or route changed since
 * generating, asks before deleting unmarked route days, and writes in one unit of work. RouteExit
 * fills the other fields from a known route.
 */
#include "vehicle/ui/TFHromadne_pridani_jizd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/text/Strings.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "vehicle/ui/TFKalendar.h"
#include "vehicle/ui/TFPrehledJIzd.h"
#include "shell/masterdata/ui/TypedKeyFilter.h"

namespace {

// A bold navy, word-wrapped caption for one numbered step; parented to the dialog, which owns it.
QLabel* step(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    return l;
}

// Turns a picker member of ModuleOpener into the F2 callable; with no program opener it returns an
// empty string, which the F2 handler treats as a cancelled pick.
std::function<QString()> opener(QString (ModuleOpener::*pick)()) {
    return [pick] {
        ModuleOpener* o = ModuleOpener::program();
        return o ? (o->*pick)() : QString();
    };
}

}  // namespace

TFHromadne_pridani_jizd::TFHromadne_pridani_jizd(db::Database& firm, int year,
                                                 DialogService& dialogs, QWidget* parent)
    : QDialog(parent), firm_(firm), year_(year), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("Hromadné přidání jízd do KNIHY JÍZD"));
    auto* form = new QFormLayout;
    // Fields are found later only by object name through field(), so each name given here must
    // match the names params() and RouteExit look up.
    addField(form, QStringLiteral("SPZ"), QStringLiteral("SPZ"), true,
             opener(&ModuleOpener::VyberAuto));
    QLineEdit* route = addField(form, QStringLiteral("ID TRASY"), QStringLiteral("ID TRASY"), true,
                                opener(&ModuleOpener::VyberTrasu));
    addField(form, QStringLiteral("Účel"), QStringLiteral("Účel"), false);
    addField(form, QStringLiteral("Popis"), QStringLiteral("Popis"), false);
    // The label carries a trailing space; the object name "km od" is the one the lookups use.
    addField(form, QStringLiteral("km od "), QStringLiteral("km od"), false);
    addField(form, QStringLiteral("km do"), QStringLiteral("km do"), false);
    addField(form, QStringLiteral("soukromé od"), QStringLiteral("soukromé od"), false);
    addField(form, QStringLiteral("soukromé do"), QStringLiteral("soukromé do"), false);
    addField(form, QStringLiteral("čas (min)"), QStringLiteral("čas (min)"), false);
    addField(form, QStringLiteral("ID ZÁKAZNÍK"), QStringLiteral("ID ZÁKAZNÍK"), true,
             opener(&ModuleOpener::VyberAdresu));
    // Leaving the route field (focus loss or Enter) fills the dependent fields from the route.
    connect(route, &QLineEdit::editingFinished, this, &TFHromadne_pridani_jizd::RouteExit);

    auto* generate = new QPushButton(QStringLiteral("GENEROVAT"), this);
    auto* write = new QPushButton(QStringLiteral("ZAPSAT JÍZDY"), this);
    connect(generate, &QPushButton::clicked, this, &TFHromadne_pridani_jizd::GenerovatClick);
    connect(write, &QPushButton::clicked, this, [this] { ZapsatClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(generate);
    buttons->addWidget(write);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step(QStringLiteral(
        "1. Zadejte parametry jízdy: SPZ_AUTO, ID_TRASY, ÚČEL, ID_ZÁKAZNÍKA, POPIS, KM od .. do .. "
        "(obvyklou trasu lze vybrat klávesou F2)."), this));
    layout->addLayout(form);
    layout->addWidget(step(QStringLiteral(
        "2. Tlačítkem GENEROVAT otevřete kalendář: kurzívou jsou dny, kdy auto už jelo, modře "
        "dny s jízdou po stejné trase; označte další dny. Odznačený modrý den jízdu po této "
        "trase smaže."), this));
    layout->addLayout(buttons);
    layout->addWidget(step(QStringLiteral("3. Stiskem tlačítka ZAPSAT jízdy uložíte..."), this));
}

TFHromadne_pridani_jizd::~TFHromadne_pridani_jizd() = default;

QLineEdit* TFHromadne_pridani_jizd::addField(QFormLayout* form, const QString& label,
                                             const QString& name, bool idField,
                                             std::function<QString()> pick) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    if (idField) {
        e->setStyleSheet(QStringLiteral("background-color: #c0ffc0;"));
        // ID fields are tinted green and their typed keys pass through IdKeyFilter.
        filterTypedKeys(e, IdKeyFilter);
    }
    if (pick) {
        // WidgetShortcut makes F2 fire only while this field has focus, so each field's F2 runs
        // its own picker.
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), e, nullptr, nullptr,
                                 Qt::WidgetShortcut);
        connect(f2, &QShortcut::activated, this, [this, e, pick, name] {
            const QString picked = pick();
            if (picked.isEmpty()) return;  // a cancelled pick keeps the field
            e->setText(picked);
            // A route picked by F2 fills the dependent fields just as leaving the field does.
            if (name == u"ID TRASY") RouteExit();
        });
    }
    form->addRow(label, e);
    fields_ << e;
    return e;
}

// Linear search by object name, null for an unknown name; params() and RouteExit use the result
// unchecked, so only names passed to addField may be asked for.
QLineEdit* TFHromadne_pridani_jizd::field(const QString& name) const {
    for (QLineEdit* e : fields_)
        if (e->objectName() == name) return e;
    return nullptr;
}

BulkTripParams TFHromadne_pridani_jizd::params() const {
    const auto t = [this](const char* n) { return field(QString::fromUtf8(n))->text(); };
    // Braced initialisation: the order of these ten texts must follow the member order of
    // BulkTripParams.
    return {t("SPZ"),   t("ID TRASY"),    t("Účel"),        t("Popis"),    t("ID ZÁKAZNÍK"),
            t("km od"), t("km do"),       t("soukromé od"), t("soukromé do"), t("čas (min)")};
}

void TFHromadne_pridani_jizd::RouteExit() {
    BulkTripParams p = params();
    // A blank route leaves every field as it is and opens no transaction.
    if (p.route.trimmed().isEmpty()) return;
    db::Transaction tx(firm_, db::TxKind::Report);
    // fillFromRoute writes the route's values into p; SPZ and ID TRASY keep what was typed, the
    // other eight fields are overwritten.
    if (!BulkTrips(firm_, tx).fillFromRoute(p)) return;  // an unknown route fills nothing
    field(QStringLiteral("Popis"))->setText(p.popis);
    field(QStringLiteral("Účel"))->setText(p.ucel);
    field(QStringLiteral("km od"))->setText(p.kmFrom);
    field(QStringLiteral("km do"))->setText(p.kmTo);
    field(QStringLiteral("soukromé od"))->setText(p.kmsFrom);
    field(QStringLiteral("soukromé do"))->setText(p.kmsTo);
    field(QStringLiteral("čas (min)"))->setText(p.cas);
    field(QStringLiteral("ID ZÁKAZNÍK"))->setText(p.customer);
}

void TFHromadne_pridani_jizd::GenerovatClick() {
    const BulkTripParams p = params();
    // Each GENEROVAT replaces the previous calendar and overview, so marks not yet written are
    // dropped.
    calendar_ = std::make_unique<TFKalendar>(this);
    overview_ = std::make_unique<TFPrehledJIzd>(firm_, this);
    {
        db::Transaction tx(firm_, db::TxKind::Report);
        BulkTrips trips(firm_, tx);
        // The route days are both the pre-marked days and the baseline for deletion: a route day
        // left unmarked is deleted on ZAPSAT.
        routeDays_ = trips.routeDays(p.car, p.route);
        // Trimmed car and route are remembered so ZapsatClick can refuse if the fields were edited
        // after generating.
        generatedCar_ = p.car.trimmed();
        generatedRoute_ = p.route.trimmed();
        const QList<QDate> all = trips.tripDays(p.car);
        // A fresh calendar of the dialog's year; tripDays makes the car's existing trip days
        // italic.
        calendar_->calendar = YearCalendar(year_);
        calendar_->calendar.setChosen(routeDays_);
        calendar_->calendar.tripDays = QSet<QDate>(all.begin(), all.end());
    }
    // Holidays need no database, so they are set after the transaction block closes.
    calendar_->calendar.holidays = YearCalendar::czechHolidays();
    overview_->car = p.car;
    // The receiver takes hoverResult and clears it, so the next rest starts empty.
    connect(calendar_.get(), &TFKalendar::hovered, overview_.get(), [this] {
        overview_->showDay(calendar_->hoverResult);
        calendar_->hoverResult.clear();
    });
    // The overview is shown non-modally before the modal calendar runs, stays live during it, and
    // is hidden once the calendar closes.
    overview_->show();
    calendar_->exec();
    overview_->hide();
}

int TFHromadne_pridani_jizd::ZapsatClick() {
    if (!calendar_) return 0;  // nothing generated yet
    const BulkTripParams p = params();
    // check returns an empty text for valid parameters, otherwise the warning to show.
    if (const QString problem = BulkTrips::check(p); !problem.isEmpty()) {
        dialogs_.warning(problem);
        return 0;
    }
    // The days (and the route's unmarked days to delete) belong to the car and route they were
    // generated for.
    if (p.car.trimmed() != generatedCar_ || p.route.trimmed() != generatedRoute_) {
        dialogs_.warning(QStringLiteral("Auto nebo trasa se od generování změnily (dny jsou "
                                        "vybrány pro %1, trasu %2) - stiskněte znovu GENEROVAT.")
                             .arg(generatedCar_, generatedRoute_));
        return 0;
    }
    // Unmarked are route days no longer chosen; e.g. route days 3.3, 10.3 and 17.3 with 10.3
    // unmarked gives one day to delete.
    const QList<QDate> chosen = calendar_->calendar.chosen();
    QList<QDate> unmarked;
    for (const QDate& d : routeDays_)
        if (!chosen.contains(d)) unmarked << d;
    // Asks only when something would be deleted, with No as the default button.
    if (!unmarked.isEmpty() &&
        !dialogs_.ask(QStringLiteral("Ve %1 odznačených dnech budou jízdy trasy %2 smazány. "
                                     "Pokračovat?")
                          .arg(unmarked.size())
                          .arg(p.route.trimmed()),
                      DialogButton::No))
        return 0;
    try {
        db::UnitOfWork work(firm_);
        // Writes chosen days and deletes unmarked ones using the draw member; a db::Error skips
        // the commit and keeps the marks for another try.
        const int written = BulkTrips(firm_, work.tx()).write(chosen, unmarked, p, draw);
        work.commit();
        // After the commit, marks and route days are cleared, so a repeated ZAPSAT without
        // GENEROVAT passes empty lists.
        calendar_->calendar.clear();
        routeDays_.clear();
        return written;
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
    // Reached only after a db::Error.
    return 0;
}
