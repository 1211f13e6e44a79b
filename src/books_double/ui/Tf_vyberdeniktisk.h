#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

#include "books_double/JournalPrint.h"

class PeriodEdits;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
namespace db {
class Database;
}
struct PreparedReport;

// "Výběr z DENIKu pro tisk": the journal rows of one account (or synthetic account) in a
// period with optional criteria, shown ("Zobrazit vybraná data") or printed ("Tisk") through
// the reports of DENIK2T, DENIK2TG, DENIKS or DENIKSD over the user's work rows.
class Tf_vyberdeniktisk : public QDialog {
    Q_OBJECT
public:
    Tf_vyberdeniktisk(db::Database& firm, db::Database* system, QString user, int year,
                      QWidget* parent = nullptr);

    JournalPrintOptions options() const;
    QString reportCode() const { return code_; }

    PeriodEdits* period;
    QLineEdit *Edit1, *Ed_stred, *ed_zakazka, *ed_symbol, *ed_cislo_dokladu;
    QCheckBox *CheckBox1, *chb_detailni_saldo;
    QLabel* lab_md;
    QButtonGroup *rg_typ_sestavy, *rg_saldo_typ, *rg_group, *rg_trideni;
    QGroupBox *saldoGroup, *standardGroup;
    QPushButton *btn_zobrazit, *bt_tisk;
    QTabWidget* tabs;
    QTableWidget* grid;

    void rg_typ_sestavyClick();
    void Edit1Exit();
    void btn_zobrazitClick();
    void bt_tiskClick();

    // Which report of several (titles); nothing when cancelled. The choice dialog when unset.
    std::function<std::optional<int>(const QStringList& titles)> askDefinition;
    // A supervisor with "Editovat tiskové sestavy" on gets the report's template to edit first.
    bool supervisor = false;
    // Shows the prepared report (the preview unless set).
    std::function<void(const PreparedReport&)> showReport;

private:
    void showRows(const QString& sql, const QHash<QString, db::Value>& params);

    db::Database& firm_;
    db::Database* system_;
    QString user_;
    QString code_ = QStringLiteral("DENIK2T");
};
