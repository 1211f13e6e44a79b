#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/decimal/Decimal.h"

class DialogService;
class JournalNumberLookup;
namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// One document picked for posting: its cost centre, kind and number in DOKLADY.
struct PostingDocumentKey {
    QString stred, kind, number;
};

// One entry of a document's proposal: the account pair and its amount.
struct ProposalEntry {
    QString md, dal;
    Decimal amount;
};

// A document's proposal list (nothing written yet) with what its rows take from the header.
struct DocumentProposal {
    QDate date;    // DATUM_DPH
    QString name;  // NAZEV
    QList<ProposalEntry> entries;
    QString source;  // the document's own data it is built from (header and lines)
};

// One row of the proposals (POM_DENIK) as every writer of proposals fills it.
struct ProposalRow {
    QDate datum;
    QString cisloDokladu, popis;
    Decimal castka;
    QString ucetMd, ucetDal, symbol, stred, dstred, zakazka;
    // A text stored as it is even when empty: "" where a null QString stores NULL.
    static QString stored(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }
};

// The posting of documents into the journal DENIK in two stages, over the firm database and
// the user's own proposals in POM_DENIK.
//
// propose(): the proposal of each picked document is built from its posting template and
// stored together with the removal of its selection row (one unit of work per document).
// post(): every proposed document of the user is checked; the acceptable ones move to DENIK
// and their sources are marked (documents ZAUCTOVANO2 = 'T', cash documents UZAVRENO = 'T',
// bank lines ZAUCTOVANO2 = 'T') - all of them in one unit of work,
// so a failure anywhere posts nothing. A proposed document is the pair (DSTRED, CISLO_DOKLADU).
// pullBack(): journal rows of a document go back into the user's proposals.
//
// The rows of a proposal carry the imprint of what they were built from (POM_DENIK.PUVOD): a
// document's proposal, a cash document or bank line as it was (JournalSource::imprint). The
// posting books every source as it is when it posts, once: a proposal whose source is gone or
// already in the journal is dropped, one whose document now gives another proposal is built
// again (a cash document's or bank line's is dropped, to be proposed again with the desk's or
// account's ledger account) and left for the next run, and a document whose generated rows
// are not all there stays proposed. Rows without an imprint (typed by hand, taken back from
// the journal) may be the user's only copy: a posting never deletes them, it leaves them
// proposed with the reason.
class JournalPosting {
public:
    static constexpr int kMaxDocuments = 50;

    JournalPosting(db::Database& firm, DialogService& dialogs, QString user);

    // The proposal list of one document (nothing written); false when it was not found.
    // `warnRates`: an unknown VAT rate of a line is told to the user.
    bool buildProposal(db::Transaction& tx, const PostingDocumentKey& key,
                       DocumentProposal& proposal, bool warnRates = true);
    // The imprint of a document's proposal that its rows carry: the proposal (its date, name
    // and entries) and, after a ":", the document's data it was built from, so a proposal
    // that changes is known to change with its document or with its template or VAT rates.
    static QString imprint(const DocumentProposal& proposal);
    // Appends one proposal row of `user` as given (a document's proposal leaves out the
    // entries whose amounts cancelled out; a pulled-back row keeps its zero). Every
    // proposal row is written here: documents' proposals, pulled-back journal rows, the
    // cash-desk and bank postings. A null text is stored as NULL, an empty one as "".
    // `insert` is the writer's statement on its transaction, prepared by the first row and
    // reused for the next ones. `origin`: the imprint of what the row was built from (a
    // document's proposal, a cash document, a bank line), empty for any other row.
    static void PridejRadek(db::Query& insert, const QString& user, const ProposalRow& row,
                            const QString& origin = {});
    // After "&Oprava" changed the date, number, centre or booking centre ("a jeho STRED") of
    // a row: the user's other rows of that document (old number under its old DSTRED) take
    // them too, so a document's rows never part. Rows given another number or booking centre
    // are the user's own from then on (no imprint).
    void Zmena_hlavicky_dokladu(db::Transaction& tx, const QString& dstred,
                                const QString& oldNumber, const QString& newNumber,
                                const QString& stred, const QDate& datum,
                                const std::optional<QString>& newDstred = std::nullopt);
    // "Do&klady": proposals of the picked documents (at most kMaxDocuments, the rest named in a
    // message). A document the user already proposes or the journal holds is not proposed
    // again: it leaves the pick list and `protocol` says why. A document another user has open
    // (its edit lock) is not proposed, stays in the pick list and is named. The number of
    // documents proposed.
    int propose(const QList<PostingDocumentKey>& picked, QStringList* protocol = nullptr);

    // Totals of the user's proposals (rows whose side is not the placeholder).
    void totals(Decimal& md, Decimal& dal);

    // The check of one proposed document not yet in the journal: level 0 clean, 1 warning, 2
    // refused; lines added to the protocol.
    int checkDocument(db::Transaction& tx, const QString& dstred, const QString& number,
                      QStringList& protocol);

    // "-> DENÍK (F10)": the protocol of the run. The documents are taken in one fixed order;
    // one that another workstation holds (its row, or a document's edit lock) is named and
    // stays proposed, one the journal holds already (another user posted it first) or whose
    // document was deleted is named and its generated proposal deleted, one whose document
    // changed since it was proposed is named and proposed again; the others are posted. On any other database failure nothing
    // is posted and the protocol says so. Test hook: failAfter > 0 throws before the n-th
    // document's transfer.
    QStringList post();
    int failAfter = 0;
    // Told before each document moves into the journal ("Zaúčtování dokladu <DSTRED> <number>").
    std::function<void(const QString&)> status;

    // Pulls journal documents back into the empty proposals of the user: those with a row of
    // the number (exact, or with the prefix flag every number that starts with it) or of the
    // symbol, each document whole (all rows of its DSTRED and number, whatever their symbols);
    // the warning names them. False when refused. With `dstred` only that centre's rows.
    bool pullBack(const QString& number, const QString& symbol, bool prefix,
                  const QString& dstred = {});

    // Deletes one proposal row (by AIC) / all of the user's rows; false with the reason shown.
    bool deleteRow(int aic);
    bool deleteAll();

    const QString& user() const { return user_; }

private:
    // One document of the run into the journal (or refused by its check), in `tx`.
    void postOne(db::Transaction& tx, JournalNumberLookup& numbers, const QString& dstred,
                 const QString& number, QStringList& protocol, int& n);
    // `work` as one unit of work: committed when it returns true, rolled back when it returns
    // false or the database fails (the reason shown; false).
    bool inUnit(const std::function<bool(db::Transaction&)>& work);
    // Deletes the document's row of the user's pick list (DOKLADY_K_UCTOVANI).
    void removePick(db::Query& q, const PostingDocumentKey& key);
    void addEntry(QList<ProposalEntry>& entries, const QString& md, const QString& dal,
                  Decimal amount);
    void transfer(db::Transaction& tx, const QString& dstred, const QString& number);
    // Takes the row of the record the journal number belongs to (document, cash document, bank
    // line), so a second poster or a save or delete elsewhere conflicts at once.
    void holdSource(db::Transaction& tx, const QString& dstred, const QString& number);
    // Stores the proposal of the document with its imprint.
    void writeProposal(db::Transaction& tx, const PostingDocumentKey& key,
                       const DocumentProposal& proposal);
    // Deletes the user's rows of the document that carry an imprint; true when rows without
    // one remain.
    // `deleted` takes the number of rows deleted.
    bool deleteGenerated(db::Transaction& tx, const QString& dstred, const QString& number,
                         int* deleted = nullptr);
    // When the document now gives another proposal than its rows' imprints: its generated rows
    // replaced by the new proposal, named by what changed (the document, or its template or
    // VAT rates); when generated rows are missing (moved or deleted), the document stays
    // proposed, named. True then (not posted in this run).
    bool proposeAgainIfChanged(db::Transaction& tx, const PostingDocumentKey& key,
                               const QString& number, QStringList& protocol);
    // A cash document or bank line gone or changed since its rows were generated: the
    // generated rows dropped and named; true when the record is not posted in this run.
    bool sourceGoneOrChanged(db::Transaction& tx, const QString& dstred, const QString& number,
                             QStringList& protocol);
    // Deletes the user's proposal rows of the document (DSTRED, number).
    void deleteProposal(db::Transaction& tx, const QString& dstred, const QString& number);
    void fillDocumentCentres(db::Transaction& tx);
    // Who has the document of DOKLADY open, as the protocol says it: the user's own window
    // ("je otevřen ve vašem okně ..."), the user on another workstation, another user ("je
    // otevřen jiným uživatelem (Uživatel <holder> platnost do : ...)"); empty when nobody has it
    // open.
    QString openedBy(const QString& stred, const QString& kind, const QString& number);
    // The centres that have a document of the kind and number, in order.
    QStringList documentCentres(db::Transaction& tx, const QString& kind, const QString& number);
    // Whether the document of the journal number (a kind of DOKLADY) is there: in `dstred`, or
    // in any centre for rows without one.
    bool documentExists(db::Transaction& tx, const QString& dstred, const QString& number);

    db::Database& db_;
    DialogService& dialogs_;
    QString user_;
};
