#pragma once

#include <QDialog>

#include <functional>

#include "documents/retail/RetailClosing.h"

class ChangesQuestion;
class DateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The record window of one daily retail closing ("Uzávěrka maloobchodního prodeje"). A new
// closing recounts its takings when its date changes; OK stores it with the lock of its
// sales ("Tisk" stores it the same way first), an existing one is saved as edited. Esc and
// Cancel ask first when something was typed since it was shown or stored.
class TMAL_UZAVER : public QDialog {
    Q_OBJECT
public:
    TMAL_UZAVER(RetailClosing& rules, QWidget* parent = nullptr);

    // Shows a closing; `isNew` with the takings summed for its date.
    void load(const ClosingRecord& record, Decimal opening, bool isNew,
              const ClosingTakings& takings = {});
    const ClosingRecord& record() const { return record_; }
    bool isNew() const { return isNew_; }
    // Prints the stored closing (set by the list window).
    std::function<bool(ClosingRecord&, bool isNew, const ClosingTakings&, Decimal opening)> print;

    // F2 in "Vystavil": a user name from UZIVATEL (JMENO), the current text proposed; empty
    // when nothing was picked. Replaceable (tests answer it).
    std::function<QString(const QString& current)> pickUser;

    DateEdit* dateEdit() const { return datum_; }
    QLineEdit* issuerEdit() const { return vystavil_; }
    QLineEdit* handedOverEdit() const { return odvodHotove_; }
    QLineEdit* bankEdit() const { return odvodBankou_; }
    QLabel* balanceLabel() const { return koncovy_; }

    void DBDateEdit1Exit();
    void PrepocetKoncovehoStavu();
    void BT_tiskClick();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readFields();
    void showTakings();

    RetailClosing& rules_;
    ClosingRecord record_;
    ClosingTakings takings_;
    Decimal opening_;
    bool isNew_ = false;
    QLabel* doklad_;
    DateEdit* datum_;
    QLabel* posledni_;
    QLabel* hotove_;
    QLabel* kartou_;
    QLabel* uhrada_;
    QLineEdit* odvodHotove_;
    QLineEdit* odvodBankou_;
    QLabel* pocatecni_;
    QLabel* koncovy_;
    QLineEdit* vystavil_;
    QPushButton* ok_;
    QPushButton* tisk_;
    ChangesQuestion* question_ = nullptr;
};
