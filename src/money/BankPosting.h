#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "books_single/JournalRowRules.h"
#include "documents/DocumentRates.h"
#include "platform/decimal/Decimal.h"

class Tobj_dph;

class DialogService;
class JournalNumberLookup;
namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The posting of identified bank lines (BANKA, ZPRACOVANI "OK") into the journals, without
// windows. Every journal row made from a line carries the document number "B-" + the line's
// ID, by which a posted line is known.
//
// Single entry (postSingleEntry): one JDENIK row per line through the journal row engine
// (JournalRowRules, silent), by the line's entry type (PREDKONTACE, JKONTO) or the template of
// the document its SYMBOL names; a line whose entry type or document is missing, or whose
// document has no template, is named in the protocol and still tried: its row is stored when
// it passes the row's own checks, else the line stays unposted. The row and the line's
// ZAUCTOVANO are one unit of work, committed line by line; inside it the line is taken and
// its number looked for in the journals again (JournalNumber), so a line that another run
// posted meanwhile - here or on another workstation - is reported " je již zaúčtováno" and
// posted once.
//
// Double entry (proposeDoubleEntry): posting proposals in the user's POM_DENIK, moved into
// DENIK by the posting window: by the symbol's open balance (311.* / 321.*, the amount spread
// over the balance lines and totalling the line) or by the line's posting template (VZTAH,
// its "CS" rows). A line already in DENIK is reported " je již zaúčtováno" and marked, one
// already proposed is reported and not proposed again. A line's proposals are one unit of
// work; its flag follows the journal, so it is set only for a line found there.
//
// Both runs take their lines from one query and clear the posted flags whose journal rows
// are gone with one update before; the single-entry run recomputes the flags from the
// journal after (restoreFlags).
class BankPosting {
public:
    struct Env {
        db::Database* firm = nullptr;
        db::Transaction* tx = nullptr;
        DialogService* dialogs = nullptr;
        QString user;      // ID of the logged-in user (POM_DENIK.ID_UZIVATEL)
        QString stred;     // the current cost centre, for lines without one
        bool vatPayer = true;
        Tobj_dph* vatRates = nullptr;  // a single-entry row takes the rates of its line's date
        QString dumpDir;   // the protocols' folder
    };
    // A line of the bank book.
    struct LineKey {
        QString nasUcet, id;
        friend bool operator==(const LineKey&, const LineKey&) = default;
    };

    struct Result {
        int tried = 0;     // lines that went into the run
        int posted = 0;    // single entry: lines posted; double entry: proposal rows + lines by template
        int rows = 0;      // double entry: proposal rows written
        QStringList protocol;
        QString file;      // the protocol file written ("" when it could not be)
    };

    explicit BankPosting(Env env);

    // "Nezaúčtované zaúčtovat do účto1" with the movement type chosen, over the lines of the
    // scope in its order (the bank book's list as it stands; every unposted line of the book
    // when none is given). `step` runs after every line (the window lets pending messages run).
    Result postSingleEntry(const QString& pohyb, const std::optional<QList<LineKey>>& scope = std::nullopt,
                           const std::function<void()>& step = {});

    // "Nezaúčtované zaúčtovat (podvojné účetnictví)": the lines of the scope (all unposted
    // lines when `scope` is empty, else only these, in their order), the bank account chosen
    // ("221.xxxx") standing for "221.0000" of the templates.
    Result proposeDoubleEntry(const std::optional<QList<LineKey>>& scope, const QString& bankAccount);

    // "Přenos označených řádků do JDENIK": one journal row per line (NAS_UCET, ID) under "B-" +
    // ID with the movement type chosen, in the line's centre (the current one for a line
    // without), made as the posting makes it (the line's entry type, the row split by it) and
    // described by the line's texts; the line gets ZAUCTOVANO 'T'. A line already in JDENIK is
    // skipped; one whose row fails the row's own checks is left out and named with the first
    // reason. One unit of work, committed.
    struct Transfer {
        int preneseno = 0, preskoceno = 0;
        QStringList chybne;  // "ID: reason" of the lines left out
    };
    Transfer PrenosDoJDENIK(const QList<std::pair<QString, QString>>& keys, const QString& pohyb);
    // What the transfer says after its commit: the lines transferred, skipped and left out.
    static QString transferMessage(const Transfer& r);

    // The bank book's restore of the posted flags: ZAUCTOVANO (single entry) or ZAUCTOVANO2
    // (double entry) 'T' when a journal row "B-" + ID exists, a 'T' without one 'F'; only the
    // flags that change are written. Not committed.
    void restoreFlags(bool doubleEntry);

    static QString cisloDokladu(const QString& id) { return QStringLiteral("B-") + id; }
    static QString singleEntryProtocolName() { return QStringLiteral("Zauctovani Banka - JDENIK.txt"); }
    static QString doubleEntryProtocolName() { return QStringLiteral("banka.txt"); }
    // Where a single-entry firm sets up what the posting needs (in the protocol of a line
    // missing its entry type).
    static QString entryTypesHint() {
        return QStringLiteral(
            "   Typy zápisů (předkontace) se zakládají v menu Daňová evidence / Typy zápisů "
            "(SOC,ZDR,REZ,OSO...), pohyby v Daňová evidence / Pohyby (banka, pokladna..); "
            "doklad dostane typ zápisu v poli \"Předkontace účto\" na kartě Dodatky, řádek "
            "výpisu v poli \"Předkontace\".");
    }

private:
    static constexpr int kKeyedScope = 5000;
    static constexpr int kIdLength = 27;      // BANKA.ID
    static constexpr int kSymbolLength = 30;  // BANKA.SYMBOL, the key of a balance
    DocumentRates ratesOn(const QDate& date) const;  // zeros when the day has none
    // The single-entry row rules over this run's firm, transaction, centre and VAT payer.
    JournalRowRules::Env rowRulesEnv() const;
    struct Line {
        QString nasUcet, id, symbol, predkontace, stred, nazev;
        QDate datum;
        Decimal castka;
        bool flagged = false;  // the run's flag is 'T'
        // Double entry: its number in the journal and an opening document paying it, read with
        // the line; its proposals waiting in POM_DENIK (markProposed).
        bool inJournal = false, byOpening = false, proposed = false;
    };
    // The entry type of a line's journal row: the line's own (PREDKONTACE, from JKONTO), else
    // the template of the document its SYMBOL names, with the text that goes with it; what
    // is missing is said in `protocol` (`missing`: an entry type the firm has to set up).
    struct EntryType {
        QString konto, popis;
        QStringList protocol;
        bool missing = false;
    };
    static EntryType entryType(db::Database& firm, db::Transaction& tx, const QString& predkontace,
                               const QString& symbol, const QString& stred);
    // The single-entry journal row of a line, as every path that makes one takes it: number
    // "B-" + ID, the movement type, the line's centre, its symbol, the amount on its side and
    // its entry type; JournalRowRules::drive then splits it by the entry type as the row
    // window does (a transit type outside the tax base).
    JournalRowRules::DrivenRow rowOf(const Line& line, const QString& pohyb, EntryType& type);
    struct Proposal {
        QString md, dal;
        Decimal amount;
    };
    QList<Line> candidates(const char* flag, const std::optional<QList<LineKey>>& scope);
    QString centreOf(const Line& line) const;  // the line's centre, else the current one
    bool symbolsNameBankLines();
    void markProposed(QList<Line>& lines);
    void clearStale(bool doubleEntry);
    void keepUnposted(QList<Line>& lines);
    void setFlag(const Line& line, const char* flag, bool on = true);
    bool claim(const Line& line, JournalNumberLookup& numbers);
    bool byTemplate(const Line& line, QList<Proposal>& out, QStringList& protocol);
    QHash<QPair<QString, QString>, QStringList> balances(const QList<Line>& lines);
    bool byBalance(const QStringList& balance, const Line& line, const QString& bankAccount, QList<Proposal>& out,
                   QStringList& protocol);
    // InJournal: the line's own number is in the journal; Posted: an opening document pays it.
    enum class State { Open, InJournal, Posted, Proposed };
    static State journalState(const Line& line);
    QString writeProtocol(const QString& name, const QStringList& lines);

    Env env_;
};
