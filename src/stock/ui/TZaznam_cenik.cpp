/*
 * Builds the card of one price-list item: a header of ID, EAN, name, description and group over
 * four tab pages (prices, supplier, further details, internal data), with F2 pickers,
 * calculator-backed prices, manual topics and page shortcuts. FormShow runs at each show of the
 * reused window: it captures the opening stock and price as the row came in, makes them writable
 * for the supervisor only, colours the EAN, applies the E-H tie settings and recalculates.
 * PrepocetCen turns the field texts into amounts, passes them with today's rates and the tie
 * settings to PriceListCard::PrepocetCen, and fills the read-only computed boxes and the tied
 * levels. On OK, checkBeforeSave compares the opening values with those captured at show and
 * refuses the save when PriceListCard::openingRefusal says so.
 */
#include "stock/ui/TZaznam_cenik.h"

#include <QComboBox>
#include <QGridLayout>

#include <array>

#include "core/login/SazbyDPH.h"
#include "core/text/Strings.h"
#include "shell/list/EditedRowValues.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QLayout>

#include "core/files/DesktopPrograms.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/Calculator.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/PriceListCard.h"
#include "stock/ui/TFPohyby_IDceniku.h"
#include "stock/ui/TFVyberREMA.h"

TZaznam_cenik::TZaznam_cenik(ListWindowEnv env, QWidget* parent)
    : TZaznamPolozky(parent), env_(std::move(env)) {
    setObjectName(QStringLiteral("Zaznam_cenik"));
    setWindowTitle(QStringLiteral("Záznam databáze CENÍK"));
    resize(760, 560);
    auto* top = new QFormLayout;
    addEdit(top, QStringLiteral("ID"), QStringLiteral("ID"), 32, IdKeyFilter);
    QLineEdit* ean =
        addEdit(top, QStringLiteral("EAN"), QStringLiteral("EAN"), 20, &PriceListCard::eanKey);
    // Kept so colourEan can colour the caption together with the field; labelForField returns a
    // plain widget, and a caption that is not a QLabel leaves this null, which colourEan skips.
    eanLabel_ = qobject_cast<QLabel*>(top->labelForField(ean));
    addEdit(top, QStringLiteral("Název"), QStringLiteral("NAZEV"), 120);
    addEdit(top, QStringLiteral("Popis"), QStringLiteral("POPIS"), 120);
    addEdit(top, QStringLiteral("Skupina"), QStringLiteral("SKUPINA"), 8);
    PageControl1 = addPages(top);
    // Every page is added to PageControl1; the caption is converted from UTF-8 so the Czech
    // literals below keep their accents.
    auto page = [this](const char* caption, std::initializer_list<EditRow> rows) {
        return addPage(PageControl1, QString::fromUtf8(caption), rows);
    };
    QFormLayout* prices = page("Ceny", {{"&Prodejní cena A", "PC_A", 0},
                                        {"&Prodejní cena B", "PC_B", 0},
                                        {"&Prodejní cena C", "PC_C", 0},
                                        {"&Prodejní cena D", "PC_D", 0},
                                        {"Prodejní cena E (vč. &DPH)", "PC_E_SDPH", 0},
                                        {"Prodejní cena F (vč. &DPH)", "PC_F_SDPH", 0},
                                        {"Prodejní cena G (vč. &DPH)", "PC_G_SDPH", 0},
                                        {"Prodejní cena H (vč. &DPH)", "PC_H_SDPH", 0},
                                        {"Skladem", "SKLADEM", 0},
                                        {"Skladová\ncena", "SKLADOVA_CENA", 0},
                                        {"&MJ", "MJ", 4},
                                        {"&Typ položky", "TYP_POLOZKY", 3}});
    // The second list gives the stored value of each item by position, so the fourth item "nižší
    // snížená sazba" stores "4" and not a number that follows the order.
    addCombo(prices, QStringLiteral("Sazba DPH"), QStringLiteral("SAZBA_DPH"),
             {QStringLiteral("bez DPH"), QStringLiteral("snížená sazba DPH (např. 15%)"),
              QStringLiteral("základní sazba DPH (např.22%)"),
              QStringLiteral("nižší snížená sazba DPH (např.10%)")},
             {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("22"), QStringLiteral("4")});
    addEdit(prices, QStringLiteral("Podtyp"), QStringLiteral("PODTYP_POLOZKY"), 10);
    // The computed prices: read-only, refilled by every recalculation.
    {
        auto* box = new QWidget(PageControl1->widget(0));
        auto* grid = new QGridLayout(box);
        // Each box gets a caption at grid column col*2 and its editor at col*2+1, named
        // "computed_" plus the name so computed() and the clearing in PrepocetCen find it; NoFocus
        // keeps Tab from stopping on it.
        const auto shown = [&](const QString& name, const QString& caption, int row, int col) {
            grid->addWidget(new QLabel(caption, box), row, col * 2);
            auto* e = new QLineEdit(box);
            e->setObjectName(QStringLiteral("computed_") + name);
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(e, row, col * 2 + 1);
        };
        const QString levels = QStringLiteral("ABCDEFGH");
        for (int i = 0; i < 4; ++i)
            shown(levels.mid(i, 1), QStringLiteral("%1 vč.DPH").arg(levels.at(i)), i, 0);
        shown(QStringLiteral("SKLAD"), QStringLiteral("vč.DPH="), 4, 0);
        // Ratio i goes to row i%4 and column pair 1+i/4: RA..RD fill the second pair and RE..RH
        // the third, e.g. i=5 ("RF") lands in row 1, grid columns 4 and 5.
        for (int i = 0; i < 8; ++i)
            shown(QStringLiteral("R") + levels.at(i), QStringLiteral("%1 / sklad.").arg(levels.at(i)),
                  i % 4, 1 + i / 4);
        prices->addRow(box);
    }
    addEdit(prices, QStringLiteral("Umístění"), QStringLiteral("UMISTENI"), 30);
    // The stock quantity and stock price are shown only; the user does not type them.
    setFieldReadOnly(QStringLiteral("SKLADEM"), true);
    setFieldReadOnly(QStringLiteral("SKLADOVA_CENA"), true);
    control(QStringLiteral("SKLADEM"))
        ->setToolTip(QStringLiteral("Ukazuje aktuální stav zboží na skladě. Pokud chcete mít "
                                    "absolutní jistotu, dejte aktualizaci položky."));
    control(QStringLiteral("SKLADOVA_CENA"))
        ->setToolTip(QStringLiteral("Ukazuje aktuální průměrnou skladovou cenu zboží na skladě."));
    control(QStringLiteral("TYP_POLOZKY"))
        ->setToolTip(QStringLiteral(
            "Definuje typ položky. Dle tohoto typu se poté rozlišuje, jak se ve statistikách "
            "chovají jednotlivé položky.\r\n\r\nJde o povinný údaj k položce.\r\nImplicitní "
            "údaj je Zboží = kód Z"));

    QFormLayout* supplier = page("Dodavatel", {{"Dodavatelské kódy", "DODAVATELSKE_KODY", 120},
                                               {"REMA kód", "ID_REMA", 32},
                                               {"Uživatelský kód 1", "UZIV_KOD1", 30},
                                               {"Uživatelský kód 2", "UZIV_KOD2", 30},
                                               {"Autor.poplatek (Kč)", "AP_KC", 0},
                                               {"Výrobní PART_NO", "PART_NO", 39},
                                               {"Minimální počet", "MINIMALNI_POCET", 0}});
    auto* opening = new QLabel(QStringLiteral(" Počáteční hodnoty stavu skladu  k 1.1. "), this);
    supplier->addRow(opening);
    addEdit(supplier, QStringLiteral("Počáteční stav"), QStringLiteral("POCATECNI_STAV"));
    addEdit(supplier, QStringLiteral("Počáteční cena"), QStringLiteral("POCATECNI_CENA"));
    // The user codes show only where the settings use them.
    supplier->setRowVisible(control(QStringLiteral("UZIV_KOD1")), Sklad_params.Pouzivat_UKOD1);
    supplier->setRowVisible(control(QStringLiteral("UZIV_KOD2")), Sklad_params.Pouzivat_UKOD2);

    QFormLayout* more = page("Další podrobnosti", {});
    addMemo(more, QStringLiteral("Poznámky"), QStringLiteral("POZNAMKY"));
    addMemo(more, QStringLiteral("Dokladová poznámka"), QStringLiteral("DOKLADOVA_POZNAMKA"));
    addEdit(more, QStringLiteral("Obrázek produktu"), QStringLiteral("OBRAZEK_NAME"), 120);
    auto* show = new QPushButton(QStringLiteral("Ukázat"), this);
    show->setObjectName(QStringLiteral("bt_ukazat"));
    show->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, &TZaznam_cenik::UkazatClick);
    more->addRow(QString(), show);
    // The default opener; being a public member it can be replaced, and UkazatClick calls it only
    // while it is set.
    openPicture = [](const QString& path) { ShellOpen(path, &DialogService::instance()); };
    addCheck(more, QStringLiteral("Shoda dle zákona"), QStringLiteral("SHODA"));
    addCheck(more, QStringLiteral("Publikovat na WWW"), QStringLiteral("WWW"));

    QFormLayout* internal = page("Interní údaje", {{"Výrobce", "VYROBCE", 10},
                                                   {"ID k 1.1.tr.", "ID_1_1", 32},
                                                   {"Komodita", "KOMODITA", 10},
                                                   {"Aktualizace", "POSLEDNI_AKTUALIZACE", 0},
                                                   {"středisko", "STRED", 8}});
    // The subtype shows on both pages; typing into one shows it in the other.
    QLineEdit* subtype = edit(QStringLiteral("PODTYP_POLOZKY"));
    QLineEdit* subtypeInternal =
        addEdit(internal, QStringLiteral("Podtyp"), QStringLiteral("PODTYP_POLOZKY"), 10);
    // textEdited fires only on typing and not on setText, so these two links copy each keystroke
    // across without bouncing back and forth.
    connect(subtype, &QLineEdit::textEdited, subtypeInternal, &QLineEdit::setText);
    connect(subtypeInternal, &QLineEdit::textEdited, subtype, &QLineEdit::setText);
    // The physical stocktaking quantity is kept in the layout but not shown.
    addEdit(internal, QStringLiteral("Inventura fyzická"), QStringLiteral("INVENTURA_KS"));
    internal->setRowVisible(control(QStringLiteral("INVENTURA_KS")), false);
    setFieldReadOnly(QStringLiteral("POSLEDNI_AKTUALIZACE"), true);
    setFieldReadOnly(QStringLiteral("STRED"), true);
    // The text is replaced only when it differs from its upper-case form, because setText moves
    // the cursor to the end; setText does not emit textEdited, so this does not call itself again.
    connect(edit(QStringLiteral("ID_1_1")), &QLineEdit::textEdited, this, [this] {
        QLineEdit* e = edit(QStringLiteral("ID_1_1"));
        if (e->text() != e->text().toUpper()) e->setText(e->text().toUpper());
    });

    // EAN: Enter moves on instead of saving; leaving the field completes and checks the code.
    connect(ean, &QLineEdit::editingFinished, this, &TZaznam_cenik::EANExit);
    // Both Return and Enter check the code at once and move to the next field.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        onKey(QStringLiteral("EAN"), QKeyCombination(key), [this] {
            EANExit();
            // The leave that follows is the same leave: it checks nothing again.
            movingOnFromEan_ = true;
            focusNextChild();
            movingOnFromEan_ = false;
        });
    // Shift+Return only moves back; no check is run by this key itself.
    onKey(QStringLiteral("EAN"), QKeyCombination(Qt::ShiftModifier, Qt::Key_Return),
          [this] { focusPreviousChild(); });

    // Pickers.
    onF2(QStringLiteral("MJ"), [this] {
        // Without the system database the picker does nothing; the chosen value is trimmed and
        // written only when the pick reports success.
        if (!env_.system) return;
        db::Transaction tx(*env_.system);
        QString chosen;
        if (ModuleOpener::VyberZCiselniku(*env_.system, tx, QStringLiteral("MJ"),
                                          QStringLiteral("ks"), QStringLiteral("hodnota"),
                                          QStringLiteral("hodnota"), chosen))
            setValue(QStringLiteral("MJ"), chosen.trimmed());
    });
    onF2(QStringLiteral("TYP_POLOZKY"), [this] {
        if (!env_.system) return;
        db::Transaction tx(*env_.system);
        QString chosen;
        if (ModuleOpener::VyberZCiselniku(*env_.system, tx, QStringLiteral("TYP_POLOZKY"),
                                          QStringLiteral("Z"), QStringLiteral("hodnota"),
                                          QStringLiteral("typ"), chosen))
            setValue(QStringLiteral("TYP_POLOZKY"), chosen.trimmed());
    });
    // The REMA pick starts from the code already typed; the field changes only when the pick
    // returns true.
    onF2(QStringLiteral("ID_REMA"), [this] {
        if (!env_.firm) return;
        QString id = value(QStringLiteral("ID_REMA"));
        if (VyberREMAPolozku(*env_.firm, env_.costCentre, id, this))
            setValue(QStringLiteral("ID_REMA"), id);
    });

    // The manual's topics of the fields.
    for (const auto& [field, topic] :
         {std::pair{"TYP_POLOZKY", "MM Typy položek v ceníku"},
          std::pair{"DODAVATELSKE_KODY", "MM Jak na dodavatelské kódy"},
          std::pair{"ID_REMA", "MM REMA poplatky"},
          std::pair{"DOKLADOVA_POZNAMKA", "MM Doklady a speciální poznámky ke zboží"},
          std::pair{"INVENTURA_KS", "MM Postup pro provedení fyzické inventury v V-ORKA"}})
        helpTopic(QString::fromLatin1(field), QString::fromUtf8(topic));

    // The prices and the fee show six decimals and open the calculator on F2, its result
    // rounded to the decimals the column keeps; leaving one of them, or the rate, recalculates.
    const std::pair<const char*, int> priceFields[] = {
        {"PC_A", 6},      {"PC_B", 6},      {"PC_C", 6},      {"PC_D", 6},     {"PC_E_SDPH", 4},
        {"PC_F_SDPH", 4}, {"PC_G_SDPH", 4}, {"PC_H_SDPH", 4}, {"AP_KC", 4}};
    // Net levels A-D keep six decimals, the levels with VAT and AP_KC keep four; each field also
    // recalculates when editing finishes.
    for (const auto& [f, decimals] : priceFields) {
        const QString field = QString::fromLatin1(f);
        setDisplay(field, &PriceListCard::priceText);
        Calculator::attach(edit(field), decimals);
        connect(edit(field), &QLineEdit::editingFinished, this, &TZaznam_cenik::PrepocetCen);
    }
    // activated fires only on a user's choice, not when a row is loaded, which is why FormShow
    // calls PrepocetCen itself.
    if (auto* rate = qobject_cast<QComboBox*>(control(QStringLiteral("SAZBA_DPH"))))
        connect(rate, &QComboBox::activated, this, &TZaznam_cenik::PrepocetCen);

    // F9 and its button show the movements; F5/F6 and Alt+Left/Right step through the pages.
    auto* movements = new QPushButton(QStringLiteral("Zobrazit pohyby (F9)"), this);
    movements->setObjectName(QStringLiteral("bt_pohyby"));
    movements->setAutoDefault(false);
    body()->layout()->addWidget(movements);
    connect(movements, &QPushButton::clicked, this, &TZaznam_cenik::ZobrazPohyby);
    // WindowShortcut makes the keys work whichever child of the card has focus.
    auto shortcut = [this](const char* name, QList<QKeySequence> keys, void (TZaznam_cenik::*run)()) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
    };
    shortcut("ZobrazPohyby", {QKeySequence(Qt::Key_F9)}, &TZaznam_cenik::ZobrazPohyby);
    shortcut("PrevKarta", {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_F5)},
             &TZaznam_cenik::PrevKarta);
    shortcut("NextKarta", {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_F6)},
             &TZaznam_cenik::NextKarta);
    // One field per page in page order: the one focused when that page is entered.
    focusFirstFieldOnPage(PageControl1,
                          {QStringLiteral("PC_A"), QStringLiteral("DODAVATELSKE_KODY"),
                           QStringLiteral("POZNAMKY"), QStringLiteral("VYROBCE")});
}

void TZaznam_cenik::FormShow() {
    // The base show runs first; the values captured below are read after it.
    TZaznamPolozky::FormShow();
    openingRow_.clear();
    // The raw row values (null without a dataset) are kept so a refused save can put back exactly
    // what was stored; the texts below serve only for comparing what the user changed.
    for (const QString& f : {QStringLiteral("POCATECNI_STAV"), QStringLiteral("POCATECNI_CENA")})
        openingRow_ << (dataset() ? dataset()->field(f) : db::Value::null());
    openingQty_ = value(QStringLiteral("POCATECNI_STAV"));
    openingPrice_ = value(QStringLiteral("POCATECNI_CENA"));
    setFieldReadOnly(QStringLiteral("POCATECNI_STAV"), !env_.supervisor);
    setFieldReadOnly(QStringLiteral("POCATECNI_CENA"), !env_.supervisor);
    PageControl1->setCurrentIndex(0);
    // Only colours the EAN; unlike EANExit it shows no warning when a card with an invalid code is
    // opened.
    colourEan(PriceListCard::eanValid(value(QStringLiteral("EAN"))));
    // The ties are applied before recalculating, so the tied levels are read-only before
    // PrepocetCen writes them.
    showTies();
    PrepocetCen();
    if (QWidget* id = control(QStringLiteral("ID"))) id->setFocus();
}

namespace {

const char* const kLevels[] = {"PC_A", "PC_B", "PC_C", "PC_D"};
const char* const kLevelsWithVat[] = {"PC_E_SDPH", "PC_F_SDPH", "PC_G_SDPH", "PC_H_SDPH"};

// Read from the settings at each call, so a changed tie setting takes effect at the next show or
// recalculation.
std::array<bool, 4> tiedLevels() {
    return {Sklad_params.Svazat_E, Sklad_params.Svazat_F, Sklad_params.Svazat_G,
            Sklad_params.Svazat_H};
}

// Spaces are removed before parsing, so "12 500" becomes "12500"; an empty or unreadable text
// counts as 0.
Decimal amount(const QString& text) {
    return Decimal::parse(QString(text).remove(u' ')).value_or(Decimal(0));
}

}  // namespace

// Null when no box has that name; the names are those given in the constructor, e.g. "A", "SKLAD",
// "RH".
QLineEdit* TZaznam_cenik::computed(const QString& name) const {
    return findChild<QLineEdit*>(QStringLiteral("computed_") + name);
}

// A tied level E-H is read-only, since PrepocetCen fills it from its net level; ClickFocus keeps
// it out of the Tab order but still lets it be clicked.
void TZaznam_cenik::showTies() {
    const std::array<bool, 4> tied = tiedLevels();
    for (int i = 0; i < 4; ++i) {
        const QString field = QString::fromLatin1(kLevelsWithVat[i]);
        setFieldReadOnly(field, tied[i]);
        if (QLineEdit* e = edit(field)) {
            // A tied level is silver and skipped by Tab.
            QPalette p = e->palette();
            p.setColor(QPalette::Base, tied[i] ? QColor(192, 192, 192) : QColor(Qt::white));
            e->setPalette(p);
            e->setFocusPolicy(tied[i] ? Qt::ClickFocus : Qt::StrongFocus);
        }
    }
}

void TZaznam_cenik::PrepocetCen() {
    // Without today's rates no price with VAT is shown; the reason is said once.
    const QString missing = ChybejiciDnesniSazby();
    if (!missing.isEmpty()) {
        // ratesRefused_ is set and never reset, so the warning appears once per card object while
        // the boxes are cleared at every call.
        if (!ratesRefused_) DialogService::instance().warning(missing);
        ratesRefused_ = true;
        // The window is reused from item to item: nothing of the previous one stays shown.
        for (QLineEdit* e : findChildren<QLineEdit*>())
            if (e->objectName().startsWith(QLatin1String("computed_"))) e->clear();
        return;
    }
    // The four net levels and the four levels with VAT go in pairwise by index: A with E, B with F
    // and so on.
    PriceListCard::Prices prices;
    for (int i = 0; i < 4; ++i) {
        prices.withoutVat[i] = amount(value(QString::fromLatin1(kLevels[i])));
        prices.withVat[i] = amount(value(QString::fromLatin1(kLevelsWithVat[i])));
    }
    prices.stockPrice = amount(value(QStringLiteral("SKLADOVA_CENA")));
    prices.rate = value(QStringLiteral("SAZBA_DPH"));
    const PriceListCard::Shown shown = PriceListCard::PrepocetCen(
        prices, {Akt_sazba1, Akt_sazba2, Akt_sazba3},
        {tiedLevels(), Sklad_params.Zaokrouhleni_svazani});
    const QString levels = QStringLiteral("ABCDEFGH");
    // The four values with VAT go to boxes A-D, the eight ratios to RA-RH by the same index.
    for (int i = 0; i < 4; ++i) computed(levels.mid(i, 1))->setText(shown.levelsWithVat[i]);
    computed(QStringLiteral("SKLAD"))->setText(shown.stockWithVat);
    for (int i = 0; i < 8; ++i) computed(QStringLiteral("R") + levels.at(i))->setText(shown.ratios[i]);
    // Only tied levels for which a value came back are overwritten; setValue does not fire
    // editingFinished, so this write does not start another recalculation.
    for (int i = 0; i < 4; ++i)
        if (shown.tiedValues[i])
            setValue(QString::fromLatin1(kLevelsWithVat[i]), shown.tiedValues[i]->toString());
}

// The colour is set both as WindowText, used by the caption, and as Text, used by the editor; a
// valid code takes the window's own text colour back.
void TZaznam_cenik::colourEan(bool valid) {
    for (QWidget* w : {static_cast<QWidget*>(edit(QStringLiteral("EAN"))),
                       static_cast<QWidget*>(eanLabel_)}) {
        if (!w) continue;
        QPalette p = w->palette();
        const QColor c = valid ? palette().color(QPalette::WindowText) : QColor(Qt::red);
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        w->setPalette(p);
    }
}

void TZaznam_cenik::EANExit() {
    QLineEdit* e = edit(QStringLiteral("EAN"));
    // Set while Enter moves focus on, so the leave caused by that move does not check the code a
    // second time.
    if (movingOnFromEan_) return;
    // Every leave checks the code, so an invalid one left as it was is named again.
    const QString completed = PriceListCard::completedEan(e->text().trimmed());
    // Compared with the untrimmed text, so surrounding spaces alone also cause the field to be
    // rewritten.
    if (completed != e->text()) e->setText(completed);
    const bool valid = PriceListCard::eanValid(completed);
    colourEan(valid);
    if (!valid) DialogService::instance().warning(PriceListCard::invalidEanText());
}

bool TZaznam_cenik::checkBeforeSave() {
    // An empty text means the opening values may be saved; openingQty_ and openingPrice_ are the
    // texts captured in FormShow.
    const QString refusal = PriceListCard::openingRefusal(
        env_.supervisor, openingQty_, openingPrice_, value(QStringLiteral("POCATECNI_STAV")),
        value(QStringLiteral("POCATECNI_CENA")));
    if (refusal.isEmpty()) return true;
    // The row gets its opening stock back: only what the user may change is saved later.
    if (dataset() && openingRow_.size() == 2) {
        dataset()->setField(QStringLiteral("POCATECNI_STAV"), openingRow_[0]);
        dataset()->setField(QStringLiteral("POCATECNI_CENA"), openingRow_[1]);
    }
    DialogService::instance().warning(refusal);
    return false;
}

void TZaznam_cenik::bt_okClick() {
    // Without a dataset or a withSave step the base OK handling runs unchanged.
    if (!dataset() || !withSave) {
        TZaznamPolozky::bt_okClick();
        return;
    }
    // The three checks run in this order and stop at the first one that fails; nothing is saved
    // unless all pass.
    if (!datesValid() || !storeFields() || !checkBeforeSave()) return;
    saveRowThrough([this](db::Dataset& row) {
        // Posts the row together with withSave under the name CENIK_ULOZENI; the lambda returns
        // true.
        EditedRowValues::postWith(row, QStringLiteral("CENIK_ULOZENI"), withSave);
        return true;
    });
}

void TZaznam_cenik::ZobrazPohyby() {
    // Needs both the firm database and its transaction; the year is the program's year as a
    // number, 0 if it is not numeric.
    if (!env_.firm || !env_.tx) return;
    ZobrazPohybyPolozky(*env_.firm, *env_.tx, env_.costCentre, Akt_program.rok.toInt(),
                        value(QStringLiteral("ID")), value(QStringLiteral("ID_SKLAD")), this);
}

void TZaznam_cenik::UkazatClick() {
    const QString name = value(QStringLiteral("OBRAZEK_NAME"));
    const QString path = PriceListCard::pictureToShow(name);
    // An empty path with a blank name is silent; a name that yields no path is reported by its
    // trimmed text.
    if (path.isEmpty()) {
        if (!name.trimmed().isEmpty())
            DialogService::instance().warning(QStringLiteral("Soubor není obrázek nebo neexistuje: ") +
                                              name.trimmed());
        return;
    }
    if (openPicture) openPicture(path);
}

void TZaznam_cenik::PrevKarta() {
    // Stepping stops at the first and last page; it does not wrap around.
    if (PageControl1->currentIndex() > 0)
        PageControl1->setCurrentIndex(PageControl1->currentIndex() - 1);
}

void TZaznam_cenik::NextKarta() {
    if (PageControl1->currentIndex() < PageControl1->count() - 1)
        PageControl1->setCurrentIndex(PageControl1->currentIndex() + 1);
}
