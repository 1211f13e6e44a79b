#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

// "Manuály k programu v PDF": the manuals of ManualList; a double click opens one.
class TDVyberManualuPDF : public QDialog {
    Q_OBJECT
public:
    explicit TDVyberManualuPDF(QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // Opens the manual of the row.
    void openItem(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* list_ = nullptr;
    QLabel* folder_ = nullptr;
};
