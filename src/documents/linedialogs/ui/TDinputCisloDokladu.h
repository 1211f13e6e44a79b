#pragma once

#include <QDialog>

class DialogService;
class QLineEdit;

// "Vložte číslo dokladu": the kind and number of the document whose lines the lines window
// takes over. Leaving a field checks it (the focus returns, OK stays possible); F2 in
// either field picks a document of the typed kind.
class TDinputCisloDokladu : public QDialog {
    Q_OBJECT
public:
    explicit TDinputCisloDokladu(DialogService& dialogs, QWidget* parent = nullptr);

    QString kind() const;
    QString number() const;
    QLineEdit* Edit1 = nullptr;  // kind
    QLineEdit* Edit2 = nullptr;  // number

    bool Edit1Exit();
    bool Edit2Exit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickDocument();
    DialogService& dialogs_;
};
