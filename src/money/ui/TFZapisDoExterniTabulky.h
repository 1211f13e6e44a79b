#pragma once

#include <QDialog>
#include <QString>

class QTableWidget;

// "Zápis do externí tabulky": the values a pairing would write into the document and the
// address book, one row each (table, field, old value, new value, parted by "¤"), with
// "Provést tuto aktualizaci".
class TFZapisDoExterniTabulky : public QDialog {
    Q_OBJECT
public:
    explicit TFZapisDoExterniTabulky(QWidget* parent = nullptr);

    // With reset the grid is cut to its heading first.
    void PridejRadekZapisu(const QString& text, bool reset);
    // Shown only when it holds a row besides the heading; true for OK.
    bool ZobrazZapis();
    QTableWidget* sg = nullptr;
};
