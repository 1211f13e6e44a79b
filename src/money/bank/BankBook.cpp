#include "money/bank/BankBook.h"

#include <QSet>

#include "documents/lookups/DocumentLookups.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"

namespace {

QString amountText(const Decimal& d) { return d.rounded(2).toString(2); }

}  // namespace

BankBook::BankBook(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

QStringList BankBook::lineFields() {
    return {QStringLiteral("NAS_UCET"), QStringLiteral("ID"),        QStringLiteral("DATUM"),
            QStringLiteral("CASTKA"),   QStringLiteral("VS"),        QStringLiteral("PROTIUCET"),
            QStringLiteral("PROTIBANKA"), QStringLiteral("STRED"), QStringLiteral("ZPRACOVANI")};
}

BankBook::Identification BankBook::Automatickaidentifikace(const std::vector<Line>& lines) {
    Identification r;
    std::vector<const Line*> open;
    std::vector<DocumentLookups::Payment> payments;
    std::vector<DocumentLookups::Found> found;
    for (const Line& l : lines) {
        if (l.zpracovani.trimmed() == QLatin1String(kOk)) continue;
        open.push_back(&l);
        payments.push_back({l.datum, DocumentLookups::bezNul(l.protiucet), l.protibanka.trimmed(),
                            l.castka, DocumentLookups::bezNul(l.vs), {}});
        found.push_back({l.stred.trimmed(), {}, {}, {}});
    }
    if (open.empty()) return r;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_IDENTIFY"), [&] {
        r = {};
        std::vector<DocumentLookups::Found> verdicts = found;
        DocumentLookups(firm_, tx_, QString()).NajdiDokladyKUhrade(payments, verdicts);
        db::Query write(firm_, tx_);
        write.setSql(QStringLiteral(
            "update BANKA set SYMBOL = :SYMBOL, SYMBOL2 = '', STRED = :STRED, ZPRACOVANI = 'OK' "
            "where NAS_UCET = :UCET and ID = :ID"));
        QHash<QString, QStringList> symbolsByCentre;
        for (std::size_t i = 0; i < open.size(); ++i) {
            const DocumentLookups::Found& f = verdicts[i];
            if (f.status != QLatin1String(kOk)) {
                ++r.neuspesne;
                continue;
            }
            write.setParams({{QStringLiteral("SYMBOL"), f.reference},
                             {QStringLiteral("STRED"), f.centre},
                             {QStringLiteral("UCET"), open[i]->nasUcet},
                             {QStringLiteral("ID"), open[i]->id}});
            write.execute();
            symbolsByCentre[f.centre] << f.reference;
            ++r.uspesne;
        }
        DocumentPaymentState state(firm_, tx_, DocumentPaymentState::firmBooks());
        for (auto it = symbolsByCentre.cbegin(); it != symbolsByCentre.cend(); ++it)
            state.updateSymbols(it.key(), it.value());
    });
    tx_.commitRetaining();
    return r;
}

QString BankBook::identificationMessage(const Identification& r) {
    return QStringLiteral("Identifikace dokončena. U neidentifikovaných dokladů proveďte prosím "
                          "přiřazení ručně.\rPočet   úspěšných identifikací je %1\rPočet "
                          "NEúspěšných identifikací je %2")
        .arg(r.uspesne)
        .arg(r.neuspesne);
}

QString BankBook::kontrolniSoucty(const std::vector<Decimal>& amounts) {
    Decimal credit, debit;
    int nc = 0, nd = 0;
    for (const Decimal& a : amounts) {
        if (a > Decimal()) {
            credit += a;
            ++nc;
        } else {
            debit += a;
            ++nd;
        }
    }
    return QStringLiteral("Kontrolní součty \r\rCREDIT (+) obraty [pocet] = ") +
           amountText(credit) + QStringLiteral("  [%1]").arg(nc) +
           QStringLiteral("\rDEBET (-) obraty [pocet] = ") + amountText(debit) +
           QStringLiteral("  [%1]").arg(nd) + QStringLiteral("\r\rSoučet [pocet] = ") +
           amountText(credit + debit) + QStringLiteral("  [%1]").arg(nc + nd);
}

int BankBook::ObnovitPriznak(bool singleEntry) {
    const QString flag = singleEntry ? QStringLiteral("ZAUCTOVANO") : QStringLiteral("ZAUCTOVANO2");
    const QString journal = singleEntry ? QStringLiteral("JDENIK") : QStringLiteral("DENIK");
    const QString posted = QStringLiteral("exists (select 1 from %1 j where j.CISLO_DOKLADU = "
                                          "'B-' || b.ID)")
                               .arg(journal);
    int written = 0;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_FLAGS"), [&] {
        written = 0;
        for (const bool on : {true, false}) {
            db::Query q(firm_, tx_);
            q.setSql(QStringLiteral("update BANKA b set %1 = :FLAG where (%1 is null or %1 <> "
                                    ":FLAG) and %2%3")
                         .arg(flag, on ? QString() : QStringLiteral("not "), posted));
            q.setParam(QStringLiteral("FLAG"), on ? QStringLiteral("T") : QStringLiteral("F"));
            q.execute();
            written += int(q.rowsAffected());
        }
    });
    tx_.commitRetaining();
    return written;
}

BankBook::Transfer BankBook::PrenosDoJDENIK(const QList<std::pair<QString, QString>>& keys,
                                            const QString& pohyb, const QString& stred) {
    Transfer r;
    db::Savepoint::retryOnConflict(firm_, tx_, QStringLiteral("BANK_TO_JDENIK"), [&] {
        r = {};
        db::Query line(firm_, tx_);
        line.setSql(QStringLiteral(
            "select ID, DATUM, CASTKA, PROTIUCET_NAZEV, POPIS1, POPIS2, POPIS3, POPIS4, POPIS5, "
            "SYMBOL from BANKA where NAS_UCET = :UCET and ID = :ID"));
        db::Query inJournal(firm_, tx_);
        inJournal.setSql(QStringLiteral("select first 1 1 from JDENIK where CISLO_DOKLADU = :DOK"));
        db::Query insert(firm_, tx_);
        insert.setSql(QStringLiteral(
            "insert into JDENIK (AIC, DATUM, CISLO_DOKLADU, SYMBOL, POHYB, POPIS, PRIJEM, B_PRIJEM, "
            "VYDEJ, B_VYDEJ, H_PRIJEM, H_VYDEJ, PP_PRIJEM, PP_VYDEJ, DD, PP, STRED) values (:AIC, "
            ":DATUM, :DOK, :SYMBOL, :POHYB, :POPIS, :PRIJEM, :PRIJEM, :VYDEJ, :VYDEJ, 0, 0, 0, 0, "
            "'F', 'F', :STRED)"));
        QStringList symbols;
        db::Query flag(firm_, tx_);
        flag.setSql(QStringLiteral(
            "update BANKA set ZAUCTOVANO = 'T' where NAS_UCET = :UCET and ID = :ID"));
        for (const auto& [ucet, id] : keys) {
            line.setParams({{QStringLiteral("UCET"), ucet}, {QStringLiteral("ID"), id}});
            line.execute();
            if (!line.next()) continue;
            const QString lineId = line.value(0).toString();
            const QDate datum = line.value(1).toDate();
            const Decimal castka = line.value(2).toDecimal();
            QStringList parts;
            for (int c = 3; c <= 8; ++c) {
                const QString t = line.value(c).toString();
                if (!t.trimmed().isEmpty()) parts << t;
            }
            const QString symbol = line.value(9).trimmed();
            line.close();
            const QString doklad = QStringLiteral("B-") + lineId;
            inJournal.setParam(QStringLiteral("DOK"), doklad);
            inJournal.execute();
            const bool already = inJournal.next();
            inJournal.close();
            if (already) {
                ++r.preskoceno;
                continue;
            }
            QString popis = parts.join(u' ');
            while (popis.contains(QStringLiteral("  ")))
                popis.replace(QStringLiteral("  "), QStringLiteral(" "));
            while (popis.startsWith(u' ')) popis.remove(0, 1);
            const bool in = castka >= Decimal();
            insert.setParams({{QStringLiteral("AIC"),
                               db::Value(firm_.nextGeneratorValue(QStringLiteral("GEN_JDENIK_AIC")))},
                              {QStringLiteral("DATUM"), datum},
                              {QStringLiteral("DOK"), doklad},
                              {QStringLiteral("SYMBOL"),
                               symbol.isEmpty() ? db::Value::null() : db::Value(symbol)},
                              {QStringLiteral("POHYB"), pohyb},
                              {QStringLiteral("POPIS"), popis.left(120)},
                              {QStringLiteral("PRIJEM"), in ? castka : Decimal()},
                              {QStringLiteral("VYDEJ"), in ? Decimal() : -castka},
                              {QStringLiteral("STRED"), stred}});
            insert.execute();
            flag.setParams({{QStringLiteral("UCET"), ucet}, {QStringLiteral("ID"), id}});
            flag.execute();
            if (!symbol.isEmpty()) symbols << symbol;
            ++r.preneseno;
        }
        // The payments now count through the journal instead of the bank line.
        if (!symbols.isEmpty())
            DocumentPaymentState(firm_, tx_, DocumentPaymentState::Books::SingleEntry)
                .updateSymbols(stred, symbols);
    });
    tx_.commitRetaining();
    return r;
}
