#pragma once

#include <functional>

#include "shell/masterdata/ui/TZaznamPolozky.h"

class QTabWidget;

// "Záznam databáze Adresář": one partner of the address book.
class TZaznam_adresar : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit TZaznam_adresar(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return PageControl1; }
    void setCostCentre(const QString& centre) { costCentre_ = centre; }

    // The picks of the F2 keys (tests replace them): the postal-code row as 0xDF "MESTO"
    // 0xDF "PSC", a value of the bank-code list, a user's name.
    std::function<QString()> pickPostalCode;
    std::function<QString()> pickBankCode;
    std::function<QString()> pickUser;
    // "Nastav u dokladů" of the first or second account.
    void NastavUDokladu(int account);
    // Leaving "PSČ" with no town: the town of the postal code.
    void PSCExit();

protected:
    void FormShow() override;

private:
    void bankCodeF2(const QString& code, const QString& bank);

    QTabWidget* PageControl1 = nullptr;
    QString costCentre_;
};
