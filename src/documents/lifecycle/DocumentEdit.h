#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "documents/lifecycle/DocumentKey.h"
#include "platform/decimal/Decimal.h"

class DialogService;
class Tobj_dph;
class TZamek;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// One new or edited document as a unit of work: its header row and its lines are written in
// one transaction of their own, committed when the user saves and rolled back otherwise, so a
// discarded new document leaves neither header nor lines behind and a cancelled edit leaves
// header, lines and stock as they were. The edit lock is taken before and released after.
class DocumentEdit {
public:
    using AskText = std::function<std::optional<QString>(
        const QString& caption, const QString& prompt, const QString& proposal)>;
    struct Env {
        db::Database* firm = nullptr;
        db::Database* system = nullptr;  // joins the unit of work when set (header window reads it)
        TZamek* locks = nullptr;
        DialogService* dialogs = nullptr;
        Tobj_dph* rates = nullptr;  // VAT rates by date (the document's own rate set)
        QString stred;
        QString sklad;
        QString userId;    // holder of the edit lock
        QString userName;  // VYSTAVIL of a new document
        int year = 0;      // the current accounting year
        int usualDueDays = 14;
        QString rateVFA;  // preset line rate of VFA, PRO, PHO
        QString ratePFA;  // of PFA
        AskText askText;
        std::function<QDate()> today = [] { return QDate::currentDate(); };
    };
    struct Saved {
        bool cashCalculator = false;  // paid in cash: the change calculator follows
        Decimal amount;               // CELKEMKC
        Decimal card;                 // KARTOU_KC
    };

    explicit DocumentEdit(Env env);
    ~DocumentEdit();  // an unfinished edit is rolled back and its lock released
    DocumentEdit(const DocumentEdit&) = delete;
    DocumentEdit& operator=(const DocumentEdit&) = delete;

    // A new header of the kind in the year (the current one when 0), numbered on in its
    // series; the first number of an empty series is asked for. In another year than the
    // current one the number is one that no document of the kind holds in this database.
    // Then the lock is taken as for an edit. False when it could not be created.
    bool ZalozHlavickuDokladu(const QString& kind, int year = 0);
    // The existing document, locked for this user. False (with the holder's message) when
    // someone else holds it, or when it is not there.
    bool openExisting(const DocumentKey& key);

    const DocumentKey& key() const { return key_; }
    bool isNew() const { return isNew_; }
    db::Transaction& tx();
    db::Dataset& header();  // in edit state while the edit runs
    QString lockKey() const;
    // The line rate preset for the kind ([Odbyt] Sazba_DPH_VFA / _PFA); empty otherwise.
    QString presetRate() const;

    // After the record window posted the header: the lines take the header's partner, date,
    // job and stock flags, the stock of the items before and after is recounted, and all is
    // committed. A stock card held by another workstation is tried again a few times. When
    // the save still fails (db::Error, Tobj_dph::MissingRate) it is taken back whole and thrown:
    // the edit goes on as it was, the header in edit state with what was typed and the lines
    // as they were, to be saved again or cancelled. A lost edit lock is taken again when free
    // and the document is as it was when the edit began; otherwise the save is refused so. A
    // document posted into the journal meanwhile is saved only when the user, told so, agrees.
    Saved save();
    // Closed without saving: the unit of work is rolled back, so nothing of the edit stays
    // (the windows of the edit commit nothing of their own).
    void cancel();
    bool isFinished() const { return finished_; }

    static QString lockedMessage(const QString& holder);

private:
    bool lock();
    std::unique_ptr<db::Transaction> newTransaction() const;
    bool numberTaken(const QString& kind, const QString& number);
    void prepare();
    void release();
    QStringList pushHeaderIntoLines(db::Transaction& tx);
    void clearChangeMarks();  // the lines' AKTUALIZUJ, for the next edit
    // Throws (db::Error with the reason) when the edit lock is lost and cannot be taken
    // again for a document nobody changed meanwhile.
    void stillLocked();
    // Throws (db::Error with the reason) when a journal came to book or name the document (the
    // rule of the delete and the renumbering) while it was open and the user, told so, does
    // not save it all the same.
    void confirmPostedMeanwhile();
    bool postedInJournal();  // a journal books the document's own rows (DocumentJournalRows)
    QByteArray committedState() const;  // header and lines as other workstations see them
    QString askFirstNumber(const QString& kind, const QString& proposed);

    Env env_;
    std::unique_ptr<db::Transaction> tx_;
    std::unique_ptr<db::Dataset> header_;
    DocumentKey key_;
    bool isNew_ = false;
    bool locked_ = false;
    bool finished_ = true;
    QStringList itemsBefore_;
    QByteArray stateAtStart_;
    bool postedAtStart_ = false;
};
