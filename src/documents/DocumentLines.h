#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "documents/DocumentRates.h"
#include "documents/DocumentTotals.h"

class DialogService;
class Tobj_dph;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The lines (POHYB) of one document of a cost centre, as the summary and the header push
// see them. Kinds are compared padded or not; every value is bound.
class DocumentLines {
public:
    DocumentLines(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                  const QString& centre);

    // The lines of the document in their order.
    QList<VatLine> read(const QString& kind, const QString& number);

    // The document's sums by rate class in its own rate set; a line of a rate the set does
    // not know is left out and reported once ("Kontrola A ...").
    VatSums KontrolaSazebDPH_A(const QString& kind, const QString& number,
                               const DocumentRates& rates);

    // What the header gives its lines when it is saved or copied.
    struct HeaderPush {
        QString partner;  // FIRMA_ID -> ID_FIRMA
        QDate date;       // DATUM_DPH -> DATUM
        QString job;      // ZAKAZKA, only into lines without one
        QString flags;    // the kind's stock flags: S, P/V, O
    };
    // Whether a line of an unknown rate with a base is reported ("Kontrola B- ..."): not
    // where the caller keeps the amounts it has and sums nothing (a copy).
    enum class UnknownRate { Report, Silent };
    // Writes the header's partner, date, job and stock flags into every line, sums the
    // lines (a line of an unknown rate with a base is reported). Nothing is committed: the
    // caller's unit of work does that. `lines` of the result is 0 when the document has none.
    VatSums AktualizujRadkyDokladu(const QString& kind, const QString& number,
                                   const HeaderPush& push, const DocumentRates& rates,
                                   UnknownRate unknown = UnknownRate::Report);

    // The header as stored (partner, tax date, job, the kind's stock flags) pushed into its
    // lines, summed in the document's own rate set. Throws db::Error when there is no header.
    VatSums pushHeader(const QString& kind, const QString& number, Tobj_dph& rates,
                       UnknownRate unknown = UnknownRate::Report);

private:
    db::Database& db_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    QString centre_;
};
