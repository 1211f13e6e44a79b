// The journal list's checks and the payment update over the large firm (LargeFirm.h: 500
// accounts, 1,000,000 journal rows, 100,000 documents), each beside its other forms:
// - "Kontrola předvahy dokladu" over every journal document (scope ALL): one grouped statement
//   with the source amounts (JournalListChecks::documentCheck) against the same statement run
//   bare and against the form that reads each document's rows and then its source record
//   (two queries a document; measured on every 20th document and scaled to all of them in
//   the counter "ms_all");
// - "Kontrola existence účtů": the rows of the unfiltered list read and checked against the
//   chart (JournalListChecks::accountCheck) against the read of those rows alone;
// - the payment update of 50,000 documents (five series of 10,000, DocumentPaymentState: one
//   grouped read per source, one prepared UPDATE reused) against a bare set-based reset and
//   MERGE of the same series; every run is rolled back, so each starts from the same data.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "LargeFirm.h"
#include "Ratios.h"
#include "books_double/JournalListChecks.h"
#include "books_double/LedgerRoutines.h"
#include "documents/payments/DocumentPaymentState.h"

namespace {

const QStringList kSeries{QStringLiteral("VFA"), QStringLiteral("PFA"), QStringLiteral("DL"),
                          QStringLiteral("PS"), QStringLiteral("PHO")};

// The document-by-document form checks every kStep-th document; its ratio is scaled by it.
constexpr int kStep = 20;

// Every journal document (DSTRED, CISLO_DOKLADU), as the list's scope ALL gives them.
const QList<QPair<QString, QString>>& allDocuments(db::Database& d) {
    static QList<QPair<QString, QString>> docs;
    if (!docs.isEmpty()) return docs;
    db::Transaction tx(d, db::TxKind::Report);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select distinct DSTRED, CISLO_DOKLADU from DENIK"));
    q.execute();
    while (q.next()) docs.append({q.value(0).trimmed(), q.value(1).trimmed()});
    tx.commit();
    return docs;
}

void BM_DocumentCheckOneStatement(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const auto& docs = allDocuments(d);
    for (auto _ : state) {
        const QStringList report = JournalListChecks(d).documentCheck(docs);
        state.counters["documents"] = double(docs.size());
        state.counters["lines"] = double(report.size());
    }
}

void BM_DocumentCheckBareStatement(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        db::Transaction tx(d, db::TxKind::Report);
        db::Query cash(d, tx);
        cash.setSql(JournalListChecks::cashSql());
        cash.execute();
        while (cash.next()) benchmark::DoNotOptimize(cash.value(2).toDecimal());
        db::Query q(d, tx);
        q.setSql(JournalListChecks::documentSql());
        q.execute();
        int rows = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(2).toDecimal());
            benchmark::DoNotOptimize(q.value(4).toDecimal());
            ++rows;
        }
        tx.commit();
        state.counters["documents"] = rows;
    }
}

// Each document's rows ("select * from denik where CISLO_DOKLADU = ... and STRED = ...") and
// then its source record, document by document.
void BM_DocumentCheckDocumentByDocument(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const auto& docs = allDocuments(d);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        db::Transaction tx(d, db::TxKind::Report);
        LedgerRoutines routines(d, tx);
        db::Query q(d, tx);
        q.setSql(QStringLiteral("select * from DENIK where CISLO_DOKLADU = :C and STRED = :S"));
        int checked = 0;
        for (int i = 0; i < docs.size(); i += kStep) {
            q.setParam(QStringLiteral("C"), docs[i].second);
            q.setParam(QStringLiteral("S"), docs[i].first);
            q.execute();
            Decimal md, dal;
            while (q.next()) {
                if (q.value(QStringLiteral("UCET_MD")).trimmed() != QStringLiteral("000.0000"))
                    md += q.value(QStringLiteral("CASTKA")).toDecimal();
                if (q.value(QStringLiteral("UCET_DAL")).trimmed() != QStringLiteral("000.0000"))
                    dal += q.value(QStringLiteral("CASTKA")).toDecimal();
            }
            q.close();
            Decimal amount, second;
            benchmark::DoNotOptimize(
                routines.Get_Castka_zdrojoveho_dokladu(docs[i].first, docs[i].second, amount, second));
            ++checked;
        }
        tx.commit();
        state.counters["documents"] = checked;
        state.counters["ms_all"] = double(timer.elapsed()) * double(docs.size()) / double(checked);
    }
}

// The rows the journal list hands to the account check when no filter is in force.
QList<QVector<db::Value>> journalRows(db::Database& d) {
    db::Transaction tx(d, db::TxKind::Report);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select AIC, UCET_MD, UCET_DAL from DENIK order by AIC"));
    q.execute();
    QList<QVector<db::Value>> rows;
    while (q.next()) rows.append({q.value(0), q.value(1), q.value(2)});
    q.close();
    tx.commit();
    return rows;
}

void BM_AccountCheckListRows(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) {
        const QStringList report =
            JournalListChecks(d).accountCheck(journalRows(d), QDate(2026, 12, 31));
        state.counters["lines"] = double(report.size());
    }
}

void BM_AccountCheckBareRead(benchmark::State& state) {
    db::Database& d = largefirm::database();
    for (auto _ : state) state.counters["rows"] = double(journalRows(d).size());
}

int documentsOfSeries(db::Database& d) {
    db::Transaction tx(d, db::TxKind::Report);
    db::Query q(d, tx);
    q.setSql(QStringLiteral("select count(*) from DOKLADY where STRED = '001' and DOKLAD_TYP in "
                            "('VFA', 'PFA', 'DL', 'PS', 'PHO')"));
    q.execute();
    q.next();
    return q.value(0).toInt();
}

void BM_PaymentUpdate(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const int documents = documentsOfSeries(d);
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        DocumentPaymentState payments(d, tx, DocumentPaymentState::Books::DoubleEntry);
        int changed = 0;
        for (const QString& s : kSeries) changed += payments.update(QStringLiteral("001"), s).changed;
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
        state.counters["documents"] = documents;
        state.counters["changed"] = changed;
    }
}

// The same payments, set-based: every document of the series reset, then one MERGE from the
// grouped journal per series.
void BM_PaymentUpdateBareSetBased(benchmark::State& state) {
    db::Database& d = largefirm::database();
    const int documents = documentsOfSeries(d);
    const QString counterMd = QStringLiteral("(not (coalesce(UCET_MD, '') starting with '70') and not (coalesce(UCET_MD, '') starting with '000.'))");
    const QString counterDal = QStringLiteral("(not (coalesce(UCET_DAL, '') starting with '70') and not (coalesce(UCET_DAL, '') starting with '000.'))");
    const QString in311 = QStringLiteral("(UCET_DAL starting with '311.' and %1)").arg(counterMd);
    const QString out311 = QStringLiteral("(UCET_MD starting with '311.' and %1)").arg(counterDal);
    const QString in321 = QStringLiteral("(UCET_DAL starting with '321.' and %1)").arg(counterMd);
    const QString out321 = QStringLiteral("(UCET_MD starting with '321.' and %1)").arg(counterDal);
    const QString merge = QStringLiteral(
        "merge into DOKLADY d using (select SYMBOL, "
        "sum(case when %1 then CASTKA else 0 end) - sum(case when %2 then CASTKA else 0 end) + "
        "sum(case when %3 then CASTKA else 0 end) - sum(case when %4 then CASTKA else 0 end) PAID, "
        "max(case when %1 or %2 or %3 or %4 then DATUM end) DT from DENIK where SYMBOL starting "
        "with cast(:PREFIX as varchar(8)) and CISLO_DOKLADU <> SYMBOL and STRED = '001' group by "
        "SYMBOL) s on d.STRED = '001' and d.DOKLAD_TYP = cast(:KIND as varchar(8)) and "
        "d.CISLO_DOKLADU = substring(s.SYMBOL from char_length(cast(:PREFIX2 as varchar(8))) + 1) "
        "when matched then update set UHRAZENO_KC = s.PAID * cast(:SIGN as integer), "
        "UHRADA_DATUM = s.DT, KOMPLETNE_UHRAZENO = iif(abs(s.PAID * cast(:SIGN2 as integer) - "
        "d.CELKEMKC) < 0.01, 'T', 'F')")
                              .arg(in311, out311, in321, out321);
    for (auto _ : state) {
        db::Transaction tx(d);
        tx.start();
        db::Query reset(d, tx);
        reset.setSql(QStringLiteral("update DOKLADY set KOMPLETNE_UHRAZENO = 'F', UHRAZENO_KC = 0, "
                                    "UHRADA_DATUM = null where DOKLAD_TYP = :KIND and STRED = '001'"));
        db::Query m(d, tx);
        m.setSql(merge);
        for (const QString& s : kSeries) {
            reset.setParam(QStringLiteral("KIND"), s);
            reset.execute();
            const int sign = s == u"PFA" ? -1 : 1;
            m.setParams({{QStringLiteral("PREFIX"), s + u'-'},
                         {QStringLiteral("PREFIX2"), s + u'-'},
                         {QStringLiteral("KIND"), s},
                         {QStringLiteral("SIGN"), sign},
                         {QStringLiteral("SIGN2"), sign}});
            m.execute();
        }
        state.PauseTiming();
        tx.rollback();
        state.ResumeTiming();
        state.counters["documents"] = documents;
    }
}

}  // namespace

BENCHMARK(BM_DocumentCheckOneStatement)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DocumentCheckBareStatement)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DocumentCheckDocumentByDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AccountCheckListRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AccountCheckBareRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaymentUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaymentUpdateBareSetBased)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv) {
    return bench::runWithRatios(
        argc, argv,
        {{"BM_DocumentCheckDocumentByDocument", "BM_DocumentCheckOneStatement", 10.0, false,
          "the document check document by document (every 20th, scaled to all) against one "
          "statement", double(kStep)},
         {"BM_DocumentCheckOneStatement", "BM_DocumentCheckBareStatement", 2.0, true,
          "the document check against its statement run bare"},
         {"BM_AccountCheckListRows", "BM_AccountCheckBareRead", 2.0, true,
          "the account check of the list's rows against the read of those rows alone"},
         {"BM_PaymentUpdate", "BM_PaymentUpdateBareSetBased", 2.0, true,
          "the payment update against a bare set-based update"}});
}
