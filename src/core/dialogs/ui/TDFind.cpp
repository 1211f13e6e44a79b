/*
 * Builds the find dialog, reads its widgets into FindOptions and hands them to FindSearch over the
 * rows set by Nastav. Nastav must come before showing or searching; without rows findit returns
 * -1. showEvent refills the column choice only when the list or its columns changed, and findit
 * copies the options back into the widgets afterwards, so a repeated search goes on from where
 * FindSearch left it.
 */
#include "core/dialogs/ui/TDFind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dialogs/FindSearch.h"
#include "core/dialogs/ListRows.h"

TDFind::TDFind(DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), dialogs_(dialogs) {
    setWindowTitle(QStringLiteral("Hledání"));
    Edit_text = new QLineEdit(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setToolTip(QStringLiteral("Zde vyberte, v kterém poli se má provádět hledání"));
    // Until rows are set, the column list offers only the all-columns item.
    ComboBox1->addItem(FindOptions::allColumns());

    auto* direction = new QGroupBox(QStringLiteral(" Směr hledání "), this);
    Nahoru = new QRadioButton(QStringLiteral("Nahoru"), direction);
    Dolu = new QRadioButton(QStringLiteral("Dolů"), direction);
    // Down is the default direction; the from-start box's caption follows the direction.
    Dolu->setChecked(true);
    auto* directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(Nahoru);
    directionLayout->addWidget(Dolu);

    auto* choices = new QGroupBox(QStringLiteral(" Volby "), this);
    // Left without text here; updateStartCaption names the first or last record by direction.
    start = new QCheckBox(choices);
    case_sensitive = new QCheckBox(QStringLiteral("Rozlišovat malá/velká"), choices);
    whole = new QCheckBox(QStringLiteral("Celé slovo je obsaženo v ..."), choices);
    whole_field = new QCheckBox(QStringLiteral("Celé pole přesně rovno"), choices);
    chb_nocz = new QCheckBox(QStringLiteral("Vyhledávat bez ČJ"), choices);
    auto* choicesLayout = new QVBoxLayout(choices);
    for (QCheckBox* box : {start, case_sensitive, whole, whole_field, chb_nocz})
        choicesLayout->addWidget(box);

    Butt_hledej = new QPushButton(QStringLiteral("&Hledej"), this);
    Butt_hledej->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Zrušit"), this);

    auto* options = new QHBoxLayout;
    options->addWidget(direction);
    options->addWidget(choices);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Butt_hledej);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit_text);
    layout->addWidget(ComboBox1);
    layout->addLayout(options);
    layout->addLayout(buttons);
    updateStartCaption();

    connect(Nahoru, &QRadioButton::clicked, this, &TDFind::updateStartCaption);
    connect(Dolu, &QRadioButton::clicked, this, &TDFind::updateStartCaption);
    // Whole field and whole word exclude each other only one way: checking whole field unchecks
    // whole word, but checking whole word leaves whole field as it is.
    connect(whole_field, &QCheckBox::toggled, this, [this](bool on) {
        if (on) whole->setChecked(false);
    });
    connect(Butt_hledej, &QPushButton::clicked, this, &TDFind::search);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDFind::Nastav(ListRows& rows) { rows_ = &rows; }

FindOptions TDFind::options() const {
    FindOptions o;
    o.text = Edit_text->text();
    o.column = ComboBox1->currentText();
    o.down = Dolu->isChecked();
    o.fromStart = start->isChecked();
    o.caseSensitive = case_sensitive->isChecked();
    o.wholeWord = whole->isChecked();
    o.wholeField = whole_field->isChecked();
    o.withoutDiacritics = chb_nocz->isChecked();
    return o;
}

int TDFind::findit() {
    if (!rows_) return -1;
    FindOptions o = options();
    // The options are copied back into the check box and edit afterwards, so what FindSearch
    // leaves in them becomes the dialog's state for the next search.
    const int row = FindSearch::findit(*rows_, o, dialogs_);
    start->setChecked(o.fromStart);
    Edit_text->setText(o.text);
    return row;
}

void TDFind::search() {
    // An empty text closes the dialog as cancelled without searching.
    if (Edit_text->text().isEmpty()) {
        reject();
        return;
    }
    // The dialog is accepted whether or not a row was found; the row number is not kept.
    findit();
    accept();
}

void TDFind::showEvent(QShowEvent* event) {
    // Another list, or the list's columns changed meanwhile: the columns are offered anew.
    // The same list keeps the choice, so the next search goes on where the last one ended.
    if (rows_) {
        const QStringList items = FindSearch::columnItems(*rows_);
        QStringList shown;
        // The items now offered, to compare with what the list offers at this showing.
        for (int i = 0; i < ComboBox1->count(); ++i) shown << ComboBox1->itemText(i);
        // Comparing source() rather than the ListRows pointer lets a new walk of the same list
        // keep the chosen column.
        if (rows_->source() != shownFor_ || items != shown) {
            ComboBox1->clear();
            ComboBox1->addItems(items);
            // A refill always starts on the first item.
            ComboBox1->setCurrentIndex(0);
            shownFor_ = rows_->source();
        }
    }
    // With no text left from a previous search, the search starts from the first or last record.
    if (Edit_text->text().isEmpty()) start->setChecked(true);
    updateStartCaption();
    Edit_text->setFocus();
    QDialog::showEvent(event);
}

void TDFind::updateStartCaption() {
    start->setText(Dolu->isChecked() ? QStringLiteral("Začít od prvního záznamu")
                                     : QStringLiteral("Začít od posledního záznamu"));
}
