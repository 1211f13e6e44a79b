/*
 * Go-to dialog: Nastav sets the rows, key column and filter kind, key presses in the edit pass
 * through GoToSearch::filterKey, and OK runs GoToSearch::NajdiKlic and closes. Each showing clears
 * the text and ticks the from-start box again.
 */
#include "core/dialogs/ui/TDJdi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/dialogs/ListRows.h"

TDJdi::TDJdi(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("Jdi na ..."));
    Label1 = new QLabel(QStringLiteral("Jdi na  "), this);
    Lab_klic = new QLabel(QStringLiteral("(klíč)"), this);
    Edit_jdina = new QLineEdit(this);
    chb_start = new QCheckBox(QStringLiteral("Od začátku databáze"), this);
    chb_start->setChecked(true);
    Butt_OK = new QPushButton(QStringLiteral("OK"), this);
    Butt_OK->setDefault(true);
    Butt_zrusit = new QPushButton(QStringLiteral("Zrušit"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Lab_klic, 0, 1);
    layout->addWidget(Edit_jdina, 1, 0, 1, 2);
    layout->addWidget(chb_start, 2, 0, 1, 2);
    layout->addWidget(Butt_OK, 3, 0);
    layout->addWidget(Butt_zrusit, 3, 1);
    Edit_jdina->installEventFilter(this);
    connect(Butt_OK, &QPushButton::clicked, this, [this] {
        NajdiKlic();
        // Unticked after a search, though showEvent ticks it again at the next showing.
        chb_start->setChecked(false);
        accept();
    });
    connect(Butt_zrusit, &QPushButton::clicked, this, &QDialog::reject);
}

void TDJdi::Nastav(ListRows& rows, const QString& keyColumn, KeyKind kind) {
    rows_ = &rows;
    keyColumn_ = keyColumn;
    kind_ = kind;
    Lab_klic->setText(keyColumn);
}

bool TDJdi::NajdiKlic() {
    // Without Nastav there is nothing to search, so nothing is found.
    if (!rows_) return false;
    return GoToSearch::NajdiKlic(*rows_, keyColumn_, Edit_jdina->text(), kind_,
                                 chb_start->isChecked());
}

void TDJdi::showEvent(QShowEvent* event) {
    Edit_jdina->clear();
    chb_start->setChecked(true);
    Edit_jdina->setFocus();
    QDialog::showEvent(event);
}

bool TDJdi::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Edit_jdina || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Only keys giving exactly one character are filtered; others, such as arrows with empty text,
    // reach the edit unchanged.
    if (typed.size() != 1) return false;
    const QChar c = GoToSearch::filterKey(typed[0], kind_);
    // An unchanged character is left to the edit's own handling; a changed one is inserted here
    // and the key consumed, and a dropped one is only consumed.
    if (c == typed[0]) return false;
    if (!c.isNull()) Edit_jdina->insert(QString(c));
    return true;
}
