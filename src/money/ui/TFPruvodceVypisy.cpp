/*
 * Builds the bank-statement import wizard as four tabs around a BankStatementWizard, which does
 * the reading. The first tab collects the bank and format, the file, the encoding, the FIO token
 * and the date range. The two range edits write straight into the wizard's datumOd and datumDo.
 * Button1Click opens the file through the wizard, and show() fills the input, item-grid and
 * protocol tabs from what it returns. Button2Click only accepts the dialog; the caller then works
 * through wizard().
 */
#include "money/ui/TFPruvodceVypisy.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/TextInputDialog.h"

TFPruvodceVypisy::TFPruvodceVypisy(DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), wizard_(dialogs) {
    setObjectName(QStringLiteral("TFPruvodceVypisy"));
    setWindowTitle(QStringLiteral("Průvodce importem bankovního výpisu"));
    resize(900, 600);
    auto* top = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    top->addWidget(pages);

    auto* first = new QWidget(pages);
    auto* form = new QFormLayout(first);
    ComboBox1 = new QComboBox(first);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(BankStatementWizard::filtry());
    form->addRow(QStringLiteral("Zvolte prosím importní banku a formát"), ComboBox1);
    auto* fileRow = new QHBoxLayout;
    FilenameEdit1 = new QLineEdit(first);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    auto* browse = new QPushButton(QStringLiteral("..."), first);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = AskOpenFileName(this, QStringLiteral("Importní soubor"), QString(),
                                          QStringLiteral("Všechny soubory (*.*)"));
        // A cancelled file choice comes back empty and leaves the typed name in place.
        if (!f.isEmpty()) FilenameEdit1->setText(f);
    });
    fileRow->addWidget(FilenameEdit1);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("Zvolte prosím importní soubor"), fileRow);
    kodovani = new QComboBox(first);
    kodovani->setObjectName(QStringLiteral("kodovani"));
    kodovani->addItems({QStringLiteral("Automaticky"), QStringLiteral("Windows-1250"),
                        QStringLiteral("CP852 (Latin 2)")});
    form->addRow(QStringLiteral("Kódování textu"), kodovani);
    fioToken = new QLineEdit(first);
    fioToken->setObjectName(QStringLiteral("fioToken"));
    fioToken->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Přístupový token FIO API"), fioToken);
    // The range as typed (a whole date typed over the shown one is taken as it stands); a
    // changed range tells at once what it leaves out of the statement read.
    const auto range = [&](const char* name, QDate& date) {
        auto* e = new DateEdit(first);
        e->setObjectName(QString::fromLatin1(name));
        e->setDate(date);
        // The slot keeps a reference to the wizard's own date member, which lives as long as the
        // dialog. Text that does not parse, or that repeats the stored date, is ignored, so the
        // wizard hears only of real changes.
        connect(e, &QLineEdit::textChanged, this, [this, &date](const QString& text) {
            const auto d = DateEdit::parse(text);
            if (!d || *d == date) return;
            date = *d;
            // An empty answer from rangeChanged leaves the earlier result text in the label.
            if (const QString left = wizard_.rangeChanged(); !left.isEmpty())
                lab_vysledek->setText(left);
        });
        return e;
    };
    DateTimePicker1 = range("DateTimePicker1", wizard_.datumOd);
    DateTimePicker2 = range("DateTimePicker2", wizard_.datumDo);
    form->addRow(QStringLiteral("Importovat pouze od data:"), DateTimePicker1);
    form->addRow(QStringLiteral("do data"), DateTimePicker2);
    auto* open = new QPushButton(QStringLiteral("Otevřít datový soubor"), first);
    open->setObjectName(QStringLiteral("Button1"));
    connect(open, &QPushButton::clicked, this, &TFPruvodceVypisy::Button1Click);
    form->addRow(open);
    lab_vysledek = new QLabel(first);
    lab_vysledek->setObjectName(QStringLiteral("lab_vysledek"));
    form->addRow(QStringLiteral("Výsledek importu souboru : "), lab_vysledek);
    panel_final_import = new QWidget(first);
    panel_final_import->setObjectName(QStringLiteral("panel_final_import"));
    auto* panel = new QHBoxLayout(panel_final_import);
    auto* transfer =
        new QPushButton(QStringLiteral("Přenést do programu a zavřít průvodce"), panel_final_import);
    transfer->setObjectName(QStringLiteral("Button2"));
    connect(transfer, &QPushButton::clicked, this, &TFPruvodceVypisy::Button2Click);
    panel->addWidget(transfer);
    form->addRow(panel_final_import);
    // Stays hidden until show() receives a result whose prenos flag is set.
    panel_final_import->setVisible(false);
    pages->addTab(first, QStringLiteral("Úvodní parametry"));

    Memo2 = new QPlainTextEdit(pages);
    Memo2->setReadOnly(true);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    pages->addTab(Memo2, QStringLiteral("Vstupní soubor"));
    DBGrid1 = new QTableWidget(pages);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pages->addTab(DBGrid1, QStringLiteral("Datový obsah importu"));
    Memo1 = new QPlainTextEdit(pages);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    pages->addTab(Memo1, QStringLiteral("Protokol"));
    pages->setCurrentIndex(0);
}

bool TFPruvodceVypisy::rangeTyped() {
    // The checks short-circuit: if the first field is refused, the second is not checked, so at
    // most one warning appears.
    return !DateTimePicker1->refuseNoDate(dialogs_) && !DateTimePicker2->refuseNoDate(dialogs_);
}

void TFPruvodceVypisy::Button2Click() {
    // Only the range is checked here. The button itself can be reached only while show() has left
    // the transfer panel visible.
    if (rangeTyped()) accept();
}

void TFPruvodceVypisy::Button1Click() {
    if (!rangeTyped()) return;
    QString name = FilenameEdit1->text();
    // Index 0, "Automaticky", leaves page unset. The other indexes map to the matching code page.
    std::optional<CodePage> page;
    if (kodovani->currentIndex() == 1) page = CodePage::Windows1250;
    if (kodovani->currentIndex() == 2) page = CodePage::Latin2;
    const BankStatementWizard::Shown shown = wizard_.otevri(ComboBox1->currentText(), name, page);
    // The field is rewritten from name after the call, so the user sees whatever name holds once
    // otevri returns.
    FilenameEdit1->setText(name);
    show(shown);
}

void TFPruvodceVypisy::show(const BankStatementWizard::Shown& shown) {
    // An unchanged result leaves every tab as it was, including the result label and the transfer
    // panel.
    if (!shown.changed) return;
    Memo2->setPlainText(shown.vstup.join(u'\n'));
    const auto& items = wizard_.vypisy().polozky();
    const QStringList columns = {QStringLiteral("Datum"),    QStringLiteral("Částka"),
                                 QStringLiteral("VS"),       QStringLiteral("KS"),
                                 QStringLiteral("SS"),       QStringLiteral("Protiúčet"),
                                 QStringLiteral("Název"),    QStringLiteral("Náš účet"),
                                 QStringLiteral("ID banky"), QStringLiteral("Popis")};
    // clear() drops the old items and headers, so opening a shorter statement leaves no stale rows
    // behind.
    DBGrid1->clear();
    DBGrid1->setColumnCount(int(columns.size()));
    DBGrid1->setHorizontalHeaderLabels(columns);
    DBGrid1->setRowCount(int(items.size()));
    for (int r = 0; r < int(items.size()); ++r) {
        const auto& p = items[std::size_t(r)];
        // The order of cells must match the order of columns. Only the first entry of popis
        // reaches the grid.
        const QStringList cells = {p.datum.toString(QStringLiteral("d.M.yyyy")),
                                   FormatMoney(p.castka),
                                   p.vs,
                                   p.ks,
                                   p.ss,
                                   p.protiucet_k,
                                   p.protinazev,
                                   p.nasucet_k,
                                   p.id_internetbanking,
                                   p.popis[0]};
        for (int c = 0; c < int(cells.size()); ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    // Index 2 is the "Datový obsah importu" grid tab; the wizard supplies its caption together
    // with the item count text.
    pages->setTabText(2, shown.obsahCaption);
    Memo1->setPlainText(wizard_.vypisy().protokol().join(u'\n'));
    lab_vysledek->setText(shown.vysledek);
    panel_final_import->setVisible(shown.prenos);
}
