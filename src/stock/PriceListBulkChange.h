#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The bulk changes of the price list ("Hromadné změny v CENÍKU") and the browse's resets of
// the opening stock and of price E. Each is set-based: one UPDATE per batch of keys with every
// value bound, all checked before anything runs, one unit of work committed at its end.
class PriceListBulkChange {
public:
    enum class Scope { Current, Marked, All };

    // "Odvození ceny od jiné hodnoty": target := source × coefficient rounded to the step.
    struct Derivation {
        QString target;       // PC_A ... PC_H_SDPH
        QString source;       // PC_A ... PC_H_SDPH or SKLAD (the stock price)
        QString coefficient;  // as typed: "1,21" or "1.21"
        QString step;         // "0,01", "0,1", "0,5", "1", "5", "10", "50", "100"
        bool onlyIncrease = false;
    };
    struct Changes {
        // Plain assignments in the dialog's order: the column and the text typed, read as the
        // column's type (an empty text clears it).
        QList<QPair<QString, QString>> assign;
        // "Změna sazby DPH" ticked with no rate chosen: counted, nothing written.
        bool rateWithoutChoice = false;
        std::optional<Derivation> derive;
        int boxes() const { return int(assign.size()) + rateWithoutChoice + bool(derive); }
    };

    PriceListBulkChange(db::Database& firm, db::Transaction& tx, DialogService& dialogs)
        : firm_(firm), tx_(tx), dialogs_(dialogs) {}

    // Applies the changes to the items of the centre and warehouse with the IDs given (Current,
    // Marked) or to all of them (All); POSLEDNI_AKTUALIZACE := today on each. Returns the number
    // of changes (rows × ticked boxes), or -1 when a value or the coefficient is refused (the
    // reason shown, nothing changed). A changed item type is carried into the item's lines.
    int apply(const QString& stred, const QString& sklad, Scope scope, const QStringList& ids,
              const Changes& changes, const QDate& today);
    static QString doneText(int changes) {
        return QStringLiteral("Hotovo - požadované změny provedeny \rpočet změn ") +
               QString::number(changes);
    }

    // The levels the dialog offers ("PC_A" ... "PC_H_SDPH"); the derivation's source adds SKLAD.
    static const QStringList& levels();

    // "Vynulovat všechny počáteční stavy a počáteční ceny": the centre's and warehouse's items.
    int resetOpeningStates(const QString& stred, const QString& sklad, const QDate& today);
    // "Inicializace počátečních stavů v ceníku na 0 ks, 0 Kč": every warehouse of the centre.
    int initOpeningStates(const QString& stred);
    // "Oprava db": PC_E_SDPH := PC_A with the basic rate, to whole crowns.
    int repairPriceE(const QString& stred, const QString& sklad, const Decimal& basicRate,
                     const QDate& today);

    // The coefficient as typed, when it is a number within 0.001..100 (either sign).
    static std::optional<Decimal> coefficient(const QString& text);

private:
    QString check(const Changes& changes) const;

    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
};
