#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "money/cash/CashDocumentRules.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTabWidget;
class QWidget;

// "Záznam databáze POKLADNA": one cash document. The window binds its controls to the row;
// the split, the numbering, the settlement, the checks and the save are CashDocumentRules'.
// F10 saves only a document that passes, together with the payment state of the documents it
// settles.
class Tzaz_pokladna : public TZaznamPolozky {
    Q_OBJECT
public:
    Tzaz_pokladna(CashDocumentRules::Env env, QWidget* parent = nullptr);
    ~Tzaz_pokladna() override;

    CashDocumentRules& rules() { return *rules_; }

    // The pick routines of the main window; tests replace them.
    struct Picks {
        std::function<QString()> desk;
        std::function<QString()> postingTemplate;
        std::function<QString()> job;
        // A document of the kind: its number, empty when nothing was picked.
        std::function<QString(const QString& kind)> document;
    };
    Picks& picks() { return picks_; }

    // The series offered in the drop-down list of "Řada - Číslo".
    void setSeriesList(const QStringList& series);
    QComboBox* seriesList() const { return seriesList_; }
    QTabWidget* pages() const { return pages_; }
    QLineEdit* vatAmount() const { return vatAmount_; }
    QPushButton* rateButton(CashDocumentRules::RateButton b) const { return rates_[int(b)]; }
    QLabel* sumsLabel() const { return sums_; }

    // The actions of the buttons and fields, on the row's current values.
    void settle(const QString& kind);
    void splitAtRate(CashDocumentRules::RateButton b);
    void clearVat();
    void leaveDate();
    void leaveDesk();
    void leaveSeries();
    void leaveNumber();
    void leaveVatField();
    void bt_okClick() override;

protected:
    void FormShow() override;

private:
    // The rules' work on the row with the typed values, then the sums shown again.
    void onRow(const std::function<void(db::Dataset&)>& work);
    void refreshSums();
    void setRateCaptions();
    void followTaxDocument();

    std::unique_ptr<CashDocumentRules> rules_;
    Picks picks_;
    QTabWidget* pages_ = nullptr;
    QWidget* vatPanel_ = nullptr;
    QLineEdit* vatAmount_ = nullptr;
    QLabel* sums_ = nullptr;
    QPushButton* rates_[4] = {};
    QStringListModel* series_ = nullptr;
    QComboBox* seriesList_ = nullptr;  // "Řada": the series offered, its edit the RADA field's
};
