/*
 * Shows a read-only four-column grid of values to be written to an external table and asks the
 * user to confirm them. Row 0 is the heading, split from the same "¤"-parted format as the data
 * rows. PridejRadekZapisu appends rows. ZobrazZapis runs the dialog only when at least one data
 * row exists.
 */
#include "money/ui/TFZapisDoExterniTabulky.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kHeading = QStringLiteral("Tabulka\u00A4Pole\u00A4Stará hodnota\u00A4Nová hodnota");

void setRow(QTableWidget* sg, int row, const QString& text) {
    const QStringList parts = text.split(QChar(0xA4));
    // parts.value gives an empty string for a missing part, so "A¤B" fills only the first two
    // cells, and any parts after the fourth are dropped.
    for (int c = 0; c < 4; ++c) sg->setItem(row, c, new QTableWidgetItem(parts.value(c)));
}

}  // namespace

TFZapisDoExterniTabulky::TFZapisDoExterniTabulky(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFZapisDoExterniTabulky"));
    setWindowTitle(QStringLiteral("Zápis do externí tabulky"));
    resize(640, 300);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Touto operací byly získány aktualizované údaje pro  "
                                           "externí tabulku. Jejich přehled je uveden níže...."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    sg = new QTableWidget(1, 4, this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->horizontalHeader()->setVisible(false);
    sg->verticalHeader()->setVisible(false);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRow(sg, 0, kHeading);
    layout->addWidget(sg);
    auto* ok = new QPushButton(QStringLiteral("Provést tuto aktualizaci"), this);
    ok->setObjectName(QStringLiteral("bt_ok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

void TFZapisDoExterniTabulky::PridejRadekZapisu(const QString& text, bool reset) {
    // Cutting to one row keeps the heading, so the new text always becomes row 1.
    if (reset) sg->setRowCount(1);
    const int row = sg->rowCount();
    sg->setRowCount(row + 1);
    setRow(sg, row, text);
}

bool TFZapisDoExterniTabulky::ZobrazZapis() {
    if (sg->rowCount() <= 1) return false;
    return exec() == QDialog::Accepted;
}
