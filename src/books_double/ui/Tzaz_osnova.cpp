/*
 * Builds the form for one account of the chart: ID, name and type, opening balances, and the rows
 * the account takes in the balance sheet and both profit and loss layouts, plus a hidden panel of
 * computed trial-balance columns. The ID is normalised through LedgerRoutines when its edit is
 * left, and again through LedgerRules in checkBeforeSave. checkBeforeSave refuses an ID outside
 * the mask, requires a type and turns blank opening amounts into zero before storeFields writes
 * the record.
 */
#include "books_double/ui/Tzaz_osnova.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Wraps a form layout in a titled group box and appends the box to the window's column, so fields
// added to the returned form appear inside that box.
QFormLayout* group(QVBoxLayout* all, QWidget* parent, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    auto* form = new QFormLayout(box);
    all->addWidget(box);
    return form;
}

}  // namespace

Tzaz_osnova::Tzaz_osnova(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_osnova"));
    setWindowTitle(QStringLiteral("Záznam databáze OSNOVA"));
    auto* all = new QVBoxLayout(body());
    auto* main = new QFormLayout;
    all->addLayout(main);
    // Leaving the ID field runs DBEdit1Exit, so the number is normalised before any other field is
    // filled.
    QLineEdit* id = addEdit(main, QStringLiteral("ID"), QStringLiteral("ID"), 8, IdKeyFilter);
    connect(id, &QLineEdit::editingFinished, this, &Tzaz_osnova::DBEdit1Exit);
    addEdit(main, QStringLiteral("Název"), QStringLiteral("NAZEV"), 50);
    // The shown texts and the stored letters are paired by position, so both lists must keep the
    // same length and order.
    addCombo(main, QStringLiteral("Typ"), QStringLiteral("TYP"),
             {QStringLiteral("A - Aktivní"), QStringLiteral("P - Pasivní"),
              QStringLiteral("N - Nákladový"), QStringLiteral("V - Výnosový"),
              QStringLiteral("Z - Závěrkový")},
             {QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("N"), QStringLiteral("V"),
              QStringLiteral("Z")});
    QFormLayout* poc = group(all, this, QStringLiteral("Počáteční stav"));
    addEdit(poc, QStringLiteral("MD"), QStringLiteral("POC_MD"));
    addEdit(poc, QStringLiteral("DAL"), QStringLiteral("POC_DAL"));
    QFormLayout* roz = group(all, this, QStringLiteral("Rozvaha"));
    addEdit(roz, QStringLiteral("Plná - řádek"), QStringLiteral("ROZ_PL_RAD"));
    addEdit(roz, QStringLiteral("Plná - pasivní"), QStringLiteral("ROZ_PL_RADPAS"));
    addEdit(roz, QStringLiteral("Zkrácená - řádek"), QStringLiteral("ROZ_ZK_RAD"));
    addEdit(roz, QStringLiteral("Zkrácená - pasivní"), QStringLiteral("ROZ_ZK_RADPAS"));
    addEdit(roz, QStringLiteral("Mikro - řádek"), QStringLiteral("ROZ_MI_RAD"));
    addEdit(roz, QStringLiteral("Mikro - pasivní"), QStringLiteral("ROZ_MI_RADPAS"));
    QFormLayout* vys =
        group(all, this, QStringLiteral("Výkaz zisků a ztrát (výsledovka) druhové členění"));
    addEdit(vys, QStringLiteral("Plná"), QStringLiteral("VYS_PL_RAD"));
    addEdit(vys, QStringLiteral("Zkrácená"), QStringLiteral("VYS_ZK_RAD"));
    QFormLayout* vysuce =
        group(all, this, QStringLiteral("Výkaz zisků a ztrát (výsledovka) účelové členění"));
    addEdit(vysuce, QStringLiteral("Plná"), QStringLiteral("VYSUCE_PL_RAD"));
    addEdit(vysuce, QStringLiteral("Zkrácená"), QStringLiteral("VYSUCE_ZK_RAD"));

    // The panel of working columns is laid out last and hidden at once; Zobraz_info toggles it.
    info_ = new QGroupBox(this);
    info_->setObjectName(QStringLiteral("Panel_info"));
    auto* info = new QFormLayout(info_);
    info->addRow(new QLabel(QStringLiteral(
        "UPOZORNĚNÍ: toto jsou interní pole pro kalkulaci \r\nObratovky a Výsledovky\r\nNelze "
        "je měnit a neukazují vždy aktuální stav !")));
    // Labels are UTF-8 Czech text with CR LF breaks and field names are plain ASCII, hence the two
    // conversions below. Each field is made read-only so the user cannot type into it.
    const std::pair<const char*, const char*> computed[] = {
        {"Počáteční stav\r\nvčetně 701x... a ...x701 MD", "POC1_MD"},
        {"Počáteční stav\r\nvčetně 701x... a ...x701 DAL", "POC1_DAL"},
        {"Obrat před MD", "PRED_MD"},
        {"Obrat před DAL", "PRED_DAL"},
        {"Obrat MD", "OBRAT_MD"},
        {"Obrat DAL", "OBRAT_DAL"},
        {"Konečný zůstatek", "KONC_ZUSTATEK"},
    };
    for (const auto& [label, field] : computed) {
        addEdit(info, QString::fromUtf8(label), QString::fromLatin1(field));
        setFieldReadOnly(QString::fromLatin1(field), true);
    }
    all->addWidget(info_);
    info_->hide();
    // Amounts read as everywhere else: "1 210,00".
    for (const char* f : {"POC_MD", "POC_DAL", "POC1_MD", "POC1_DAL", "PRED_MD", "PRED_DAL",
                          "OBRAT_MD", "OBRAT_DAL", "KONC_ZUSTATEK"})
        setDisplay(QString::fromLatin1(f), &LedgerRules::amountField);
    // F11 from any field of the window.
    addKeyAction(QStringLiteral("Zobraz_info"), {QKeySequence(Qt::Key_F11)},
                 [this] { Zobraz_info(); });
}

// Flips the panel, so pressing F11 twice returns the window to its first look.
void Tzaz_osnova::Zobraz_info() { info_->setVisible(!info_->isVisible()); }

// Does nothing on an ID the form has made read-only. The routine may warn through DialogService
// and returns the text to use, which is written back only when it differs.
void Tzaz_osnova::DBEdit1Exit() {
    QLineEdit* id = edit(QStringLiteral("ID"));
    if (!id || id->isReadOnly()) return;
    const QString n = LedgerRoutines::Kontrola_formatu_uctu(id->text(), DialogService::instance());
    if (n != id->text()) id->setText(n);
}

// Focus is set after the base FormShow so typing starts in the ID field.
void Tzaz_osnova::FormShow() {
    TZaznamPolozky::FormShow();
    if (QLineEdit* id = edit(QStringLiteral("ID"))) id->setFocus();
}

// Normalises the ID again rather than relying on the exit handler having run. A mask failure
// warns, puts focus back on ID and returns false before anything is stored, as does a missing
// type.
bool Tzaz_osnova::checkBeforeSave() {
    QLineEdit* id = edit(QStringLiteral("ID"));
    if (id && !id->isReadOnly()) {
        const QString n = LedgerRules::normaliseAccount(id->text());
        if (n != id->text()) setValue(QStringLiteral("ID"), n);
        if (!LedgerRules::fitsAccountMask(n)) {
            DialogService::instance().warning(
                QStringLiteral("Chybný formát čísla účtu !!! 000.0000"));
            id->setFocus();
            return false;
        }
    }
    // The journal and the balance sheet read an account by its type.
    if (!requireFields({QStringLiteral("TYP")})) return false;
    // Blank opening amounts become 0 before storing; an amount holding only spaces counts as
    // blank.
    for (const char* f : {"POC_MD", "POC_DAL"})
        if (value(QString::fromLatin1(f)).trimmed().isEmpty())
            setValue(QString::fromLatin1(f), QStringLiteral("0"));
    return storeFields();
}
