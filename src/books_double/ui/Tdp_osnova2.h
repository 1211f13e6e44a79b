#pragma once

#include <QDate>

#include <optional>
#include <utility>

#include "books_double/ui/IdKeyedList.h"

class Tzaz_osnova;

// "OSNOVA": the chart of accounts, also the pick list of accounts. New and edit go through
// the record window Tzaz_osnova; the functions menu has the turnover of an account or its
// synthetic account, the change of an account ID everywhere and the reset of opening
// balances.
class Tdp_osnova2 : public IdKeyedList {
    Q_OBJECT
public:
    Tdp_osnova2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_osnova* record() const { return record_; }
    // The accounting year of the turnover window (the program's current year).
    int year = 0;

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void Obratcelhosyntetickhotu1Click();
    void Obrattohototu1Click();
    void ZmnaIDtohototu1Click();
    void InicializacePotenchstavOSNOVY1Click();
    // The change itself; the message for the user in `message`.
    bool ZmenaID(const QString& oldId, const QString& newId, QString& message);


    // The turnover prints: "Tisk obratů analytického účtu", "Tisk obratů syntetického účtu",
    // "Tisk kompletní hlavní knihy", each into its file in DUMP, shown in the text preview.
    void TiskObratuAnalytickeho1Click();
    void TiskObratuSyntetickeho1Click();
    void TiskHlavniKnihy1Click();
    // The period of a print (the shared period dialog unless set); nothing when cancelled.
    std::function<std::optional<std::pair<QDate, QDate>>()> askPeriod;
    // Shows a written report file (the text preview unless set).
    std::function<void(const QString& file)> showFile;
    // The folder of the report files (the program's DUMP unless set).
    QString dumpDir;

private:
    void showTurnover(bool synthetic);
    enum class LedgerPrint { Analytic, Synthetic, Complete };
    void printTurnovers(LedgerPrint kind);
    QStringList listAccounts();

    Tzaz_osnova* record_;
};
