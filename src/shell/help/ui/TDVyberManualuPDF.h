#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// "Manuály k programu v PDF": the manuals of ManualList; a double click opens one.
class TDVyberManualuPDF : public QDialog {
    Q_OBJECT
public:
    explicit TDVyberManualuPDF(QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // Opens the manual of the row.
    void openItem(int row);
    // "Zde je možno stáhnout bezplatně prohlížeč PDF": the user picks one of the viewers'
    // download pages, which opens in the browser.
    void openViewerDownload();
    QPushButton* viewerLink() const { return viewer_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* list_ = nullptr;
    QLabel* folder_ = nullptr;
    QPushButton* viewer_ = nullptr;
};
