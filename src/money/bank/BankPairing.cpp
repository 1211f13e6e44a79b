/*
 * Fills a bank-book line from a chosen document and gathers the account, bank code and VS the user
 * agrees to write back into the document and the partner's address-book row. sparuj fills the
 * line, builds the offered rows with documentRows and addressRows, and records each confirmed
 * value in a WriteBack without storing anything. save later takes the document's edit lock and
 * hands write to BankBook::saveLine as its callback. All queries run in the Env's database and
 * transaction, and the WriteBack is the only state passed from sparuj to save.
 */
#include "money/bank/BankPairing.h"

#include "money/bank/BankBook.h"

#include "core/catalogue/TZamek.h"
#include "documents/DocumentKinds.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// How long, in seconds, the document's edit lock is requested for while the line is saved.
constexpr int kLockSeconds = 30;

// One offered row is the table, field, old value and new value joined by kSeparator, for example
// "Doklad X¤VS¤123¤456".
QString row(const QString& table, const QString& field, const QString& before, const QString& after) {
    const QString s = BankPairing::kSeparator();
    return table + s + field + s + before + s + after;
}

QString text(const db::Dataset& d, const char* field) {
    return d.field(QString::fromLatin1(field)).trimmed();
}

}  // namespace

BankPairing::BankPairing(Env env) : env_(std::move(env)) {}

// The query returns no rows and is only prepared so the column description can be read. The result
// is 0 when no field is described, and sparuj then treats any nonempty bank code as too long.
int BankPairing::addressCodeWidth() {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select KOD_BANKY from ADRESAR where 1 = 0"));
    q.prepare();
    const std::vector<db::FieldInfo> fields = q.fields();
    return fields.empty() ? 0 : fields.front().charLength;
}

// Every text column is trimmed, so documentRows compares values without padding. Only a document
// of the Env's cost centre is found.
std::optional<BankPairing::Document> BankPairing::document(const QString& kind,
                                                           const QString& number) {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral(
        "select STRED, DOKLAD_TYP, CISLO_DOKLADU, UCET, BANKA, VS, NAZEV, FIRMA_ID, CELKEMKC "
        "from DOKLADY where STRED = :STRED and DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
    q.setParams({{QStringLiteral("STRED"), env_.stred},
                 {QStringLiteral("KIND"), KindCode(kind)},
                 {QStringLiteral("CISLO"), number}});
    q.execute();
    if (!q.next()) return std::nullopt;
    Document d;
    d.stred = q.value(0).trimmed();
    d.kind = q.value(1).trimmed();
    d.number = q.value(2).trimmed();
    d.ucet = q.value(3).trimmed();
    d.banka = q.value(4).trimmed();
    d.vs = q.value(5).trimmed();
    d.nazev = q.value(6).trimmed();
    d.firmaId = q.value(7).trimmed();
    d.celkem = q.value(8).toDecimal();
    return d;
}

QStringList BankPairing::documentRows(const Document& d, const QString& protiucet,
                                      const QString& protibanka, const QString& vs) {
    const QString table = QStringLiteral("Doklad ") + DocumentReference(d.kind, d.number);
    QStringList rows;
    // When account and bank already match, only a VS that is nonempty and different from the
    // document's is offered.
    if (d.ucet == protiucet && d.banka == protibanka) {
        if (d.vs != vs && !vs.isEmpty()) rows << row(table, QStringLiteral("VS"), d.vs, vs);
        return rows;
    }
    if (!protiucet.isEmpty()) rows << row(table, QStringLiteral("Číslo účtu"), d.ucet, protiucet);
    if (!protibanka.isEmpty()) rows << row(table, QStringLiteral("Kód banky"), d.banka, protibanka);
    if (!vs.isEmpty() && d.vs != vs) rows << row(table, QStringLiteral("VS"), d.vs, vs);
    return rows;
}

// No rows are offered when the document has no partner or the partner has no ADRESAR row in
// env_.stred, which may differ from the document's cost centre. None are offered either when its
// account and code already equal the line's.
QStringList BankPairing::addressRows(const Document& d, const QString& protiucet,
                                     const QString& protibanka) {
    if (d.firmaId.isEmpty()) return {};
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select UCET, KOD_BANKY from ADRESAR where ID = :ID and STRED = :STRED"));
    q.setParams({{QStringLiteral("ID"), d.firmaId}, {QStringLiteral("STRED"), env_.stred}});
    q.execute();
    if (!q.next()) return {};
    const QString ucet = q.value(0).trimmed(), kod = q.value(1).trimmed();
    if (ucet == protiucet && kod == protibanka) return {};
    const QString table = QStringLiteral("Adresar ") + d.firmaId;
    QStringList rows;
    if (!protiucet.isEmpty()) rows << row(table, QStringLiteral("Číslo účtu"), ucet, protiucet);
    if (!protibanka.isEmpty()) rows << row(table, QStringLiteral("Kód banky"), kod, protibanka);
    return rows;
}

// There is no message when there is no lock service or when TestLock returns true. Otherwise the
// holder's text follows the message after a carriage return.
std::optional<QString> BankPairing::lockedBy(const QString& lockId, const QString& text) {
    if (!env_.locks) return std::nullopt;
    QString holder;
    if (env_.locks->TestLock(lockId, holder)) return std::nullopt;
    return text + QStringLiteral("\r") + holder;
}

bool BankPairing::sparuj(db::Dataset& line, const Document& d,
                         const std::function<bool(const QStringList& rows)>& confirm, WriteBack& held) {
    const QString symbol = DocumentReference(d.kind, d.number);
    // A proforma is neither checked for an edit lock nor given any write-back.
    const bool proforma = d.kind == QLatin1String("PRO");
    if (!proforma) {
        const auto locked =
            lockedBy(DocumentLockKey(d.stred, d.kind, d.number),
                     QStringLiteral("Doklad %1 je právě otevřen k úpravám, nelze jej spárovat.").arg(symbol));
        if (locked) {
            env_.dialogs->warning(*locked);
            return false;
        }
    }

    // If the line named another document before, its amount is zeroed so that the new document's
    // total replaces it.
    const QString oldSymbol = text(line, "SYMBOL");
    if (!oldSymbol.isEmpty() && oldSymbol != symbol) line.setField(QStringLiteral("CASTKA"), Decimal());
    line.setField(QStringLiteral("SYMBOL"), symbol);
    const db::Value amount = line.field(QStringLiteral("CASTKA"));
    // Only an empty or zero amount is filled. PFA and DVF documents are entered negative, so a
    // total of 1500 becomes -1500.
    if (amount.isNull() || amount.toDecimal() == Decimal()) {
        const bool out = d.kind == QLatin1String("PFA") || d.kind == QLatin1String("DVF");
        line.setField(QStringLiteral("CASTKA"), out ? -d.celkem : d.celkem);
    }
    line.setField(QStringLiteral("STRED"), d.stred);
    line.setField(QStringLiteral("PROTIUCET_NAZEV"), d.nazev.left(100));
    // held is reset so nothing from an earlier pick is carried into the save. A proforma returns
    // with it empty.
    held = {};
    if (proforma) return true;

    const QString protiucet = text(line, "PROTIUCET"), protibanka = text(line, "PROTIBANKA"),
                  vs = text(line, "VS");
    const QStringList docRows = documentRows(d, protiucet, protibanka, vs);
    const QStringList adrRows = addressRows(d, protiucet, protibanka);
    held.stred = d.stred;
    held.kind = d.kind;
    held.number = d.number;
    // Up to two separate confirmations are asked, document rows first, and each only when it has
    // rows.
    if (!docRows.isEmpty() && confirm(docRows)) {
        // With account and bank agreeing only the VS is offered, and written.
        const bool vsOnly = d.ucet == protiucet && d.banka == protibanka;
        if (!vsOnly && !protiucet.isEmpty()) held.ucet = protiucet;
        if (!vsOnly && !protibanka.isEmpty()) held.banka = protibanka;
        // A nonempty VS is written once the document rows are confirmed, even when it equals the
        // document's.
        if (!vs.isEmpty()) held.vs = vs;
    }
    if (!adrRows.isEmpty() && confirm(adrRows)) {
        held.firmaId = d.firmaId;
        if (!protiucet.isEmpty()) held.adrUcet = protiucet;
        // A bank code longer than the address book's column is not cut into another code.
        if (protibanka.size() > addressCodeWidth())
            env_.dialogs->warning(QStringLiteral("Kód banky %1 je delší, než adresář dovoluje - do "
                                                 "adresáře nebude zapsán")
                                      .arg(protibanka));
        else if (!protibanka.isEmpty())
            held.adrKod = protibanka;
    }
    return true;
}

// coalesce keeps a column wherever its parameter is null, so only confirmed values change. The
// document is addressed by held's cost centre, and the address row by env_.stred.
void BankPairing::write(const WriteBack& held) {
    if (held.toDocument()) {
        db::Query q(*env_.firm, *env_.tx);
        q.setSql(QStringLiteral(
            "update DOKLADY set UCET = coalesce(:UCET, UCET), BANKA = coalesce(:BANKA, BANKA), "
            "VS = coalesce(:VS, VS) where STRED = :STRED and DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
        const auto value = [](const std::optional<QString>& v) { return v ? db::Value(*v) : db::Value::null(); };
        q.setParams({{QStringLiteral("UCET"), value(held.ucet)},
                     {QStringLiteral("BANKA"), value(held.banka)},
                     {QStringLiteral("VS"), value(held.vs)},
                     {QStringLiteral("STRED"), held.stred},
                     {QStringLiteral("KIND"), KindCode(held.kind)},
                     {QStringLiteral("CISLO"), held.number}});
        q.execute();
    }
    if (held.toAddress()) {
        db::Query q(*env_.firm, *env_.tx);
        q.setSql(QStringLiteral(
            "update ADRESAR set UCET = coalesce(:UCET, UCET), KOD_BANKY = coalesce(:KOD, "
            "KOD_BANKY) where ID = :ID and STRED = :STRED"));
        q.setParams({{QStringLiteral("UCET"), held.adrUcet ? db::Value(*held.adrUcet) : db::Value::null()},
                     {QStringLiteral("KOD"), held.adrKod ? db::Value(*held.adrKod) : db::Value::null()},
                     {QStringLiteral("ID"), held.firmaId},
                     {QStringLiteral("STRED"), env_.stred}});
        q.execute();
    }
}

std::optional<QString> BankPairing::save(db::Dataset& line, const std::pair<QString, QString>& former,
                                         const WriteBack& held) {
    const QString lockId = DocumentLockKey(held.stred, held.kind, held.number);
    bool locked = false;
    // A lock is needed only when something goes into the document. A write only to the address
    // book proceeds without one.
    if (held.toDocument() && env_.locks) {
        // Three immediate attempts are made, with no wait between them.
        for (int attempt = 0; attempt < 3 && !locked; ++attempt)
            locked = env_.locks->TakeLock(lockId, env_.lockHolder, kLockSeconds);
        // When the lock can't be taken, the message names its holder if TestLock reports one.
        // Otherwise a plain message is returned. In both cases saveLine is not reached.
        if (!locked) {
            const QString symbol = DocumentReference(held.kind, held.number);
            return lockedBy(lockId, QStringLiteral("Doklad %1 je právě otevřen k úpravám, údaje do něj nelze "
                                                   "zapsat - řádek nebyl uložen.")
                                        .arg(symbol))
                .value_or(QStringLiteral("Doklad %1 je právě otevřen k úpravám").arg(symbol));
        }
    }
    // Releases the lock when save returns, including a refusal or an exception from saveLine. It
    // holds a reference to lockId, which outlives it.
    struct Release {
        TZamek* locks;
        const QString& id;
        bool taken;
        ~Release() {
            if (taken) locks->ReleaseLock(id);
        }
    } release{env_.locks, lockId, locked};
    // write is passed as the callback, so the write-backs go through saveLine together with the
    // line.
    return BankBook(*env_.firm, *env_.tx).saveLine(line, former, [&] { write(held); });
}
