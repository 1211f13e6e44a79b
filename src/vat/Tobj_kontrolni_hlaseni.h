#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/decimal/Decimal.h"
#include "vat/Tobj_obdobi.h"

class DialogService;
namespace db {
class Database;
class Query;
}  // namespace db

// The VAT control statement of one month or quarter: builds its rows in KONTROLNI_HLASENI_DET
// (sections A1, A4, A5, B1, B2, B3) from the documents, the cash desks and the single-entry
// journal, then writes them as the tax office's DPHKH1 file.
class Tobj_kontrolni_hlaseni {
public:
    // Statement IDs are stored in a VARCHAR(20).
    static constexpr int kMaxIdLength = 20;
    // Rows of A4/B2 are above this amount including VAT; the rest is summed in A5/B3.
    static constexpr int kThreshold = 10000;

    Tobj_kontrolni_hlaseni(db::Database& firm, DialogService& dialogs);

    // The chosen period ("M 2026-03", "Q 2026-Q1"); false for any other text.
    bool setPeriod(const QString& item);
    const Tobj_obdobi::Period& period() const { return period_; }
    // "Datum od 1.3.2026 do 31.3.2026".
    QString periodMessage() const;

    // Empty when the ID may be used for the period, else the message why not.
    static QString checkId(const QString& id, const QString& periodText);
    QString statementId;

    // Replaces the rows of the statement ID by the rows of the period, in one unit of work,
    // under the statement's lock: two workstations building one ID build it one after the
    // other. On an error, or while another user keeps building it, nothing is changed and
    // false is answered after a message. Documents that could not be read are skipped and
    // named in skipped().
    bool Sestavit_KH();
    QString user;  // the holder of the statement's lock
    const QStringList& skipped() const { return skipped_; }

    // Writes the statement's rows with the firm's record (system database, FIRMY.ID = firmId)
    // as "<yyyy-MM-dd> DPH měsíční hlášení.xml" in `folder` (created as needed); when that
    // file holds a statement of another period, as "<yyyy-MM-dd> DPH měsíční hlášení <ID>.xml"
    // beside it. Rows or firm data the office would refuse are listed in a message and nothing
    // is written. Answers the file written, or empty.
    QString akce(db::Database& system, const QString& firmId, const QString& folder);

    // An amount as the form writes it: rounded once to 0.01, "." as the point, right-aligned
    // in 10 characters.
    static QString amountText(Decimal value);
    // A VAT number split into its country prefix (letters only) and the rest, blanks removed.
    static std::pair<QString, QString> splitDic(const QString& dic);

private:
    struct Row;
    bool build();
    void documents(db::Query& insert, const QString& pass, const QString& kind, bool issued,
                   int sign);
    void cash(db::Query& insert, bool income);
    void journal(db::Query& insert, bool income);
    static void write(db::Query& insert, const Row& row);
    // The file for a statement of `period` ("2026-1", "2026-Q1") in the folder.
    QString fileFor(const QString& folder, const QString& period) const;

    db::Database& firm_;
    DialogService& dialogs_;
    Tobj_obdobi::Period period_;
    QStringList skipped_;
};
