#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

#include "books_single/JournalRowRules.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "Záznam databáze JDENIK": one row of the single-entry journal. The window only binds its
// controls to the row; settlement, splits, checks and the save are JournalRowRules'. F10
// saves only a row that passes, together with the payment state of its documents.
class Tzaz_jdenik : public TZaznamPolozky {
    Q_OBJECT
public:
    Tzaz_jdenik(JournalRowRules::Env env, QWidget* parent = nullptr);
    ~Tzaz_jdenik() override;

    JournalRowRules& rules() { return *rules_; }
    bool& Bez_hlaseni() { return rules_->Bez_hlaseni; }

    // The pick routines of the main window; tests replace them.
    struct Picks {
        std::function<QString(const QString& type)> pohyb;
        std::function<QString()> konto;
        std::function<QString()> zakazka;
        // Document of the kind: its number, empty when nothing was picked.
        std::function<QString(const QString& kind)> doklad;
        // Bank line (its symbol: VS and SS); false when nothing was picked.
        std::function<bool(JournalRowRules::BankLine&)> banka;
    };
    Picks& picks() { return picks_; }

    QTabWidget* pages() const { return pages_; }
    QLineEdit* amountField(JournalRowRules::Side side) const;
    QLabel* sumLabel(JournalRowRules::Side side) const;
    QPushButton* rateButton(JournalRowRules::Side side, JournalRowRules::RateButton b) const;

    // The actions of the buttons and fields, on the row's current values.
    void settle(JournalRowRules::Side side);
    void splitByEntryType(JournalRowRules::Side side);
    void splitAtRate(JournalRowRules::Side side, JournalRowRules::RateButton b);
    void clearVat(JournalRowRules::Side side);
    void leaveAmount(JournalRowRules::Side side);
    void leaveDate();
    void leavePohyb();
    void fromDocument(const QString& kind);
    void fromBankLine();
    void bt_okClick() override;

protected:
    void FormShow() override;

private:
    // The rules' work on the row with the typed values, then the sums shown again.
    void onRow(const std::function<void(db::Dataset&)>& work);
    // The same for a button that works from the row's amounts: a number field holding no
    // number is named (as the save names it) and nothing is done with the value it replaced.
    bool onClick(const std::function<void(db::Dataset&)>& work);
    void refreshSums();
    void setRateCaptions();

    std::unique_ptr<JournalRowRules> rules_;
    Picks picks_;
    QTabWidget* pages_ = nullptr;
    QLineEdit* amount_[2] = {};
    QLabel* sums_[2] = {};
    QPushButton* rates_[2][4] = {};
    QWidget* vatPanel_[2] = {};
    QString missingRate_;  // why the row's rates are unknown: the rate buttons refuse then
};
