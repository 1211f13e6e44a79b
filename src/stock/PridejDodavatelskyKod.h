#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

// Adds a supplier's code to the item's list of supplier codes (DODAVATELSKE_KODY, codes
// separated by single blanks) unless the list holds that whole code already ("A" is not in
// "A1 B2") or the list is full (120 characters). In the caller's transaction; the caller commits. Always returns false.
bool PridejDodavatelskyKod(db::Database& firm, db::Transaction& tx, const QString& stred,
                           const QString& sklad, const QString& id, const QString& code);

// The list of supplier codes with the code added after a blank; the list as it is when it holds
// that whole code already.
QString SupplierCodesWith(const QString& list, const QString& code);
// The longest list of supplier codes the item can keep.
constexpr int kSupplierCodesLength = 120;
