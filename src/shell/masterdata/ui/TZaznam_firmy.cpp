/*
 * Builds the window for one company record: the ID and notes stay above a tab widget of five
 * scrolling pages. The pages are general data, accounts 1–3, accounts 4–6, periods and accounting,
 * and tax-return data. Entering a page moves the focus to its first field. F5/F6 and Alt+arrows
 * step only among pages 0, 1 and 3. The transfer button stores the controls into the row, lets
 * FirmRules copy the general data, and shows the row again. An ID that FirmRules does not accept
 * keeps the window open on save.
 */
#include "shell/masterdata/ui/TZaznam_firmy.h"

#include <QAction>
#include <QFormLayout>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/startup/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/FirmRules.h"
#include "shell/masterdata/ui/ContactKeys.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

namespace {

// Appends n except for the first when `firstPlain` is set. For example, ("BANKA", 1, true) gives
// "BANKA", ("BANKA", 2, true) gives "BANKA2", and ("IBAN", 1, false) gives "IBAN1".
QString numbered(const char* base, int n, bool firstPlain) {
    return QString::fromLatin1(base) + (n == 1 && firstPlain ? QString() : QString::number(n));
}

// The FU_ edits of the tax-office tab: label, then each column with its caption and width.
struct TaxField {
    const char* field;
    const char* caption;
    int width;
};
struct TaxRow {
    const char* label;
    std::initializer_list<TaxField> fields;
};

}  // namespace

// Pages are added in this order and get indexes 0 to 4. focusOfTab, nextkarta and prevkarta use
// those indexes.
TZaznam_firmy::TZaznam_firmy(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("Zaznam_firmy"));
    setWindowTitle(QStringLiteral("Záznam databáze FIRMY"));
    resize(760, 560);
    auto* top = new QFormLayout;
    addEdit(top, QStringLiteral("ID"), QStringLiteral("ID"), 8, &FirmRules::idKey);
    addMemo(top, QStringLiteral("Poznámky"), QStringLiteral("POZNAMKY"));
    PageControl1 = addPages(top);

    // Each page scrolls when it is taller than the window, so the window fits a 1366x768
    // screen however many fields a page holds.
    auto page = [this](const QString& caption) {
        // Each page is a frameless scroll area that resizes its inner widget. The caller puts a
        // form layout on the returned inner widget.
        auto* scroll = new QScrollArea(PageControl1);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the page's fields
        auto* w = new QWidget(scroll);
        scroll->setWidget(w);
        PageControl1->addTab(scroll, caption);
        return w;
    };
    auto* general = new QFormLayout(page(QStringLiteral("Obecné údaje")));
    addEdits(general, {{"Název", "NAZEV", 35},
                       {"Název 2", "NAZEV2", 50},
                       {"IČO", "ICO", 10},
                       {"DIČ", "DIC", 16},
                       {"Registrace:", "REGISTRACE", 120},
                       {"Ulice", "ULICE", 35},
                       {"Město", "MESTO", 35},
                       {"PSČ", "PSC", 8},
                       {"Telefon", "TELEFON1", 30},
                       {"Fax", "FAX1", 30},
                       {"E-mail", "EMAIL", 50},
                       {"WWW", "WWW", 50}});
    general->addRow(
        QString(),
        new QLabel(QStringLiteral("Tyto údaje budou použity pro tisknutelné formuláře"), this));
    // Accounts 1 to 3 go on page 1 and accounts 4 to 6 on page 2.
    addAccounts(page(QStringLiteral("Účty")), 1, 3);
    addAccounts(page(QStringLiteral("Účty (2)")), 4, 6);
    auto* years = new QFormLayout(page(QStringLiteral("Období a účetnictví")));
    addEdit(years, QStringLiteral("Minimální období"), QStringLiteral("MINOBDOBI"), 4);
    addEdit(years, QStringLiteral("Maximální období"), QStringLiteral("MAXOBDOBI"), 4);
    addCheck(years, QStringLiteral("Firma používá jednoduché účetnictví"), QStringLiteral("JUCTO"));

    auto* tax = new QFormLayout(page(QStringLiteral("Údaje pro DP")));
    // The two captions are stored as "F" and "P".
    addCombo(tax, QStringLiteral("Typ daňového subjektu"), QStringLiteral("TYP_DS"),
             {QStringLiteral("Fyzická osoba"), QStringLiteral("Právnická osoba")},
             {QStringLiteral("F"), QStringLiteral("P")});
    const TaxRow taxRows[] = {
        {"Daňový subjekt (FO) Jméno | příjmení | Titul",
         {{"FU_JMENO", "Jméno", 60}, {"FU_PRIJMENI", "Příjmení", 60}, {"FU_TITUL", "Titul", 60}}},
        {"Daňový subjekt (PO) Název subjektu", {{"FU_NAZEVPO", "Název subjektu", 255}}},
        {"sídlo: ulice | č.popisné | č. orientační | PSČ | Město",
         {{"FU_ULICE", "Ulice", 255},
          {"FU_C_POP", "Č. popisné", 6},
          {"FU_C_ORIENT", "Č. orientační", 6},
          {"FU_PSC", "PSČ", 255},
          {"FU_OBEC", "Město", 255}}},
        {"Email | telefon | UFO | Prac.UFO",
         {{"FU_EMAIL", "Email", 255},
          {"FU_C_TELEF", "Telefon", 14},
          {"FU_C_UFO", "UFO", 6},
          {"FU_C_PRACUFO", "Prac.UFO", 6}}},
        {"Přiznání sestavil(a)  Jméno | příjmení | telefon",
         {{"FU_SEST_JMENO", "Jméno", 60},
          {"FU_SEST_PRIJMENI", "Příjmení", 60},
          {"FU_SEST_TELEFON", "Telefon", 60}}},
        {"Osoba oprávněná k podpisu  Jméno | příjmení | vztah",
         {{"FU_OPR_JMENO", "Jméno", 60},
          {"FU_OPR_PRIJMENI", "Příjmení", 60},
          {"FU_OPR_POSTAVENI", "Vztah", 60}}},
    };
    // Each group gets a caption row of its own, followed by one edit per column.
    for (const TaxRow& r : taxRows) {
        tax->addRow(new QLabel(QString::fromUtf8(r.label), this));
        for (const TaxField& f : r.fields)
            addEdit(tax, QString::fromUtf8(f.caption), QString::fromLatin1(f.field), f.width);
    }
    auto* transfer =
        new QPushButton(QStringLiteral("Přenos z \"Obecné údaje\""), this);
    transfer->setObjectName(QStringLiteral("Button1"));
    tax->addRow(QString(), transfer);
    connect(transfer, &QPushButton::clicked, this, &TZaznam_firmy::Button1Click);
    // Every page change, whether by click or by shortcut, goes through focusOfTab.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TZaznam_firmy::focusOfTab);
    openContactsOnF2(*this, QStringLiteral("EMAIL"), QStringLiteral("WWW"));

    // One named action can carry several key sequences. Its window context makes them work from
    // any control of the window.
    auto shortcut = [this](const char* name, std::initializer_list<QKeySequence> keys,
                           void (TZaznam_firmy::*run)()) {
        auto* a = new QAction(QString::fromLatin1(name), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
    };
    shortcut("nextkarta", {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_F6)},
             &TZaznam_firmy::nextkarta);
    shortcut("prevkarta", {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_F5)},
             &TZaznam_firmy::prevkarta);
}

// For n = 1 the columns are UCET_CISLO, KOD_BANKY, BANKA, IBAN1, MENA1 and SS. For n = 4 they are
// UCET_CISLO4, KOD_BANKY4, BANKA4, IBAN4 and MENA4. IBAN edits allow 40 characters for accounts
// 1–3 and 50 for 4–6.
void TZaznam_firmy::addAccounts(QWidget* page, int first, int last) {
    auto* form = new QFormLayout(page);
    for (int n = first; n <= last; ++n) {
        const QString code = numbered("KOD_BANKY", n, true);
        const QString name = numbered("BANKA", n, true);
        form->addRow(new QLabel(QStringLiteral("Účet %1").arg(n), this));
        addEdit(form, QStringLiteral("Účet číslo"), numbered("UCET_CISLO", n, true), 30);
        addEdit(form, QStringLiteral("/"), code, 4);
        addEdit(form, QStringLiteral("Banka"), name, 50);
        addEdit(form, QStringLiteral("IBAN/SWIFT"), numbered("IBAN", n, false), n <= 3 ? 40 : 50);
        addEdit(form, QStringLiteral("Měna"), numbered("MENA", n, false), 6);
        if (n == 1) addEdit(form, QStringLiteral("SS"), QStringLiteral("SS"), 10);
        // `code` and `name` are copied into the lambda because they are loop locals. F2 then fills
        // both fields from the chosen list value, and an empty choice changes nothing.
        onF2(code, [this, code, name] {
            QString chosen;
            if (pickBankCode) {
                chosen = pickBankCode();
            } else if (DM1) {
                ModuleOpener::VyberZCiselniku(
                    DM1->Database_system, DM1->IBTransaction1, QStringLiteral("KOD_BANKY"),
                    value(code), QStringLiteral("hodnota"), QStringLiteral("hodnota"), chosen);
            }
            if (chosen.isEmpty()) return;
            const auto [bankCode, bankName] = FirmRules::splitBankChoice(chosen);
            setValue(code, bankCode);
            setValue(name, bankName);
        });
    }
}

// When the current page was not 0, selecting page 0 lets focusOfTab focus "NAZEV" first. The ID
// edit then takes the focus because it is focused last.
void TZaznam_firmy::FormShow() {
    TZaznamPolozky::FormShow();
    PageControl1->setCurrentIndex(0);
    if (QLineEdit* id = edit(QStringLiteral("ID"))) id->setFocus();
}

// Pages 2 and 4 have no first field here, so entering them leaves the focus where Qt puts it.
void TZaznam_firmy::focusOfTab(int index) {
    const char* field = index == 0   ? "NAZEV"
                        : index == 1 ? "UCET_CISLO"
                        : index == 3 ? "MAXOBDOBI"
                                     : nullptr;
    if (field)
        if (QWidget* w = control(QString::fromLatin1(field))) w->setFocus();
}

// The index is read once, so one press moves a single step, 0→1 or 1→3. Pages 2 and 4 are skipped,
// and from page 3 the key does nothing.
void TZaznam_firmy::nextkarta() {
    const int i = PageControl1->currentIndex();
    if (i == 0) PageControl1->setCurrentIndex(1);
    if (i == 1) PageControl1->setCurrentIndex(3);
}

// The reverse of nextkarta: 3→1 and 1→0, one step per press. On pages 0, 2 and 4 the key does
// nothing.
void TZaznam_firmy::prevkarta() {
    const int i = PageControl1->currentIndex();
    if (i == 3) PageControl1->setCurrentIndex(1);
    if (i == 1) PageControl1->setCurrentIndex(0);
}

// The controls are stored first so the copy works on the typed values. A number field that holds
// no number is named and stops the transfer. The row is shown again afterwards so the copied
// values appear.
void TZaznam_firmy::Button1Click() {
    if (!dataset()) return;
    if (!storeFields()) return;
    FirmRules::transferGeneralData(*dataset());
    loadFields();
}

// The warning names the allowed characters, and returning false keeps the window open.
bool TZaznam_firmy::checkBeforeSave() {
    if (FirmRules::isValidId(value(QStringLiteral("ID")))) return true;
    DialogService::instance().warning(
        QStringLiteral("ID firmy smí obsahovat jen písmena, číslice, „_“ a „-“."));
    return false;
}
