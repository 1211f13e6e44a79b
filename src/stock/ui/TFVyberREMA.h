#pragma once

#include <QDialog>
#include <QVector>

#include "stock/RemaItems.h"

class QTableWidget;
class QPushButton;

// "Výběr REMA položky": the recycling-fee items of the cost centre in a read-only grid;
// "Vybrat" (default button, Enter or a double click) chooses the current row, Esc closes.
class TFVyberREMA : public QDialog {
    Q_OBJECT
public:
    TFVyberREMA(const QVector<RemaItems::Row>& rows, const QString& startId,
                QWidget* parent = nullptr);
    QString chosenId() const;

    QTableWidget* grid = nullptr;
    QPushButton* vybrat = nullptr;

private:
    QVector<RemaItems::Row> rows_;
};

// Lets the user pick a REMA item of the centre; on OK `id` receives it and the result is true.
bool VyberREMAPolozku(db::Database& firm, const QString& stred, QString& id,
                      QWidget* parent = nullptr);
