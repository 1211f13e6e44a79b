/*
 * Builds the window for one address-book partner: an ID and a name above four tab pages whose
 * edits, combo, memo, date and check boxes are bound to columns of the row through the
 * TZaznamPolozky helpers. F2 actions fill fields from pickers: postal code with town, bank code
 * with bank name, and the user for the referent. Each picker tries its test hook before the
 * program's own list. Leaving "PSČ" fills an empty town from the PSC table. The cost centre has to
 * be given through setCostCentre before the window shows; FormShow then writes it into "STRED",
 * and NastavUDokladu passes it on with an account's values.
 */
#include "shell/masterdata/ui/TZaznam_adresar.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/startup/TDM1.h"
#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "shell/users/Tobj_user.h"
#include "shell/masterdata/AdresarChanges.h"
#include "shell/masterdata/FirmRules.h"
#include "shell/masterdata/ui/ContactKeys.h"
#include "shell/masterdata/ui/TypedKeyFilter.h"
#include "shell/masterdata/ui/UserNamePick.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

// Pages are added in the order Základní údaje, Kontakty, Účty, Další záznamy, so they get indexes
// 0 to 3. The Alt+arrow actions and focusFirstFieldOnPage below rely on these indexes.
TZaznam_adresar::TZaznam_adresar(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("Zaznam_adresar"));
    setWindowTitle(QStringLiteral("Záznam databáze Adresář"));
    resize(780, 560);
    auto* top = new QFormLayout;
    addEdit(top, QStringLiteral("ID"), QStringLiteral("ID"), 8, IdKeyFilter);
    addEdit(top, QStringLiteral("Název"), QStringLiteral("NAZEV"), 90);
    PageControl1 = addPages(top);
    // PageControl1 is only used when the lambda is called, and that happens after addPages has set
    // it.
    auto page = [this](const char* caption, std::initializer_list<EditRow> rows) {
        return addPage(PageControl1, QString::fromUtf8(caption), rows);
    };
    QFormLayout* basic =
        page("Základní údaje", {{"Ulice", "ULICE", 50},
                                {"PSČ", "PSC", 14},
                                {"Město", "MESTO", 60},
                                {"IČO", "ICO", 15},
                                {"DIČ", "DIC", 17},
                                {"Útvar", "UTVAR", 40},
                                {"ID pro fakturaci...", "ID_FAKTURACNI_ADRESY", 8},
                                {"Zpráva", "ZPRAVA", 60},
                                {"Stát", "STAT", 50},
                                {"Splatnost faktur", "SPLATNOST_FAKTUR", 4},
                                {"Název 2", "NAZEV2", 90},
                                {"a její koeficient", "KOEFICIENT_CENOVE_HLADINY", 10},
                                {"Prefix dodavatele", "PREFIX_DODAVATELE", 2},
                                {"Kontakt pro vymáhání", "KONTAKT_VYMAHANI", 50}});
    // The billing address is named by an address book ID, typed as every ID is.
    filterTypedKeys(edit(QStringLiteral("ID_FAKTURACNI_ADRESY")), IdKeyFilter);
    // Nine levels, PC_A to PC_H and then SKLAD; the combo shows the same strings it stores.
    QStringList levels;
    for (char c = 'A'; c <= 'H'; ++c) levels << QStringLiteral("PC_") + QLatin1Char(c);
    levels << QStringLiteral("SKLAD");
    addCombo(basic, QStringLiteral(" Cenová hladina "), QStringLiteral("CENOVA_HLADINA"), levels,
             levels);
    addMemo(basic, QStringLiteral("Poznámky"), QStringLiteral("POZNAMKY"));
    QFormLayout* contacts = page("Kontakty", {{"Telefon", "TELEFON", 162},
                                              {"Fax", "FAX", 160},
                                              {"Telefon soukromý", "TEL_PRIVAT", 40},
                                              {"Mobil", "MOBIL", 160},
                                              {"E_mail", "E_MAIL", 160},
                                              {"WWW", "WWW", 160},
                                              {"Jméno", "JMENO", 50},
                                              {"Funkce", "FUNKCE", 50},
                                              {"UTO", "UTO", 10}});
    addDate(contacts, QStringLiteral("Poslední kontakt"), QStringLiteral("POSL_KONTAKT"));
    addEdit(contacts, QStringLiteral("Referent"), QStringLiteral("REFERENT"), 60);
    addEdit(contacts, QStringLiteral("Středisko"), QStringLiteral("STRED"), 8);
    // The group flags three to a row, so the window fits a 1366x768 screen.
    auto* flags = new QGroupBox(QStringLiteral(" Marketingové skupiny "), this);
    flags->setObjectName(QStringLiteral("MarketingoveSkupiny"));
    auto* flagGrid = new QGridLayout(flags);
    // For i = 1..8, (i-1)/3 and (i-1)%3 put SK_1..SK_3 on row 0 and SK_4..SK_6 on row 1. SK_7 and
    // SK_8 take row 2, columns 0 and 1, which leaves cell (2,2) for "Mailing".
    for (int i = 1; i <= 8; ++i)
        addCheck(flagGrid, (i - 1) / 3, (i - 1) % 3, QStringLiteral("Skupina%1").arg(i),
                 QStringLiteral("SK_%1").arg(i));
    addCheck(flagGrid, 2, 2, QStringLiteral("Mailing"), QStringLiteral("MAILING"));
    contacts->addRow(QString(), flags);
    // "STRED" cannot be typed into because FormShow fills it from costCentre_.
    setFieldReadOnly(QStringLiteral("UTO"), true);
    setFieldReadOnly(QStringLiteral("STRED"), true);
    QFormLayout* accounts = page("Účty", {{"Účet", "UCET", 30},
                                          {"/", "KOD_BANKY", 4},
                                          {"Banka", "BANKA", 82},
                                          {"SS", "SS", 10},
                                          {"IBAN kód", "IBAN1", 50},
                                          {"Měna", "MENA", 8}});
    auto* set1 = new QPushButton(QStringLiteral("Nastav u dokladů"), this);
    set1->setObjectName(QStringLiteral("NastavUDokladu1"));
    accounts->addRow(QString(), set1);
    addEdits(accounts, {{"Účet 2", "UCET2", 30},
                        {"/", "KOD_BANKY2", 4},
                        {"Banka", "BANKA2", 80},
                        {"IBAN kód", "IBAN2", 50},
                        {"Měna", "MENA2", 8}});
    auto* set2 = new QPushButton(QStringLiteral("Nastav u dokladů"), this);
    set2->setObjectName(QStringLiteral("NastavUDokladu2"));
    accounts->addRow(QString(), set2);
    // Both buttons run the same method; the number only chooses the first or the second set of
    // account columns.
    connect(set1, &QPushButton::clicked, this, [this] { NastavUDokladu(1); });
    connect(set2, &QPushButton::clicked, this, [this] { NastavUDokladu(2); });
    page("Další záznamy", {{"Stroj", "STROJE", 1000}, {"Výrobní číslo", "VYR_CISLA", 1000}});

    // Runs whenever the user leaves the postal-code edit or presses Enter in it. PSCExit itself
    // checks whether a lookup is wanted.
    connect(edit(QStringLiteral("PSC")), &QLineEdit::editingFinished, this,
            &TZaznam_adresar::PSCExit);
    onF2(QStringLiteral("PSC"), [this] {
        // A test hook wins, then the running program's postal-code list. With neither, the result
        // is empty and the fields are left as they are.
        const QString chosen = pickPostalCode            ? pickPostalCode()
                               : ModuleOpener::program() ? ModuleOpener::program()->VyberPSC()
                                                         : QString();
        if (chosen.isEmpty()) return;
        // Each value of the position fields (town, postal code) follows the byte 0xDF.
        setValue(QStringLiteral("MESTO"), chosen.section(QChar(0xDF), 1, 1).trimmed());
        setValue(QStringLiteral("PSC"), chosen.section(QChar(0xDF), 2, 2).trimmed());
    });
    openContactsOnF2(*this, QStringLiteral("E_MAIL"), QStringLiteral("WWW"));
    // Entering a page puts the focus on its first field; Alt+Left and Alt+Right step
    // through the first three pages.
    focusFirstFieldOnPage(PageControl1, {QStringLiteral("NAZEV2"), QStringLiteral("TELEFON"),
                                         QStringLiteral("UCET")});
    // Each step gets one window-wide action. From page 0, Alt+Left does nothing, and from page 2,
    // Alt+Right does nothing. From page 3, Alt+Left still reaches page 2, because only the target
    // index is checked against 0..2.
    for (const auto& [key, step] : {std::pair{Qt::Key_Left, -1}, std::pair{Qt::Key_Right, 1}}) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(Qt::ALT | key));
        a->setShortcutContext(Qt::WindowShortcut);
        // The step is copied into the lambda as `by`, so each action keeps its own -1 or +1 after
        // the loop ends.
        connect(a, &QAction::triggered, this, [this, by = step] {
            const int page = PageControl1->currentIndex() + by;
            if (page >= 0 && page < 3) PageControl1->setCurrentIndex(page);
        });
        addAction(a);
    }
    // The fields with a manual topic: Shift+F1 there or the picture beside opens it.
    const std::pair<const char*, const char*> topics[] = {
        {"ZPRAVA", "MM Adresář a zpráva"},
        {"CENOVA_HLADINA", "MM cenová hladina a její koeficient"},
        {"KOEFICIENT_CENOVE_HLADINY", "MM cenová hladina a její koeficient"},
        {"ID_FAKTURACNI_ADRESY", "MM Doklady - fakturační a dodací adresa"},
        {"PREFIX_DODAVATELE", "MM Jak na dodavatelské kódy"},
    };
    for (const auto& [field, topic] : topics)
        helpTopic(QString::fromLatin1(field), QString::fromUtf8(topic));
    // Each pair ties an F2 on a bank-code edit to the bank-name edit that the choice also fills.
    bankCodeF2(QStringLiteral("KOD_BANKY"), QStringLiteral("BANKA"));
    bankCodeF2(QStringLiteral("KOD_BANKY2"), QStringLiteral("BANKA2"));
    // Without a test hook, the user list is opened starting at the logged-in user's name, or at an
    // empty name when there is no user object. Cancelling the list leaves "REFERENT" unchanged.
    onF2(QStringLiteral("REFERENT"), [this] {
        const QString chosen =
            pickUser ? pickUser() : pickUserName(Obj_user ? Obj_user->Jmeno : QString());
        if (!chosen.isEmpty()) setValue(QStringLiteral("REFERENT"), chosen);
    });
}

// F2 in the `code` edit opens the KOD_BANKY list positioned at the code currently typed, and the
// list writes its result into `chosen`. With no hook and no DM1, `chosen` stays empty and nothing
// changes. Otherwise FirmRules::splitBankChoice splits the choice, and its two parts go into
// `code` and `bank`.
void TZaznam_adresar::bankCodeF2(const QString& code, const QString& bank) {
    onF2(code, [this, code, bank] {
        QString chosen;
        if (pickBankCode)
            chosen = pickBankCode();
        else if (DM1)
            ModuleOpener::VyberZCiselniku(
                DM1->Database_system, DM1->IBTransaction1, QStringLiteral("KOD_BANKY"), value(code),
                QStringLiteral("hodnota"), QStringLiteral("hodnota"), chosen);
        if (chosen.isEmpty()) return;
        const auto [bankCode, bankName] = FirmRules::splitBankChoice(chosen);
        setValue(code, bankCode);
        setValue(bank, bankName);
    });
}

// The base call shows the row and focuses the first field that can be typed into. Only after that
// is STRED given the cost centre, the first page selected and the focus moved to ID. Because STRED
// is set after the row is shown, a cost centre that differs from the row's value counts as a
// changed control.
void TZaznam_adresar::FormShow() {
    TZaznamPolozky::FormShow();
    setValue(QStringLiteral("STRED"), costCentre_);
    PageControl1->setCurrentIndex(0);
    if (QLineEdit* id = edit(QStringLiteral("ID"))) id->setFocus();
}

// The lookup happens only when the town is still blank and the system database is connected; a
// town the user typed is never overwritten. A blank postal code, or a code with no row in PSC,
// leaves the town empty.
void TZaznam_adresar::PSCExit() {
    if (!value(QStringLiteral("MESTO")).trimmed().isEmpty() || !DM1 ||
        !DM1->Database_system.isConnected())
        return;
    const QString psc = value(QStringLiteral("PSC")).trimmed();
    if (psc.isEmpty()) return;
    DM1->IBTransaction1.ensureStarted();
    db::Query q(DM1->Database_system, DM1->IBTransaction1);
    // When one postal code has several towns, the row with the lowest ID decides.
    q.setSql(QStringLiteral("select first 1 MESTO from PSC where PSC = :PSC order by ID"));
    q.setParam(QStringLiteral("PSC"), psc);
    q.execute();
    if (q.next()) setValue(QStringLiteral("MESTO"), q.value(0).trimmed());
}

// Account 1 uses UCET and KOD_BANKY, and any other number uses UCET2 and KOD_BANKY2. The values
// are read from the controls, so numbers typed but not yet saved are the ones passed. Without a
// dataset nothing happens.
void TZaznam_adresar::NastavUDokladu(int account) {
    if (!dataset()) return;
    const QString suffix = account == 1 ? QString() : QStringLiteral("2");
    AdresarChanges changes(dataset()->database(), dataset()->transaction(),
                           DialogService::instance());
    changes.UpdateDokladyAccount(costCentre_, value(QStringLiteral("ID")),
                                 value(QStringLiteral("UCET") + suffix),
                                 value(QStringLiteral("KOD_BANKY") + suffix));
}
