/*
 * Record window for one row of the payment archive: five amount parts, a read-only total KC, the
 * document number, date, symbols, centre and a read-only AIC. Leaving any part field recomputes
 * KC, and OK sums once more before saving, so a stored total always matches the parts. The centre
 * and symbol the row had when the window opened are kept in former_ and passed with the row to
 * PaymentArchive::save, which also decides whether the key can be used.
 */
#include "books_single/ui/Tzaz_archiv_uhrad.h"

#include <QFormLayout>
#include <QLineEdit>

#include "books_single/PaymentArchive.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/decimal/Decimal.h"

namespace {
// Field names of the five parts, in the same order as the labels built in the constructor;
// sumParts adds exactly these fields.
const char* const kParts[] = {"ZAKL0", "ZAKL5", "ZAKL22", "DPH5", "DPH22"};
}

Tzaz_archiv_uhrad::Tzaz_archiv_uhrad(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_archiv_uhrad"));
    setWindowTitle(QStringLiteral("Archiv úhrad v JUCTO"));
    resize(420, 380);
    auto* form = new QFormLayout(body());
    const char* labels[] = {"Zákl. 0%", "Zákl. 5%", "Zákl. 22%", "DPH 5%", "DPH 22%"};
    for (int i = 0; i < 5; ++i) {
        QLineEdit* e = addEdit(form, QString::fromUtf8(labels[i]), QString::fromLatin1(kParts[i]));
        connect(e, &QLineEdit::editingFinished, this, &Tzaz_archiv_uhrad::sumParts);
    }
    addEdit(form, QStringLiteral("celkem Kč"), QStringLiteral("KC"));
    setFieldReadOnly(QStringLiteral("KC"), true);
    addEdit(form, QStringLiteral("Číslo dokladu"), QStringLiteral("CISLO_DOKLADU"), 30);
    addDate(form, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    addEdit(form, QStringLiteral("Symbol"), QStringLiteral("SYMBOL"), 30);
    addEdit(form, QStringLiteral("Střed"), QStringLiteral("STRED"), 8);
    addEdit(form, QStringLiteral("Symbol2"), QStringLiteral("SYMBOL2"), 30);
    addEdit(form, QStringLiteral("AIC"), QStringLiteral("AIC"));
    setFieldReadOnly(QStringLiteral("AIC"), true);
}

void Tzaz_archiv_uhrad::sumParts() {
    Decimal sum;
    // A part that does not parse counts as zero, e.g. ZAKL0 "100", ZAKL5 "abc" and ZAKL22 "21"
    // give KC 121.
    for (const char* p : kParts)
        sum += Decimal::parse(value(QString::fromLatin1(p))).value_or(Decimal());
    setValue(QStringLiteral("KC"), sum.toString());
}

void Tzaz_archiv_uhrad::FormShow() {
    TZaznamPolozky::FormShow();
    // Reset first, so a window opened without a row keeps no centre and symbol from the row shown
    // before.
    former_ = {};
    if (db::Dataset* row = dataset())
        former_ = {row->field(QStringLiteral("STRED")).trimmed(),
                   row->field(QStringLiteral("SYMBOL")).trimmed()};
}

void Tzaz_archiv_uhrad::bt_okClick() {
    sumParts();
    // Without a bound dataset the base class handles OK unchanged.
    if (!dataset()) {
        TZaznamPolozky::bt_okClick();
        return;
    }
    saveRowThrough([this](db::Dataset& row) {
        if (PaymentArchive(row.database(), row.transaction()).save(row, former_)) {
            // The key that the save stored is copied into the read-only AIC field so the window
            // shows it.
            setValue(QStringLiteral("AIC"), row.field(QStringLiteral("AIC")).toString());
            return true;
        }
        // When the save reports failure, the user is told the AIC key is taken and false goes back
        // to saveRowThrough.
        DialogService::instance().error(QStringLiteral("Pole pro KEY(AIC) je již použito - prosím opravte"));
        return false;
    });
}
