#include "money/bank/BankPairing.h"

#include "core/catalogue/TZamek.h"
#include "documents/DocumentKinds.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/EditedRowValues.h"

namespace {

constexpr int kLockSeconds = 30;

QString row(const QString& table, const QString& field, const QString& before, const QString& after) {
    const QString s = BankPairing::kSeparator();
    return table + s + field + s + before + s + after;
}

QString text(const db::Dataset& d, const char* field) {
    return d.field(QString::fromLatin1(field)).trimmed();
}

}  // namespace

BankPairing::BankPairing(Env env) : env_(std::move(env)) {}

int BankPairing::addressCodeWidth() {
    db::Query q(*env_.firm, *env_.tx);
    q.setSql(QStringLiteral("select KOD_BANKY from ADRESAR where 1 = 0"));
    q.prepare();
    const std::vector<db::FieldInfo> fields = q.fields();
    return fields.empty() ? 0 : fields.front().charLength;
}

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
    if (d.ucet == protiucet && d.banka == protibanka) {
        if (d.vs != vs && !vs.isEmpty()) rows << row(table, QStringLiteral("VS"), d.vs, vs);
        return rows;
    }
    if (!protiucet.isEmpty()) rows << row(table, QStringLiteral("Číslo účtu"), d.ucet, protiucet);
    if (!protibanka.isEmpty()) rows << row(table, QStringLiteral("Kód banky"), d.banka, protibanka);
    if (!vs.isEmpty() && d.vs != vs) rows << row(table, QStringLiteral("VS"), d.vs, vs);
    return rows;
}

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

bool BankPairing::sparuj(db::Dataset& line, const Document& d,
                         const std::function<bool(const QStringList& rows)>& confirm) {
    const QString symbol = DocumentReference(d.kind, d.number);
    const QString oldSymbol = text(line, "SYMBOL");
    const QString oldCentre = text(line, "STRED");
    const bool proforma = d.kind == QLatin1String("PRO");

    // The line's new values.
    auto applyToLine = [&] {
        if (!oldSymbol.isEmpty() && oldSymbol != symbol) line.setField(QStringLiteral("CASTKA"), Decimal());
        line.setField(QStringLiteral("SYMBOL"), symbol);
        const db::Value amount = line.field(QStringLiteral("CASTKA"));
        if (amount.isNull() || amount.toDecimal() == Decimal()) {
            const bool out = d.kind == QLatin1String("PFA") || d.kind == QLatin1String("DVF");
            line.setField(QStringLiteral("CASTKA"), out ? -d.celkem : d.celkem);
        }
        line.setField(QStringLiteral("STRED"), d.stred);
        line.setField(QStringLiteral("PROTIUCET_NAZEV"), d.nazev.left(100));
    };
    if (proforma) {
        applyToLine();
        return true;
    }

    const QString lockId = DocumentLockKey(d.stred, d.kind, d.number);
    bool locked = false;
    for (int attempt = 0; attempt < 3 && !locked; ++attempt)
        locked = env_.locks && env_.locks->TakeLock(lockId, env_.lockHolder, kLockSeconds);
    if (env_.locks && !locked) {
        QString holder;
        env_.locks->TestLock(lockId, holder);
        env_.dialogs->warning(QStringLiteral("Doklad %1 je právě otevřen k úpravám, nelze jej "
                                             "spárovat.\r")
                                  .arg(symbol) +
                              holder);
        return false;
    }

    const QString protiucet = text(line, "PROTIUCET"), protibanka = text(line, "PROTIBANKA"),
                  vs = text(line, "VS");
    const QStringList docRows = documentRows(d, protiucet, protibanka, vs);
    const QStringList adrRows = addressRows(d, protiucet, protibanka);
    const bool writeDocument = !docRows.isEmpty() && confirm(docRows);
    const bool writeAddress = !adrRows.isEmpty() && confirm(adrRows);

    // A failure takes the pairing back whole: the line as it was before, a new one new again
    // (its insert went back with the savepoint), so the window's save writes it.
    const EditedRowValues before(line);
    bool ok = false;
    try {
        db::Savepoint sp(*env_.firm, *env_.tx, QStringLiteral("BANK_PAIRING"));
        applyToLine();
        line.post();
        if (writeDocument) {
            db::Query q(*env_.firm, *env_.tx);
            const bool vsOnly = d.ucet == protiucet && d.banka == protibanka;
            q.setSql(QStringLiteral(
                "update DOKLADY set UCET = :UCET, BANKA = :BANKA, VS = :VS where STRED = :STRED "
                "and DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
            q.setParams({{QStringLiteral("UCET"), !vsOnly && !protiucet.isEmpty() ? protiucet : d.ucet},
                         {QStringLiteral("BANKA"), !vsOnly && !protibanka.isEmpty() ? protibanka : d.banka},
                         {QStringLiteral("VS"), vs.isEmpty() ? d.vs : vs},
                         {QStringLiteral("STRED"), d.stred},
                         {QStringLiteral("KIND"), KindCode(d.kind)},
                         {QStringLiteral("CISLO"), d.number}});
            q.execute();
        }
        if (writeAddress) {
            // A bank code longer than the address book's column is not cut into another code.
            const bool codeFits = protibanka.size() <= addressCodeWidth();
            if (!codeFits)
                env_.dialogs->warning(QStringLiteral("Kód banky %1 je delší, než adresář dovoluje - "
                                                     "do adresáře nebyl zapsán")
                                          .arg(protibanka));
            db::Query q(*env_.firm, *env_.tx);
            q.setSql(QStringLiteral(
                "update ADRESAR set UCET = coalesce(:UCET, UCET), KOD_BANKY = coalesce(:KOD, "
                "KOD_BANKY) where ID = :ID and STRED = :STRED"));
            q.setParams({{QStringLiteral("UCET"), protiucet.isEmpty() ? db::Value::null() : db::Value(protiucet)},
                         {QStringLiteral("KOD"), protibanka.isEmpty() || !codeFits ? db::Value::null() : db::Value(protibanka)},
                         {QStringLiteral("ID"), d.firmaId},
                         {QStringLiteral("STRED"), env_.stred}});
            q.execute();
        }
        // The paired document is held until the pairing commits; gone meanwhile, it is refused.
        if (const QString refusal =
                DocumentPaymentState::holdNamed(*env_.firm, *env_.tx, d.stred, symbol);
            !refusal.isEmpty())
            throw db::Error(refusal);
        DocumentPaymentState state(*env_.firm, *env_.tx, DocumentPaymentState::firmBooks());
        state.updateSymbols(d.stred, {symbol});
        if (!oldSymbol.isEmpty() && oldSymbol != symbol)
            state.updateSymbols(oldCentre.isEmpty() ? d.stred : oldCentre, {oldSymbol});
        sp.release();
        env_.tx->commitRetaining();
        ok = true;
    } catch (const db::Error& e) {
        before.restore(line);
        env_.dialogs->error(e.message());
    }
    if (line.state() == db::DatasetState::Browse) line.edit();
    if (locked) env_.locks->ReleaseLock(lockId);
    return ok;
}
