#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// How the rows of a kind's list are coloured.
enum class RowColourRule {
    None,              // default colours
    PaymentState,      // paid amount against the total (invoices, credit notes, cash sales)
    ClosedUnpaid,      // retail sales: closed blue, not fully paid red
    PartnerOwnCentre,  // transfers: red when the partner is the current cost centre
};

// One document kind: its list title, record window, stock flags, derive targets and colours.
struct DocumentKind {
    QString code;          // "VFA", "DL" (never blank-padded here)
    QString title;         // the list title, as the kind's view names it
    QString recordWindow;  // class of the kind's record window; empty for list-only kinds
    QString stockFlags;    // "SP" stock receipt, "SV" stock issue, empty: no stock effect
    QStringList derives;   // kinds the list window can create from a document of this kind
    RowColourRule colours = RowColourRule::None;
};

// The kinds of documents a firm keeps in DOKLADY, in the order of the menu.
const std::vector<DocumentKind>& DocumentKinds();

// The kind with the code as shown or as read from the database ("DL " is DL); null for
// a code that is no document kind.
const DocumentKind* FindDocumentKind(const QString& code);

// The code without the blanks the database pads it with ("DL " -> "DL").
QString KindCode(const QString& code);
// Whether two codes name the same kind, padded or not.
bool SameKind(const QString& a, const QString& b);

// The stock flags of the kind, padded or not; empty for kinds without stock effect.
QString SkladovePriznakyDruhu(const QString& kind);

// How other tables name a document: kind, "-" and number, no blank ("PS-00012").
QString DocumentReference(const QString& kind, const QString& number);

// The where clause that finds a document's rows in DOKLADY or POHYB by :KIND, :CISLO and :STRED.
extern const QString kWhereDocument;

// The key of a document's edit lock: centre, 0xF7, kind, 0xF7, number.
QString DocumentLockKey(const QString& centre, const QString& kind, const QString& number);
