#pragma once

#include "shell/masterdata/ui/TDataPohledSeznam.h"

class Tzaz_osnova;

// "OSNOVA": the chart of accounts, also the pick list of accounts. New and edit go through
// the record window Tzaz_osnova; the functions menu has the turnover of an account or its
// synthetic account, the change of an account ID everywhere and the reset of opening
// balances.
class Tdp_osnova2 : public TDataPohledSeznam {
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

    // Answers the new-ID prompt in tests (empty: cancelled); the dialog when not set.
    std::function<QString()> askNewId;

private:
    void showTurnover(bool synthetic);
    bool standOn(const QString& id);

    Tzaz_osnova* record_;
};
