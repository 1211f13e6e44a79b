#pragma once

#include <functional>
#include <utility>

#include "money/bank/BankPairing.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

class QLabel;
class QTabWidget;

// "Položka bankovního výpisu": one line of the bank book. Besides its fields it takes the
// own account from the firm's three accounts ("1", "2", "3") and pairs the line with a
// document ("&VFA", "&PFA", "DV&F", "&DPF", "P&RO"; BankPairing), offering the counter-account,
// bank code and VS for the document and the address book in TFZapisDoExterniTabulky.
class Tzaz_banka : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_banka(QWidget* parent = nullptr);

    // The bank book sets these before each show.
    BankPairing::Env pairingEnv;
    bool singleEntryFirm = false;
    // Where "Náš účet" 1-3 read the firm's own accounts: the system database (FIRMY), a
    // transaction over it and the firm's ID.
    struct OwnAccounts {
        db::Database* system = nullptr;
        db::Transaction* tx = nullptr;
        QString firm;
    };
    OwnAccounts ownAccounts;

    // Picks an unpaid document of the kind; its number (empty: nothing picked) and a short
    // text. The main window's pick unless replaced (tests).
    std::function<QString(const QString& kind, QString& description)> vyberDoklad;
    // Shows the offered write-back rows; true to write them. The dialog unless replaced.
    std::function<bool(const QStringList& rows)> potvrdZapis;

    // The pairing buttons' work: fills the line and holds the confirmed write-backs for the
    // save; nothing is stored.
    bool Prirad(const QString& kind);
    // Own account and currency from the firm's account 1, 2 or 3; an account the firm does
    // not have is named and the line left as it was.
    void NasUcet(int which);
    // "12/13" -> "12/0013".
    static QString doplnId(const QString& id);
    QLabel* evidence() const { return evidence_; }
    QTabWidget* pages() const { return pages_; }

    void bt_okClick() override;

protected:
    bool checkBeforeSave() override;
    void FormShow() override;
    bool holdsChanges() const override { return !held_.empty(); }

private:
    // The checks of a save; false with the reason shown and the focus on the field.
    bool lineAcceptable();
    bool refuse(const QString& message, const QString& field);

    QLabel* evidence_ = nullptr;
    QTabWidget* pages_ = nullptr;
    // Centre and symbol of the line when the window opened: that document's paid amount
    // follows the save too.
    std::pair<QString, QString> former_;
    // What the last pairing's confirmation writes into the document and the address book.
    BankPairing::WriteBack held_;
};
