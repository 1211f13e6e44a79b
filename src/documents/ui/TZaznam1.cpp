/*
 * Runs the record window for a document header: a top row with the kind, number and subtype plus
 * the lines, recount and rate buttons, and four tab pages of fields that fields_ binds to the
 * columns of the current dataset row. Most handlers follow the same order: fields_.store() pushes
 * typed values into the row, a logic_ call runs inside guarded() so database and other exceptions
 * become error dialogs, and reload() shows what the logic wrote. FormShow must hand the dataset to
 * logic_ and fields_ before fields_.load(). before_ and after_ hold the preset texts that the two
 * combos list. The static hooks linesWindow and repriceLines stay empty until assigned, and
 * callers test them before use.
 */
#include "documents/ui/TZaznam1.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/login/SazbyDPH.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "documents/PresetTextFiles.h"
#include "documents/lines/ui/TDSpecifikace.h"
#include "documents/ui/TDZmenyCastek.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/FieldLabels.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/mainwindow/LookupServices.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/help/ui/HelpTopics.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

// Caption and stored value pairs for the TYP_DPH combo. The first entry stores an empty value, and
// offerTotals reads an empty TYP_DPH as the signal to lock the amount to pay in the totals dialog.
const QList<QPair<QString, QString>> kVatTypes = {
    {QStringLiteral("běžná sazba DPH"), QString()},
    {QStringLiteral("přenesená §92e (kod 4)"), QStringLiteral("92e")},
};

// Items for the SAZBY_DPH combo. The first item shows "dle DUZP" and stores "-". Each list after
// it is shown and stored as the same text, so "0;5;19" appears and is written as "0;5;19".
QList<QPair<QString, QString>> rateLists() {
    QList<QPair<QString, QString>> items{{QStringLiteral("dle DUZP"), QStringLiteral("-")}};
    for (const char* list : {"0;5;19", "0;5;22", "0;9;19", "0;9;20", "0;10;20"})
        items << qMakePair(QString::fromLatin1(list), QString::fromLatin1(list));
    return items;
}

}  // namespace

// A function-local static, so one hook is shared by every TZaznam1. It is empty by default, and
// BSpecifikaceClick calls it only when it is set, passing whether the document is closed.
std::function<void(TZaznam1&, bool)>& TZaznam1::linesWindow() {
    static std::function<void(TZaznam1&, bool)> hook;
    return hook;
}

// A shared hook that reprices a document's lines. When it is empty, FormShow disables bt_kurz and
// bt_kurzClick returns at once.
std::function<void(TZaznam1&, const QString&, const QString&, Decimal)>& TZaznam1::repriceLines() {
    static std::function<void(TZaznam1&, const QString&, const QString&, Decimal)> hook;
    return hook;
}

// logic_ and dialogs_ both use DialogService::instance(), so errors from the logic and from this
// window go to the same service.
TZaznam1::TZaznam1(DocumentHeaderLogic::Env env, QWidget* parent)
    : TZaznam0(parent),
      logic_(std::move(env), DialogService::instance()),
      dialogs_(DialogService::instance()) {
    setObjectName(QStringLiteral("Zaznam1"));
    // The default askChanges shows TDZmenyCastek modally, passes lock into ZamknoutCelkem, and
    // returns the confirmed totals, or nothing when the user cancels.
    askChanges = [this](const DocumentTotals& stored, const DocumentTotals& computed, bool lock) {
        TDZmenyCastek dialog(stored, computed, dialogs_, this);
        dialog.ZamknoutCelkem = lock;
        return dialog.ask();
    };
    // Must run before the help loop below, because findChild only finds widgets that already
    // exist. A field name with no widget is skipped and gets no topic.
    buildPages();
    // The manual's topics: Shift+F1 in the field or the picture beside it.
    for (const auto& [field, topic] :
         {std::pair{"FIRMA_ID", "MM Adresář a zpráva"},
          std::pair{"ZAKAZKA", "MM Jak na zakázkovou evidenci"},
          std::pair{"TEXT_PRED", "MM Doklady a jejich texty"},
          std::pair{"Button7", "MM Doklady a speciální poznámky ke zboží"},
          std::pair{"DOBROPIS_DOKLAD", "MM Jak na dobropisy"},
          std::pair{"FAKT_FIRMA_ID", "MM Doklady - fakturační a dodací adresa"}})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(field)))
            HelpTopics::attach(w, QString::fromUtf8(topic));
}

TZaznam1::~TZaznam1() {
    // The pages go after this window's own members: no page change may reach them.
    disconnect(PageControl1, nullptr, this, nullptr);
}

// Returns null when the field has no bound control or its control is not a QLineEdit. Callers that
// dereference the result rely on the page builders having created that field.
QLineEdit* TZaznam1::edit(const QString& field) const {
    return qobject_cast<QLineEdit*>(fields_.control(field));
}

QPlainTextEdit* TZaznam1::memo(const QString& field) const {
    return qobject_cast<QPlainTextEdit*>(fields_.control(field));
}

// Preset texts are kept per firm and year, taken from Akt_program.
QString TZaznam1::presetFolder() const {
    return PresetTextFolder(Akt_program.firma, Akt_program.rok);
}

namespace {

// A read-only edit also loses focus, so Tab skips it, and it turns grey. Making it editable clears
// the whole style sheet, which also removes any colour set elsewhere.
void setAmountLook(QLineEdit* e, bool readOnly) {
    e->setReadOnly(readOnly);
    e->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    e->setStyleSheet(readOnly ? QStringLiteral("background: #e0e0e0") : QString());
}

}  // namespace

// Adds a label and edit pair at (row, column) and (row, column + 1). Every kind except Shown::Text
// starts read-only with the amount look. The label gets FieldLabels::nameFor(field) as its name so
// code such as markUndelivered can find it later. The binding kind chooses amount, number or plain
// formatting. Every edit gets this window as its event filter, which makes F2, F3 and the ID key
// filter work on it.
QLineEdit* TZaznam1::addEdit(QGridLayout* grid, int row, int column, const QString& caption,
                             const QString& field, Shown shown) {
    const bool readOnly = shown != Shown::Text;
    auto* label = new QLabel(caption);
    grid->addWidget(label, row, column);
    auto* e = new QLineEdit;
    e->setObjectName(field);
    label->setObjectName(FieldLabels::nameFor(field));
    label->setBuddy(e);
    if (readOnly) {
        setAmountLook(e, true);
        // A document's amounts are read whole, not cut to a few digits.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("1 234 567,89 ")) +
                           12);
    }
    grid->addWidget(e, row, column + 1);
    if (shown == Shown::Amount)
        fields_.bindAmount(e, field);
    else if (shown == Shown::Number)
        fields_.bindNumber(e, field);
    else
        fields_.bind(e, field);
    // Without this filter, eventFilter would never see keys typed into this field.
    e->installEventFilter(this);
    return e;
}

// Does nothing when the field is missing or is not a line edit. This is how an amount created
// read-only by addEdit can be made editable.
void TZaznam1::setAmountReadOnly(const QString& field, bool readOnly) {
    if (QLineEdit* e = edit(field)) setAmountLook(e, readOnly);
}

// Inserts at position topGroups_ and then advances it, so groups keep the order of the calls.
// topRow_ only exists once basicPage has run, so this must be called after the constructor has
// built the pages.
void TZaznam1::addTopGroup(QWidget* group) { topRow_->insertWidget(topGroups_++, group); }

// Builds the kind, number and subtype row with its three buttons, then the four-page tab widget,
// then the window-wide shortcuts.
void TZaznam1::buildPages() {
    auto* layout = new QVBoxLayout(body());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Doklad")));
    auto* kind = new QLineEdit;
    kind->setObjectName(QStringLiteral("Doklad_typ"));
    kind->setReadOnly(true);
    auto* number = new QLineEdit;
    number->setObjectName(QStringLiteral("Cislo_dokladu"));
    number->setReadOnly(true);
    fields_.bind(kind, QStringLiteral("DOKLAD_TYP"));
    fields_.bind(number, QStringLiteral("CISLO_DOKLADU"));
    top->addWidget(kind);
    top->addWidget(new QLabel(QStringLiteral("-")));
    top->addWidget(number);
    top->addWidget(new QLabel(QStringLiteral("Typ")));
    auto* subtype = new QLineEdit;
    subtype->setObjectName(QStringLiteral("typ_dokladu"));
    fields_.bind(subtype, QStringLiteral("TYP_DOKLADU"));
    top->addWidget(subtype);
    auto* lines = new QPushButton(QStringLiteral("&Specifikace (F9)"));
    lines->setObjectName(QStringLiteral("BSpecifikace"));
    BT_prepocet = new QPushButton(QStringLiteral("Přepočet (F11)"));
    BT_prepocet->setObjectName(QStringLiteral("BT_prepocet"));
    bt_kurz = new QPushButton(QStringLiteral("Kurz"));
    bt_kurz->setObjectName(QStringLiteral("bt_kurz"));
    for (QPushButton* b : {lines, BT_prepocet, bt_kurz}) top->addWidget(b);
    layout->addLayout(top);
    connect(lines, &QPushButton::clicked, this, [this] { BSpecifikaceClick(); });
    connect(BT_prepocet, &QPushButton::clicked, this, [this] { PrepocetExecute(); });
    connect(bt_kurz, &QPushButton::clicked, this, [this] { bt_kurzClick(); });

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(basicPage(), QStringLiteral("Základní informace"));
    PageControl1->addTab(textsPage(), QStringLiteral("Texty"));
    PageControl1->addTab(appendixPage(), QStringLiteral("Dodatky"));
    PageControl1->addTab(billingPage(), QStringLiteral("Fakturační adresa"));
    // Page 2 refreshes the undelivered highlight each time it is shown. Each page then focuses its
    // first field. Page 1 has no entry in firstField, so its preset combo takes focus instead. The
    // range check keeps the index inside the four-entry table.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 2) markUndelivered();
        static const char* const firstField[] = {"FIRMA_ID", nullptr, "UCTO_PREDKONTACE",
                                                 "FAKT_FIRMA_ID"};
        if (page == 1)
            ComboBox2->setFocus();
        else if (page >= 0 && page < 4 && firstField[page])
            edit(QString::fromLatin1(firstField[page]))->setFocus();
    });
    layout->addWidget(PageControl1);

    // Each shortcut is a QAction added to the dialog with WindowShortcut context, so the key works
    // while any child widget has focus.
    const auto shortcut = [this](const QKeySequence& key, std::function<void()> handler) {
        auto* a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, std::move(handler));
        QDialog::addAction(a);
    };
    shortcut(QKeySequence(Qt::Key_F9), [this] { BSpecifikaceClick(); });
    shortcut(QKeySequence(Qt::Key_F11), [this] { PrepocetExecute(); });
    // Steps by one page and stops at the ends instead of wrapping. Alt+Left on the first page does
    // nothing.
    const auto page = [this](int step) {
        const int to = PageControl1->currentIndex() + step;
        if (to >= 0 && to < PageControl1->count()) PageControl1->setCurrentIndex(to);
    };
    for (const QKeySequence& k : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_F5)})
        shortcut(k, [page] { page(-1); });
    for (const QKeySequence& k : {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_F6)})
        shortcut(k, [page] { page(1); });
}

// The first page: the finance amounts, the VAT type combo, the row that holds the kind's extra
// groups, and the partner group.
QWidget* TZaznam1::basicPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* finance = new QGroupBox(QStringLiteral("  Finance  - doklad  "));
    auto* fg = new QGridLayout(finance);
    const std::pair<const char*, const char*> amounts[] = {
        {"Bez DPH", "ZAKL0"},           {"Snížená s", "ZAKL5"},
        {"Základní s.", "ZAKL22"},      {"DPH - SS", "DPH5"},
        {"DPH - ZS", "DPH22"},          {"Celkem bez DPH", "CELKEM_BEZ_DPH"},
        {"Zaokrouhl.", "ZAOKROUHLENI"}, {"Celkem k úhradě", "CELKEMKC"},
        {"celkem DPH", "CELKEM_DPH"}};
    int i = 0;
    // Three label and edit pairs per row: row i / 3, column (i % 3) * 2. For example, i = 7
    // ("Celkem k úhradě") goes to row 2, with its label in column 2 and its edit in column 3.
    for (const auto& [caption, field] : amounts) {
        addEdit(fg, i / 3, (i % 3) * 2, QString::fromUtf8(caption), QString::fromLatin1(field),
                Shown::Amount);
        ++i;
    }
    // Row 3 follows the three rows of the nine amounts. The combo spans columns 1 to 3.
    fg->addWidget(new QLabel(QStringLiteral("Typ sazby DPH")), 3, 0);
    auto* vatType = new QComboBox;
    vatType->setObjectName(QStringLiteral("RxDBComboBox2"));
    fields_.bind(vatType, QStringLiteral("TYP_DPH"), kVatTypes);
    fg->addWidget(vatType, 3, 1, 1, 3);
    // The kind's own groups (dates, payments, stock) stand beside the finance group, so the
    // window fits a 1366x768 screen.
    topRow_ = new QHBoxLayout;
    topRow_->addWidget(finance);
    layout->addLayout(topRow_);

    auto* partner = new QGroupBox(QStringLiteral("  Firma  (dodací adresa a údaje) "));
    auto* pg = new QGridLayout(partner);
    const std::pair<const char*, const char*> columns[] = {
        {"ID", "FIRMA_ID"},
        {"Název", "NAZEV"},
        {"Název 2", "NAZEV2"},
        {"Ulice", "ULICE"},
        {"PSČ", "PSC"},
        {"Město", "MESTO"},
        {"Stát", "STAT"},
        {"IČO", "ICO"},
        {"DIČ", "DIC"},
        {"Účet", "UCET"},
        {"Banka", "BANKA"},
        {"IBAN", "IBAN"},
        {"KS", "KS"},
        {"SS", "SS"},
        {"Doklad (VS)", "VS"},
        {"Příjemce", "PRIJEM"},
        {"K rukám", "K_RUKAM"},
        {"Kontakt pro vymáhání", "KONTAKT_VYMAHANI"},
        {"Způsob platby", "ZPUSOB_PLATBY"},
        {"Doprava", "DOPRAVA"}};
    // Twenty partner fields at three per row fill rows 0 to 6. After the loop i is 20, so the hint
    // goes to row 20 / 3 + 1 = 7, below the last row.
    i = 0;
    for (const auto& [caption, field] : columns) {
        addEdit(pg, i / 3, (i % 3) * 2, QString::fromUtf8(caption), QString::fromLatin1(field));
        ++i;
    }
    pg->addWidget(new QLabel(QStringLiteral("(F2=adresář, F3=zpráva z adresáře)")), i / 3 + 1, 0, 1,
                  6);
    // Leaving the ID field runs the partner lookup, which fills the partner's data only while the
    // name is still empty.
    connect(edit(QStringLiteral("FIRMA_ID")), &QLineEdit::editingFinished, this,
            [this] { DBEdit3Exit(); });
    layout->addWidget(partner);
    return page;
}

// The texts page: the text before the lines, the text after them, and the internal notes, plus the
// button that appends price-list notes.
QWidget* TZaznam1::textsPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // combo is an out parameter that sets the ComboBox2 or ComboBox1 member; a null pointer leaves
    // out the combo and its clear button. beforeLines chooses the object names and the side that
    // presets and the context menu act on.
    const auto memoBlock = [&](const QString& caption, const QString& field, QComboBox** combo,
                               bool beforeLines) {
        layout->addWidget(new QLabel(caption));
        auto* row = new QHBoxLayout;
        auto* m = new QPlainTextEdit;
        m->setObjectName(field);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->installEventFilter(this);
        fields_.bind(m, field);
        row->addWidget(m, 1);
        auto* side = new QVBoxLayout;
        if (combo) {
            *combo = new QComboBox;
            (*combo)->setObjectName(beforeLines ? QStringLiteral("ComboBox2")
                                                : QStringLiteral("ComboBox1"));
            side->addWidget(*combo);
            connect(*combo, &QComboBox::activated, this,
                    [this, beforeLines](int index) { presetChosen(beforeLines, index); });
            auto* clear = new QPushButton(QStringLiteral("Smazat"));
            clear->setObjectName(beforeLines ? QStringLiteral("Button5")
                                             : QStringLiteral("Button6"));
            // Clearing the text after the lines enables Button7 again, so price-list notes can be
            // appended a second time. The lambda reads Button7 only when clicked, after this
            // function has created it.
            connect(clear, &QPushButton::clicked, this, [this, m, beforeLines] {
                m->clear();
                if (!beforeLines) Button7->setEnabled(true);
            });
            side->addWidget(clear);
        }
        side->addStretch();
        row->addLayout(side);
        layout->addLayout(row);
        m->setContextMenuPolicy(Qt::CustomContextMenu);
        // Each memo, the internal notes included, gets this menu. Because the notes pass
        // beforeLines = false, their menu acts on the preset for the text after the lines.
        connect(m, &QWidget::customContextMenuRequested, this, [this, m, beforeLines](QPoint at) {
            QMenu menu;
            menu.addAction(QStringLiteral("Uložit jako přednastavný text pro toto středisko"), this,
                           [this, beforeLines] { savePresetText(beforeLines, true); });
            menu.addAction(QStringLiteral("Uložit jako přednastavený text pro všechna střediska"),
                           this, [this, beforeLines] { savePresetText(beforeLines, false); });
            menu.addAction(QStringLiteral("Vymazat střediskový text"), this,
                           [this, beforeLines] { removePresetText(beforeLines); });
            menu.exec(m->mapToGlobal(at));
        });
        return m;
    };
    memoBlock(QStringLiteral("Text zobrazovaný před specifikací (např. Fakturujeme Vám...)"),
              QStringLiteral("TEXT_PRED"), &ComboBox2, true);
    memoBlock(QStringLiteral("Text zobrazovaný za specifikací (např. smluvní podmínky)"),
              QStringLiteral("POZNAMKA"), &ComboBox1, false);
    // Passing nullptr gives the notes no preset combo and no clear button.
    memoBlock(QStringLiteral("Interní poznámky"), QStringLiteral("INTERNI_POZNAMKA"), nullptr,
              false);
    Button7 = new QPushButton(QStringLiteral("Přidat Ceník.Pozn"));
    Button7->setObjectName(QStringLiteral("Button7"));
    Button7->installEventFilter(this);
    Button7->setToolTip(QStringLiteral(
        "Na konec textu za specifikací se přidají produktové poznámky položek z ceníku\n"
        "pod jejich ID.\nPožadovaný text patří do ceníku jako dokladová poznámka položky."));
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    layout->addWidget(Button7);
    return page;
}

// The appendix page: the posting and reference fields, the VAT rate lists, the currency rate, the
// stock statistics and the own-account group.
QWidget* TZaznam1::appendixPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const std::pair<const char*, const char*> columns[] = {
        {"Předkontace účto", "UCTO_PREDKONTACE"},
        {"Návazný doklad", "DOKLAD"},
        {"Popis", "POPIS"},
        {"Dobropis k dokladu ... ", "DOBROPIS_DOKLAD"},
        {"Zakázka", "ZAKAZKA"},
        {"Číslo cizí objednávky ", "OBJEDNAVKA_VASE"},
        {"Slovní označení dokladu", "OZNACENI_DOKLADU"}};
    int row = 0;
    for (const auto& [caption, field] : columns)
        addEdit(grid, row++, 0, QString::fromUtf8(caption), QString::fromLatin1(field));
    // Made read-only without the grey look. For VYSTAVIL, keyF2 is the way to change it.
    addEdit(grid, row++, 0, QStringLiteral("Vystavil"), QStringLiteral("VYSTAVIL"))
        ->setReadOnly(true);
    addEdit(grid, row++, 0, QStringLiteral("Časové razítko"), QStringLiteral("TIMESTAMP"))
        ->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Sazby DPH")), row, 0);
    auto* rates = new QComboBox;
    rates->setObjectName(QStringLiteral("RxDBComboBox1"));
    fields_.bind(rates, QStringLiteral("SAZBY_DPH"), rateLists());
    grid->addWidget(rates, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kurz pro faktury v Cizí Měně")), row, 0);
    auto* rate = new QLineEdit;
    rate->setObjectName(QStringLiteral("EURO_KURS"));
    // A number binding on a plain edit, so the rate stays editable. addEdit would have made it
    // read-only.
    fields_.bindNumber(rate, QStringLiteral("EURO_KURS"));
    grid->addWidget(rate, row++, 1);

    auto* stats = new QGroupBox(QStringLiteral(" Statistika druhu skladových pohybů "));
    auto* sg = new QGridLayout(stats);
    // The document's own amounts on the left, its stock document's on the right.
    sg->addWidget(new QLabel(QStringLiteral("Na tomto dokladu je:")), 0, 0, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("Na skladovém dokladu ")), 0, 2, 1, 2);
    const std::pair<const char*, const char*> statistics[] = {
        {"Zboží", "DOKLAD_ZBOZI"},       {"Zboží", "SKLAD_ZBOZI"},
        {"Služby", "DOKLAD_SLUZBY"},     {"Skladové ceny", "SKLAD_ZBOZI0"},
        {"ZISK v Kč", "MARZE_KC_ZBOZI"}, {"Marže v % (zboží)", "MARZE_PROC_ZBOZI"},
        {"Doprava", "DOKLAD_DOPRAVA"},   {"Poplatky", "DOKLAD_POPLATKY"},
        {"Ostatní", "DOKLAD_OSTATNI"},   {"Nedodáno ", "ROZDIL_DOKLAD_SKLAD"}};
    int i = 0;
    // Two pairs per row, starting at row 1 below the headings: i = 5 (MARZE_PROC_ZBOZI) goes to
    // row 3, columns 2 and 3. Every statistic is read-only, and only the margin percentage is
    // shown as a plain number.
    for (const auto& [caption, field] : statistics) {
        const QString name = QString::fromLatin1(field);
        addEdit(sg, i / 2 + 1, (i % 2) * 2, QString::fromUtf8(caption), name,
                name == u"MARZE_PROC_ZBOZI" ? Shown::Number : Shown::Amount);
        ++i;
    }
    // The statistics box spans every row used so far, in column 2, next to the fields.
    grid->addWidget(stats, 0, 2, row, 1);

    auto* own = new QGroupBox(QStringLiteral(" Náš účet "));
    auto* og = new QGridLayout(own);
    addEdit(og, 0, 0, QStringLiteral("Účet"), QStringLiteral("NAS_UCET"));
    addEdit(og, 0, 2, QStringLiteral("/"), QStringLiteral("NAS_KODBANKY"));
    addEdit(og, 1, 0, QStringLiteral("SS"), QStringLiteral("NAS_SS"));
    addEdit(og, 1, 2, QStringLiteral("IBAN"), QStringLiteral("NAS_IBAN"));
    addEdit(og, 2, 0, QStringLiteral("Banka"), QStringLiteral("NASE_BANKA"));
    addEdit(og, 2, 2, QStringLiteral("Měna"), QStringLiteral("MENA"));
    // Buttons 1 to 3 choose one of the own-account presets by number. The typed fields are stored
    // first so NastavNasUcet works on the current row, and reload shows the account it wrote.
    for (int n = 1; n <= 3; ++n) {
        auto* b = new QPushButton(QString::number(n));
        b->setObjectName(QStringLiteral("Button%1").arg(n));
        connect(b, &QPushButton::clicked, this, [this, n] {
            fields_.store();
            guarded([&] { logic_.NastavNasUcet(n); });
            reload();
        });
        og->addWidget(b, 3, n);
    }
    grid->addWidget(own, row, 0, 1, 3);
    return page;
}

// The billing address page, with a button that copies the delivery address and a lookup when the
// ID field is left.
QWidget* TZaznam1::billingPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const std::pair<const char*, const char*> columns[] = {{"ID", "FAKT_FIRMA_ID"},
                                                           {"Název", "FAKT_NAZEV"},
                                                           {"Ulice", "FAKT_ULICE"},
                                                           {"PSČ", "FAKT_PSC"},
                                                           {"Město", "FAKT_MESTO"}};
    int row = 0;
    for (const auto& [caption, field] : columns)
        addEdit(grid, row++, 0, QString::fromUtf8(caption), QString::fromLatin1(field));
    auto* same = new QPushButton(QStringLiteral("dtto jako dodací"));
    same->setObjectName(QStringLiteral("Button4"));
    connect(same, &QPushButton::clicked, this, [this] { Button4Click(); });
    grid->addWidget(same, row, 1);
    connect(edit(QStringLiteral("FAKT_FIRMA_ID")), &QLineEdit::editingFinished, this,
            [this] { DBEdit51Exit(); });
    return page;
}

// Returns true when the action finished. db::Error is caught first so its own message is shown.
// Any other std::exception shows its what() text. Exceptions of other types pass on to the caller.
bool TZaznam1::guarded(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    } catch (const std::exception& e) {
        dialogs_.error(QString::fromUtf8(e.what()));
    }
    return false;
}

void TZaznam1::reload() { fields_.reload(); }

// The field is red and bold when the absolute value of ROZDIL_DOKLAD_SKLAD exceeds
// Decimal::fromRaw(100'000), so a difference in either direction counts. Both style sheets keep
// the grey background, because setStyleSheet replaces the read-only look that setAmountLook gave
// it. With no dataset, the field is shown plain.
void TZaznam1::markUndelivered() {
    QLineEdit* e = edit(QStringLiteral("ROZDIL_DOKLAD_SKLAD"));
    const bool short_ =
        dataset() && dataset()->field(QStringLiteral("ROZDIL_DOKLAD_SKLAD")).toDecimal().abs() >
                         Decimal::fromRaw(100'000);
    e->setStyleSheet(short_ ? QStringLiteral("background: #e0e0e0; color: red; font-weight: bold")
                            : QStringLiteral("background: #e0e0e0"));
    if (auto* label = findChild<QLabel*>(FieldLabels::nameFor(QStringLiteral("ROZDIL_DOKLAD_SKLAD"))))
        label->setStyleSheet(short_ ? QStringLiteral("color: red; font-weight: bold") : QString());
}

// The header has to reach logic_ and fields_ before anything reads it. Without a dataset the
// window stays empty. If preparing, filling the presets or reading the preset files fails, the
// error is shown, and the fields are still loaded and the buttons still set.
void TZaznam1::FormShow() {
    TZaznam0::FormShow();
    logic_.setHeader(dataset());
    fields_.setDataset(dataset());
    if (!dataset()) return;
    if (const DocumentKind* kind = FindDocumentKind(logic_.kind()))
        setWindowTitle(QStringLiteral("Záznam databáze ") + kind->title);
    guarded([&] {
        logic_.prepareShow();
        fillPresets();
        logic_.fillPresetFiles(presetFolder());
    });
    fields_.load();
    BT_prepocet->setEnabled(!logic_.closed());
    // Recounting needs an open document. Repricing also needs the repriceLines hook.
    bt_kurz->setEnabled(!logic_.closed() && bool(repriceLines()));
    Button7->setEnabled(true);
    PageControl1->setCurrentIndex(0);
    edit(QStringLiteral("FIRMA_ID"))->setFocus();
}

// Index 0 of each combo is a placeholder, so combo item k + 1 stands for text k. presetChosen
// relies on that offset.
void TZaznam1::fillPresets() {
    before_ = logic_.presetTexts(true);
    after_ = logic_.presetTexts(false);
    for (auto [combo, texts] : {std::pair{ComboBox2, &before_}, std::pair{ComboBox1, &after_}}) {
        combo->clear();
        combo->addItem(QStringLiteral("--- zvolte text ---"));
        for (const auto& t : *texts) combo->addItem(t.popis);
    }
}

// For example, index 1 appends before_.at(0). Index 0, the placeholder, and any index past the
// list are ignored. The chosen text is appended to the memo, never replacing it, and
// fields_.store(m) writes the memo into the row at once.
void TZaznam1::presetChosen(bool beforeLines, int index) {
    const auto& texts = beforeLines ? before_ : after_;
    if (index < 1 || index > texts.size()) return;
    QPlainTextEdit* m =
        memo(beforeLines ? QStringLiteral("TEXT_PRED") : QStringLiteral("POZNAMKA"));
    m->setPlainText(
        DocumentHeaderLogic::appendLines(m->toPlainText(), texts.at(index - 1).poznamka));
    fields_.store(m);
}

// perCentre saves the text for the current centre (Akt_program.stred) only; false saves it for all
// centres. An empty error string means the save succeeded.
void TZaznam1::savePresetText(bool beforeLines, bool perCentre) {
    fields_.store();
    // The popup of both memos after the lines saves the text after the lines.
    const QString text =
        memo(beforeLines ? QStringLiteral("TEXT_PRED") : QStringLiteral("POZNAMKA"))->toPlainText();
    const PresetTextFiles files(presetFolder(), logic_.kind(), Akt_program.stred);
    const QString error =
        files.save(beforeLines ? PresetTextFiles::Before : PresetTextFiles::After, perCentre, text);
    if (!error.isEmpty()) dialogs_.error(error);
}

// Removes only the current centre's preset for that side.
void TZaznam1::removePresetText(bool beforeLines) {
    PresetTextFiles(presetFolder(), logic_.kind(), Akt_program.stred)
        .removeCentre(beforeLines ? PresetTextFiles::Before : PresetTextFiles::After);
}

// True only while the row is in Edit or Insert state, which is when lookups may write into it.
bool TZaznam1::editingRow() const {
    return dataset() && (dataset()->state() == db::DatasetState::Edit ||
                         dataset()->state() == db::DatasetState::Insert);
}

// True when the dataset's transaction holds writes that are still waiting for the save.
bool TZaznam1::holdsChanges() const {
    return dataset() && dataset()->transaction().hasHeldWrites();
}

// Runs only while the row is being edited and NAZEV is still empty, so a partner already filled in
// is never overwritten. The typed ID is stored first so the lookup reads it. The focus moves to VS
// only when a partner was found.
void TZaznam1::DBEdit3Exit() {
    if (!editingRow() || !edit(QStringLiteral("NAZEV"))->text().isEmpty()) return;
    const QString id = edit(QStringLiteral("FIRMA_ID"))->text().trimmed();
    if (id.isEmpty()) return;
    fields_.store();
    bool found = false;
    guarded([&] { found = logic_.partnerLookup(id); });
    reload();
    if (found) edit(QStringLiteral("VS"))->setFocus();
}

// The billing version of DBEdit3Exit. It fills the billing address only while FAKT_NAZEV is empty,
// and leaves the focus where it is.
void TZaznam1::DBEdit51Exit() {
    if (!editingRow() || !edit(QStringLiteral("FAKT_NAZEV"))->text().isEmpty()) return;
    const QString id = edit(QStringLiteral("FAKT_FIRMA_ID"))->text().trimmed();
    if (id.isEmpty()) return;
    fields_.store();
    guarded([&] { logic_.billingLookup(id); });
    reload();
}

void TZaznam1::Button4Click() {
    fields_.store();
    guarded([&] { logic_.billingLikeDelivery(); });
    reload();
}

// When the lookup fails or finds no notes, nothing is appended and the button stays enabled. After
// a successful append the button is disabled until the text after the lines is cleared.
void TZaznam1::Button7Click() {
    fields_.store();
    QString notes;
    if (!guarded([&] { notes = logic_.priceListNotes(); }) || notes.isEmpty()) return;
    QPlainTextEdit* m = memo(QStringLiteral("POZNAMKA"));
    m->setPlainText(DocumentHeaderLogic::appendLines(m->toPlainText(), notes));
    fields_.store(m);
    Button7->setEnabled(false);
}

// Writes only while Provadet_log is set. The step names let a log show how far BSpecifikaceClick
// got.
void TZaznam1::logLines(const char* step) {
    if (Provadet_log)
        MainWindowLink::instance().addLog(QStringLiteral("TZaznam1.BSpecifikaceClick ") +
                                          QLatin1String(step));
}

// In order: store the typed fields, set the VAT rates from SAZBY_DPH and DATUM_DPH, load the
// partner's line parameters into the shared lineParams, open the lines window, clear the prefix,
// and offer any changed totals. A failure in one guarded step does not stop the later steps.
void TZaznam1::BSpecifikaceClick() {
    if (!dataset()) return;
    logLines("START");
    fields_.store();
    guarded([&] {
        NastavSazbyDPHDokladu(logic_.header()->field(QStringLiteral("SAZBY_DPH")).trimmed(),
                              logic_.header()->field(QStringLiteral("DATUM_DPH")).toDate());
    });
    logLines("POINT2");
    // New lines take the partner's price level, coefficient and supplier prefix.
    ModuleOpening::LineParams& params = TDSpecifikace::lineParams();
    guarded([&] { logic_.partnerLineParams(params); });
    logLines("POINT3");
    if (linesWindow()) linesWindow()(*this, logic_.closed());
    logLines("POINT4");
    // lineParams is shared, so the prefix is cleared here. Otherwise the next document would open
    // its lines with this partner's prefix.
    params.prefix.clear();
    guarded([&] {
        if (auto offered = logic_.afterLines()) {
            // The amounts go into the header row; the edit's unit of work stores them with it.
            if (auto confirmed = askChanges(logic_.storedTotals(), *offered, false))
                logic_.writeTotals(*confirmed);
        }
    });
    logLines("POINT5");
    reload();
}

// The F11 key and the Přepočet button both only offer the recounted totals.
void TZaznam1::PrepocetExecute() { offerTotals(); }

// Returns true only when the user confirmed the totals and writeTotals finished without throwing.
// A missing dataset, a closed document, a cancel or an error all give false. lock is true when
// TYP_DPH is empty, which is the first entry of kVatTypes.
bool TZaznam1::offerTotals() {
    if (!dataset() || logic_.closed()) return false;
    fields_.store();
    bool taken = false;
    guarded([&] {
        const DocumentTotals computed = logic_.computeTotals();
        const bool lock = logic_.header()->field(QStringLiteral("TYP_DPH")).trimmed().isEmpty();
        if (auto confirmed = askChanges(logic_.storedTotals(), computed, lock)) {
            logic_.writeTotals(*confirmed);
            taken = true;
        }
    });
    reload();
    return taken;
}

// Asks for a rate and reprices the lines with it through the hook, then offers the totals that
// result.
void TZaznam1::bt_kurzClick() {
    if (!dataset() || !repriceLines()) return;
    const auto typed =
        AskTextInput(this, QStringLiteral("Přepočet specifikace dokladu"),
                     QStringLiteral("Vložte kurz (např. 1,05)"), QStringLiteral("1,00"));
    if (!typed) return;
    QString text = *typed;
    // Both separators are accepted: "1.05" becomes "1,05" before parsing.
    text.replace(u'.', u',');
    const auto rate = Decimal::parse(text.trimmed());
    if (!rate) {
        dialogs_.error(QStringLiteral("'%1' není platné číslo.").arg(text));
        return;
    }
    // A rate of zero or below is refused before any line is touched.
    if (*rate <= Decimal()) {
        dialogs_.warning(QStringLiteral("Kurz musí být větší než 0."));
        return;
    }
    if (!guarded([&] { repriceLines()(*this, logic_.kind(), logic_.number(), *rate); })) return;
    // The repricing is held for the save; amounts the user does not take leave the lines
    // as they were.
    if (!offerTotals()) dataset()->transaction().dropLastHeldWrite();
}

// True when no bound field holds an invalid number, or when NumberInput::refuse returns false for
// the one that does.
bool TZaznam1::numbersValid() {
    QLineEdit* bad = fields_.invalidNumber();
    // Saved with the amount it had, the typed one would be lost without a word.
    return !bad || !NumberInput::refuse(bad, dialogs_);
}

// Without a dataset the window just closes. Dates and numbers are checked before anything is
// stored. The window closes only when logic_.save() succeeds and the optional saveWork hook, if
// set, also succeeds.
void TZaznam1::bt_okClick() {
    if (!dataset()) {
        accept();
        return;
    }
    if (!datesValid() || !numbersValid()) return;
    fields_.store();
    if (logic_.save() && (!saveWork || saveWork())) accept();
}

// ID fields filter their keys on KeyPress. F2 and F3 are handled on KeyRelease. Anything not
// handled here goes to TZaznam0.
bool TZaznam1::eventFilter(QObject* watched, QEvent* event) {
    static const QStringList idFields{
        QStringLiteral("FIRMA_ID"), QStringLiteral("UCTO_PREDKONTACE"), QStringLiteral("ZAKAZKA")};
    if (event->type() == QEvent::KeyPress && idFields.contains(watched->objectName())) {
        // Identifier fields take only what an ID may hold, in capitals.
        auto* key = static_cast<QKeyEvent*>(event);
        auto* e = static_cast<QLineEdit*>(watched);
        // Only single printable characters are filtered, so navigation and editing keys pass. When
        // IdKeyFilter keeps the character unchanged, the key goes on as normal. When it returns
        // another character, that one is inserted instead. A null result drops the key. In both of
        // the last two cases the event is consumed.
        if (key->text().size() == 1 && key->text().at(0).isPrint()) {
            const QChar typed = key->text().at(0);
            const QChar kept = IdKeyFilter(typed);
            if (kept != typed) {
                if (!kept.isNull()) e->insert(QString(kept));
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* e = qobject_cast<QLineEdit*>(watched);
        // F2 on any line edit opens the picker that keyF2 chooses for that field.
        if (e && key->key() == Qt::Key_F2) {
            keyF2(e);
            return true;
        }
        // F3 shows the address book message only for FIRMA_ID, using the ID typed in it.
        if (e && key->key() == Qt::Key_F3 && e->objectName() == QLatin1String("FIRMA_ID")) {
            guarded([&] {
                LookupServices::ZobrazZpravuAdresare(
                    logic_.header()->database(), logic_.header()->transaction(), Akt_program.stred,
                    e->text().trimmed(), dialogs_);
            });
            return true;
        }
    }
    return TZaznam0::eventFilter(watched, event);
}

// Chooses a picker by the field's object name, upper-cased. The address picks return early through
// the partner or billing lookup. Every other pick is written into the edit and stored at the end,
// and an empty pick changes nothing. Without a ModuleOpener::program(), the pickers that need it
// are skipped.
void TZaznam1::keyF2(QLineEdit* e) {
    ModuleOpener* opener = ModuleOpener::program();
    const QString name = e->objectName().toUpper();
    QString picked;
    if ((name == QLatin1String("FIRMA_ID") || name == QLatin1String("FAKT_FIRMA_ID")) && opener) {
        const QString nameField = name == QLatin1String("FIRMA_ID") ? QStringLiteral("NAZEV")
                                                                    : QStringLiteral("FAKT_NAZEV");
        picked = opener->VyberAdresu();
        // The picked address is used only while the matching name field is empty, which matches
        // the rule of the lookups that follow.
        if (picked.isEmpty() || !edit(nameField)->text().isEmpty()) return;
        e->setText(picked);
        fields_.store(e);
        name == QLatin1String("FIRMA_ID") ? DBEdit3Exit() : DBEdit51Exit();
        return;
    }
    if (name == QLatin1String("ZAKAZKA") && opener) picked = opener->VyberZakazku();
    // Each entry pairs a field with the two strings passed to VyberZCiselniku. The value it leaves
    // in picked is written into the field below. These picks run in a transaction of the system
    // database, not the document's.
    const std::pair<const char*, std::pair<const char*, const char*>> codeLists[] = {
        {"ZPUSOB_PLATBY", {"ZP_UHRADA", "Převodem"}}, {"DOPRAVA", {"DOPRAVA", "Osobní převzetí"}}};
    for (const auto& entry : codeLists)
        if (name == QLatin1String(entry.first) && logic_.header())
            guarded([&, list = entry.second] {
                db::Transaction tx(*ModuleOpener::programEnv().system);
                ModuleOpener::VyberZCiselniku(
                    *ModuleOpener::programEnv().system, tx, QString::fromLatin1(list.first),
                    QString::fromUtf8(list.second), QStringLiteral("hodnota"),
                    QStringLiteral("hodnota"), picked);
            });
    if (name == QLatin1String("VYSTAVIL") && logic_.header()) {
        // The issuer is read-only: only the pick of a user changes it. The pick stands on the
        // user who is logged in (its lines are the shown values each followed by a blank).
        guarded([&] {
            db::Transaction tx(*ModuleOpener::programEnv().system);
            ModuleOpener::VyberZTabulky(*ModuleOpener::programEnv().system, tx,
                                        QStringLiteral("Uzivatel"), logic_.userName() + u' ',
                                        QStringLiteral("JMENO"), picked);
        });
        // The pick is written into the header row directly, and also reaches the read-only edit
        // through the shared code at the end.
        if (!picked.isEmpty()) logic_.header()->setField(QStringLiteral("VYSTAVIL"), picked);
    }
    if (name == QLatin1String("UCTO_PREDKONTACE") && opener) {
        // Akt_program.jucto chooses which picker supplies the posting value.
        picked = Akt_program.jucto ? opener->VyberJKonto()
                                   : opener->VyberVztah(QString());
        if (!picked.isEmpty())
            logic_.header()->setField(QStringLiteral("UCTO_PREDKONTACE"), picked);
    }
    if (picked.isEmpty()) return;
    e->setText(picked);
    fields_.store(e);
}
