#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

class PaymentOrderItems;
namespace db {
class Transaction;
}  // namespace db

// Where the several-workstations tests find their Firebird server, from the environment
// that scripts/test-server sets: VORKA_TEST_SERVER (host), VORKA_TEST_USER,
// VORKA_TEST_PASSWORD and VORKA_TEST_SERVER_DIR (a folder the server may write).
struct ServerSetup {
    static bool available();
    static QString host();
    static QString folder();
    // Connection to "host:file" as the test user.
    static db::ConnectParams params(const QString& serverPath);
};

// A new payment order of centre 001 with the items, saved as its record window saves it
// (under the next free number, its header row holding its items' total) in the caller's unit
// of work; the number it took.
int saveNewPaymentOrder(db::Database& firm, db::Transaction& tx, PaymentOrderItems& items);

// The other workstation: this test program started again as a child process.
// Commands (each prints one result line):
//   take ID USER SECONDS   -> "taken" or "refused"
//   takemany PREFIX N USER -> number of the N locks PREFIX0..PREFIXn-1 this process took
//   test ID                -> "free" or the lock message
//   inc KEY N              -> "done" after N increments of the key through TSyI
//   update KEY VALUE       -> "ok" or "conflict <isUpdateConflict> <gds code>"
//   stocksave PREFIX N     -> "done <unsaved>" after N saves of a receipt of item A with its
//                             stock (documents PS PREFIX0..), retried on conflicts
//   tripsave CAR KM FIRST N -> "done <unsaved>" after a trip of KM km of the car on each of
//                             N days from FIRST (yyyy-mm-dd), a transaction per day
//   select USER SERIES N K -> "done" after N selections of documents to post of the series
//                             for the user, each listing K documents
//   intpost PREFIX N       -> how many of the internal documents PREFIX0.. this process posted
//   post USER N            -> "done <proposed> <posted> <refused>" after the user proposed
//                             the VFA documents 1..N of centre 001 and posted them
//   cashsave N [KIND NUM]  -> "done <unsaved>" after N new cash receipts of desk KC, series PD
//                             (each settling document KIND NUM of centre 001 when given)
//   ordersave AMOUNT...    -> "written <number>" of a new payment order of centre 001 with
//                             items of the amounts, then "saved" once its input is closed
//   hold                   -> "attached" at once, "released" once its input is closed
int runChild(const QStringList& args);
