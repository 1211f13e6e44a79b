/*
 * Computes document statistics and writes them to the DOKLADY headers, along two paths. GetCastky3
 * works on one document in C++: typeSums sums its lines by item type into NamedValues, update
 * writes the values rounded to hundredths, and a trade document also recounts each linked stock
 * document through stockStatistics and sums their goods. recount works on a list: it builds four
 * SQL statements once from the builders in the anonymous namespace and runs them for each batch of
 * up to 200 document numbers inside one savepoint. Per batch, documents without lines are zeroed
 * first, then own and linked sums are merged, then the linked goods are merged into the trade
 * documents, and last each goods line gets its average stock price.
 */
#include "documents/statistics/DocumentStatistics.h"

#include <algorithm>

#include "core/text/Strings.h"
#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Every batch statement has exactly this many :N and :R parameters, so a statement's text is the
// same for every batch and is prepared only once.
constexpr int kBatch = 200;  // numbers per set-based statement

const Decimal kHeller = *Decimal::parse(u"0.01");

// Every value update writes passes through here, rounded to a multiple of 0.01.
Decimal cents(Decimal value) { return RoundToStep(value, kHeller); }

// param("N", 3) gives "N3".
QString param(const char* prefix, int i) {
    return QString::fromLatin1(prefix) + QString::number(i);
}

// ":N0, :N1, ..." for one batch.
QString paramList(const char* prefix) {
    // paramList("N") gives ":N0, :N1, ..., :N199".
    QStringList names;
    for (int i = 0; i < kBatch; ++i) names << u':' + param(prefix, i);
    return names.join(QStringLiteral(", "));
}

// Line value at sale and at stock price, cut to the columns' four decimals before summing.
const QString kSale = QStringLiteral("cast(p.KS * p.JEDN_CENA as numeric(18,4))");
// A line with no stock price counts as 0 at stock price.
const QString kStock =
    QStringLiteral("cast(p.KS * coalesce(p.JEDN_CENA_SKLAD, 0) as numeric(18,4))");

// Sums by item type of the lines "p". The type is compared as an expression so that no
// index of the item type is chosen for it.
QString typeSumColumns() {
    // The trailing || '' makes the column an expression, which is what keeps its index out of the
    // plan.
    const QString type = QStringLiteral("(p.TYP_POLOZKY || '')");
    auto sum = [](const QString& when, const QString& value) {
        return QStringLiteral("coalesce(sum(case when %1 then %2 end), 0)").arg(when, value);
    };
    // O takes every line whose type is not one of the listed codes, null types included, since a
    // null IN test falls through to the else branch. SZ is goods at stock price and SA all lines
    // at stock price. Each sum is 0 when no line matches.
    return sum(type + QStringLiteral(" = 'Z'"), kSale) + QStringLiteral(" Z, ") +
           sum(type + QStringLiteral(" = 'D'"), kSale) + QStringLiteral(" D, ") +
           sum(type + QStringLiteral(" = 'S'"), kSale) + QStringLiteral(" S, ") +
           sum(type + QStringLiteral(" in ('R', 'A')"), kSale) + QStringLiteral(" F, ") +
           QStringLiteral(
               "coalesce(sum(case when %1 in ('Z', 'D', 'S', 'R', 'A') then null "
               "else %2 end), 0) O, ")
               .arg(type, kSale) +
           sum(type + QStringLiteral(" = 'Z'"), kStock) + QStringLiteral(" SZ, coalesce(sum(") +
           kStock + QStringLiteral("), 0) SA");
}

// The linked stock documents of the batch's documents and their lines. Each link is looked
// up through the index of links on its own (an IN list would walk the whole kind), and the
// lines through their key; the documents' columns are joined as expressions so that the
// lines never drive the join.
QString linkedLines() {
    // One OR term per batch slot. :R holds the trade document's reference, which a linked stock
    // document carries in its DOKLAD column.
    QStringList links;
    for (int i = 0; i < kBatch; ++i)
        links << QStringLiteral(
                     "(l.STRED = :CENTRE and l.DOKLAD_TYP = :LINKED and l.DOKLAD = :R%1)")
                     .arg(i);
    return QStringLiteral(
               "from DOKLADY l join POHYB p on p.STRED = l.STRED || '' "
               "and p.DOKLAD_TYP = l.DOKLAD_TYP || '' and p.CISLO_DOKLADU = l.CISLO_DOKLADU || '' "
               "where ") +
           links.join(QStringLiteral(" or "));
}

// The batch's own lines, found through the index of document numbers.
const QString kOwnLines = QStringLiteral(
    "from POHYB p where p.STRED || '' = :CENTRE and p.DOKLAD_TYP || '' = :KIND "
    "and p.CISLO_DOKLADU in (%1)");

// Margin percent of a margin over a base; 0 for a zero base.
QString percent(const QString& margin, const QString& base) {
    // A margin of 25 over a base of 100 gives 25.0000; a base of 0 gives 0 instead of a division
    // by zero.
    return QStringLiteral("case when %2 = 0 then 0 else cast((%1) * 100 / %2 as numeric(18,4)) end")
        .arg(margin, base);
}

// Own sums of the batch's documents and of their linked documents; the stock side of a
// document is its own goods unless it has a linked kind (then the next statement sets it).
QString ownSumsStatement() {
    // Own sums of the batch's documents carry SIDE from :OWN_SIDE: 1 for a kind with no linked
    // kind, whose own goods are its stock side, and 0 for a trade kind.
    const QString own =
        QStringLiteral(
            "select p.STRED, p.DOKLAD_TYP, p.CISLO_DOKLADU, %1, cast(:OWN_SIDE as integer) SIDE ")
            .arg(typeSumColumns()) +
        kOwnLines.arg(paramList("N")) +
        QStringLiteral(" group by p.STRED, p.DOKLAD_TYP, p.CISLO_DOKLADU");
    // The linked stock documents are summed as well, always with SIDE 1, so the same merge
    // rewrites their own headers too.
    const QString linked =
        QStringLiteral("select p.STRED, p.DOKLAD_TYP, p.CISLO_DOKLADU, %1, 1 SIDE ")
            .arg(typeSumColumns()) +
        linkedLines() + QStringLiteral(" group by p.STRED, p.DOKLAD_TYP, p.CISLO_DOKLADU");
    // CZ, CSZ and CSA are the stock-side values, kept only for SIDE 1 rows. A trade document's row
    // gets 0 here, and linkedSumsStatement later overwrites those columns.
    const QString side =
        QStringLiteral(
            "select u.*, iif(u.SIDE = 1, u.Z, 0) CZ, iif(u.SIDE = 1, u.SZ, 0) CSZ, "
            "iif(u.SIDE = 1, u.SA, 0) CSA from (%1 union all %2) u")
            .arg(own, linked);
    // Example for a stock document with Z 1000, SZ 800, SA 800 and D 50: CZ 1000, CSZ 800 and MKV
    // 1000 - 800 + 50 = 250.
    const QString margins =
        QStringLiteral("select v.*, v.CZ - v.CSZ + v.D + v.O + v.S + v.F MKV from (%1) v")
            .arg(side);
    // Continuing the example: MPZ = 200 * 100 / 800 = 25, MPV = 250 * 100 / 800 = 31.25, and
    // ROZDIL_DOKLAD_SKLAD = 1000 - 1000 = 0.
    return QStringLiteral(
               "merge into DOKLADY d using (select w.*, %1 MPZ, %2 MPV from (%3) w) s "
               "on d.STRED = s.STRED and d.DOKLAD_TYP = s.DOKLAD_TYP "
               "and d.CISLO_DOKLADU = s.CISLO_DOKLADU "
               "when matched then update set DOKLAD_ZBOZI = s.Z, DOKLAD_DOPRAVA = s.D, "
               "DOKLAD_SLUZBY = s.S, DOKLAD_POPLATKY = s.F, DOKLAD_OSTATNI = s.O, "
               "STAT_ZBOZI_1 = s.CZ, SKLAD_ZBOZI = s.CZ, STAT_ZBOZI_0 = s.CSZ, "
               "SKLAD_ZBOZI0 = s.CSZ, MARZE_KC_ZBOZI = s.CZ - s.CSZ, MARZE_KC_VSE = s.MKV, "
               "MARZE_PROC_ZBOZI = s.MPZ, MARZE_PROC_VSE = s.MPV, "
               "ROZDIL_DOKLAD_SKLAD = s.Z - s.CZ, STAT_SLUZBY_1 = null, STAT_DOPRAVA_1 = null, "
               "STAT_DOPRAVA_0 = null, STAT_OSTATNI_1 = null")
        .arg(percent(QStringLiteral("w.CZ - w.CSZ"), QStringLiteral("w.CSZ")),
             percent(QStringLiteral("w.MKV"), QStringLiteral("w.CSA")), margins);
}

// A document of the batch without lines (its last line deleted) has nothing to sum: its
// statistics become those of no lines instead of staying as they were.
QString noLinesStatement() {
    // Only documents of the batch that have no lines left are touched. This statement runs first
    // in each batch.
    return QStringLiteral(
               "update DOKLADY d set DOKLAD_ZBOZI = 0, DOKLAD_DOPRAVA = 0, DOKLAD_SLUZBY = 0, "
               "DOKLAD_POPLATKY = 0, DOKLAD_OSTATNI = 0, STAT_ZBOZI_1 = 0, SKLAD_ZBOZI = 0, "
               "STAT_ZBOZI_0 = 0, SKLAD_ZBOZI0 = 0, MARZE_KC_ZBOZI = 0, MARZE_KC_VSE = 0, "
               "MARZE_PROC_ZBOZI = 0, MARZE_PROC_VSE = 0, ROZDIL_DOKLAD_SKLAD = 0, "
               "STAT_SLUZBY_1 = null, STAT_DOPRAVA_1 = null, STAT_DOPRAVA_0 = null, "
               "STAT_OSTATNI_1 = null where d.STRED = :CENTRE and d.DOKLAD_TYP = :KIND and "
               "d.CISLO_DOKLADU in (%1) and not exists (select 1 from POHYB p where p.STRED = "
               "d.STRED and p.DOKLAD_TYP = d.DOKLAD_TYP and p.CISLO_DOKLADU = d.CISLO_DOKLADU)")
        .arg(paramList("N"));
}

// The goods of the linked documents summed per document they were made from.
QString linkedSumsStatement() {
    // Read from the trade document's header, which the own-sums merge has already written earlier
    // in the same batch, so the two statements must keep that order.
    const QString others = QStringLiteral(
        "coalesce(d.DOKLAD_DOPRAVA, 0) + coalesce(d.DOKLAD_OSTATNI, 0) + "
        "coalesce(d.DOKLAD_SLUZBY, 0) + coalesce(d.DOKLAD_POPLATKY, 0)");
    const QString margin = QStringLiteral("s.CZ - s.CSZ");
    // With kind code "VFA", :FROM_CHAR is 5, so a DOKLAD of "VFA-0042" yields "0042", the number
    // matched against the trade document. Grouping by l.DOKLAD sums all linked stock documents of
    // one trade document together.
    return QStringLiteral(
               "merge into DOKLADY d using (select substring(l.DOKLAD from cast(:FROM_CHAR as "
               "integer)) CISLO, "
               "%1 ")
               .arg(QStringLiteral("coalesce(sum(case when (p.TYP_POLOZKY || '') = 'Z' "
                                   "then %1 end), 0) CZ, coalesce(sum(case when "
                                   "(p.TYP_POLOZKY || '') = 'Z' then %2 end), 0) CSZ, "
                                   "coalesce(sum(%2), 0) CSA")
                        .arg(kSale, kStock)) +
           linkedLines() +
           QStringLiteral(
               " group by l.DOKLAD) s "
               "on d.STRED = :CENTRE and d.DOKLAD_TYP = :KIND and d.CISLO_DOKLADU = s.CISLO "
               "when matched then update set STAT_ZBOZI_1 = s.CZ, SKLAD_ZBOZI = s.CZ, "
               "STAT_ZBOZI_0 = s.CSZ, SKLAD_ZBOZI0 = s.CSZ, MARZE_KC_ZBOZI = %1, "
               "MARZE_KC_VSE = %1 + %2, MARZE_PROC_ZBOZI = %3, MARZE_PROC_VSE = %4, "
               "ROZDIL_DOKLAD_SKLAD = coalesce(d.DOKLAD_ZBOZI, 0) - s.CZ")
               .arg(margin, others, percent(margin, QStringLiteral("s.CSZ")),
                    percent(margin + QStringLiteral(" + ") + others, QStringLiteral("s.CSA")));
}

// Each goods line of the batch's documents gets the average stock price of its item on the
// linked documents (0 when none of them holds it), looked up per line through the index of
// the documents' links and the lines' key.
QString averagePriceStatement() {
    // The average is sum(KS * stock price) / sum(KS) over the linked documents' lines of the same
    // item. Lines of 2 pieces at 10 and 3 at 20 give (20 + 60) / 5 = 16. A quantity sum under 1e-7
    // gives 0 instead of dividing.
    return QStringLiteral(
               "merge into POHYB t using (select p.STRED, p.DOKLAD_TYP, p.CISLO_DOKLADU, "
               "p.PORADI, coalesce((select case when abs(sum(p2.KS)) < 0.0000001 then 0 else "
               "cast(sum(%1) / sum(p2.KS) as numeric(18,4)) end ")
               .arg(QString(kStock).replace(QStringLiteral("p."), QStringLiteral("p2."))) +
           QStringLiteral(
               "from DOKLADY l join POHYB p2 on p2.STRED = l.STRED || '' "
               "and p2.DOKLAD_TYP = l.DOKLAD_TYP || '' and p2.CISLO_DOKLADU = l.CISLO_DOKLADU || "
               "'' "
               "where l.STRED = :CENTRE and l.DOKLAD_TYP = :LINKED "
               "and l.DOKLAD = :REF_PREFIX || p.CISLO_DOKLADU and p2.ID_CENIK || '' = p.ID_CENIK), "
               "0) PRICE ") +
           kOwnLines.arg(paramList("N")) +
           QStringLiteral(
               " and (p.TYP_POLOZKY || '') = 'Z') s "
               "on t.STRED = s.STRED and t.DOKLAD_TYP = s.DOKLAD_TYP "
               "and t.CISLO_DOKLADU = s.CISLO_DOKLADU and t.PORADI = s.PORADI "
               "when matched then update set JEDN_CENA_SKLAD = s.PRICE");
}

}  // namespace

DocumentStatistics::DocumentStatistics(db::Database& firm, db::Transaction& tx,
                                       DialogService& dialogs, QString centre)
    : firm_(firm), tx_(tx), dialogs_(dialogs), centre_(std::move(centre)) {}

// The kind is reduced with KindCode first. An empty result means the kind has no linked stock
// kind, and recountBatches then skips the links and prices statements.
QString DocumentStatistics::LinkedKind(const QString& kind) {
    const QString k = KindCode(kind);
    if (k == u"VFA") return QStringLiteral("DL");
    if (k == u"PFA") return QStringLiteral("PS");
    return {};
}

bool DocumentStatistics::IsStockKind(const QString& kind) {
    // The raw kind is tested as ";kind;", which is why padded "DL " and "PS " are listed as well.
    // An empty kind matches nothing.
    return QStringLiteral(";DL;PS;DVF;DPF;PRP;PRV;DL ;PS ;PHO;").contains(u';' + kind + u';');
}

void DocumentStatistics::recount(const QString& kind, const QStringList& numbers,
                                 const Status& status) {
    // The lambda returns true after all batches have run; an error thrown by a statement leaves
    // the batches unfinished.
    db::Savepoint::commitWhole(firm_, tx_, QStringLiteral("STATISTICS_RECOUNT"), [&] {
        recountBatches(kind, numbers, status);
        return true;
    });
}

void DocumentStatistics::recountBatches(const QString& kind, const QStringList& numbers,
                                        const Status& status) {
    const QString linked = LinkedKind(kind);
    // Each statement is prepared once; only its parameters change from batch to batch.
    db::Query empty(firm_, tx_), own(firm_, tx_), links(firm_, tx_), prices(firm_, tx_);
    empty.setSql(noLinesStatement());
    own.setSql(ownSumsStatement());
    links.setSql(linkedSumsStatement());
    prices.setSql(averagePriceStatement());
    // For 450 numbers the batches are 0–199, 200–399 and 400–449. The last batch fills slots
    // 50–199 with the number at 449.
    for (qsizetype start = 0; start < numbers.size(); start += kBatch) {
        const QStringList batch = numbers.mid(start, kBatch);
        for (db::Query* q : {&empty, &own, &links, &prices}) {
            // With no linked kind, there are no linked documents to sum or to take prices from.
            if ((q == &links || q == &prices) && linked.isEmpty()) continue;
            q->setParam(QStringLiteral("CENTRE"), centre_);
            q->setParam(QStringLiteral("KIND"), kind);
            // The empty-documents statement has no :LINKED, so the parameter is set only where the
            // statement has it.
            if (q->hasParam(QStringLiteral("LINKED"))) q->setParam(QStringLiteral("LINKED"), linked);
            for (int i = 0; i < kBatch; ++i) {
                // A short last batch repeats its last number.
                const QString number = batch.at(std::min<qsizetype>(i, batch.size() - 1));
                if (q->hasParam(param("N", i))) q->setParam(param("N", i), number);
                if (q->hasParam(param("R", i)))
                    q->setParam(param("R", i), DocumentReference(kind, number));
            }
            // Both sides must agree: with OWN_SIDE 0, the trade document's stock side comes only
            // from the links statement.
            if (q == &own) q->setParam(QStringLiteral("OWN_SIDE"), linked.isEmpty() ? 1 : 0);
            if (q == &links)
                q->setParam(QStringLiteral("FROM_CHAR"), int(KindCode(kind).size() + 2));
            if (q == &prices) q->setParam(QStringLiteral("REF_PREFIX"), KindCode(kind) + u'-');
            q->execute();
        }
        // Reports progress after each batch, naming the batch's last document.
        if (status)
            status(QStringLiteral("Proveden přepočet dokladu ") +
                   DocumentReference(kind, batch.last()));
    }
}

// Sums are not rounded here; update rounds only what it writes. With secondaryApart false, a line
// marked ROZPUSTIT 'T' counts as goods "Z". An empty type keeps its own name "".
NamedValues DocumentStatistics::typeSums(const QString& kind, const QString& number,
                                         bool secondaryApart, const QString& reportedAs) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral(
        "select TYP_POLOZKY, ROZPUSTIT, ID_CENIK, KS, JEDN_CENA, JEDN_CENA_SKLAD from POHYB "
        "where DOKLAD_TYP = :KIND and CISLO_DOKLADU = :NUMBER and STRED = :CENTRE"));
    q.setParams({{QStringLiteral("KIND"), kind},
                 {QStringLiteral("NUMBER"), number},
                 {QStringLiteral("CENTRE"), centre_}});
    q.execute();
    NamedValues sums;
    while (q.next()) {
        QString type = q.value(0).trimmed();
        if (!secondaryApart && q.value(1).trimmed() == u"T") type = QStringLiteral("Z");
        const Decimal ks = q.value(3).toDecimal();
        // Tested after that promotion, so a promoted line with no ID_CENIK is warned about too.
        // The warning appears once per such line, and the line is then counted under "O".
        if (type == u"Z" && q.value(2).trimmed().isEmpty()) {
            dialogs_.warning(QStringLiteral("Chyba - je uveden typ položky \"Z\" v dokladu ") +
                             reportedAs + u'\r' + QStringLiteral("ale bez ID_CENIK !") + u'\r' +
                             QStringLiteral("opravte to prosím v ceníku a poté zvolte prosím "
                                            "tuto funkci znovu."));
            type = QStringLiteral("O");
        }
        sums.PrictiHodnotu(type, ks * q.value(4).toDecimal());
        if (type == u"Z") sums.PrictiHodnotu(QStringLiteral("ZS"), ks * q.value(5).toDecimal());
    }
    return sums;
}

void DocumentStatistics::update(const QString& kind, const QString& number,
                                const QString& assignments,
                                std::initializer_list<std::pair<QString, Decimal>> values) {
    db::Query q(firm_, tx_);
    // The :names in `assignments` must match the names in `values`; the rest of the statement only
    // picks the one document.
    q.setSql(QStringLiteral("update DOKLADY set ") + assignments +
             QStringLiteral(" where STRED = :CENTRE and DOKLAD_TYP = :KIND "
                            "and CISLO_DOKLADU = :NUMBER"));
    q.setParams({{QStringLiteral("KIND"), kind},
                 {QStringLiteral("NUMBER"), number},
                 {QStringLiteral("CENTRE"), centre_}});
    for (const auto& [name, value] : values) q.setParam(name, cents(value));
    q.execute();
}

DocumentStatistics::StockSide DocumentStatistics::stockStatistics(const QString& kind,
                                                                  const QString& number,
                                                                  const QString& reportedAs) {
    // Here ROZPUSTIT lines are not promoted to goods. With a = 1200 and b = 1000: M = 200 and P =
    // 200 / 1000 * 100 = 20. P stays 0 unless b is above 0.
    const NamedValues sums = typeSums(kind, number, true, reportedAs);
    const Decimal a = sums.HodnotaCislo(QStringLiteral("Z"));
    const Decimal b = sums.HodnotaCislo(QStringLiteral("ZS"));
    update(kind, number,
           QStringLiteral("DOKLAD_ZBOZI = :A, SKLAD_ZBOZI = :A, SKLAD_ZBOZI0 = :B, "
                          "DOKLAD_SLUZBY = :S, DOKLAD_POPLATKY = :F, DOKLAD_OSTATNI = :O, "
                          "NEDODANO_KC = 0, MARZE_KC_ZBOZI = :M, MARZE_PROC_ZBOZI = :P, "
                          "ROZDIL_DOKLAD_SKLAD = 0"),
           {{QStringLiteral("A"), a},
            {QStringLiteral("B"), b},
            {QStringLiteral("S"), sums.HodnotaCislo(QStringLiteral("S"))},
            {QStringLiteral("F"),
             sums.HodnotaCislo(QStringLiteral("R")) + sums.HodnotaCislo(QStringLiteral("A"))},
            {QStringLiteral("O"),
             sums.HodnotaCislo(QStringLiteral("O")) + sums.HodnotaCislo(QString())},
            {QStringLiteral("M"), a - b},
            {QStringLiteral("P"), b > Decimal() ? (a - b) / b * Decimal(100) : Decimal()}});
    // Unrounded values are returned, so a trade document sums its linked documents before any
    // rounding.
    return {a, b};
}

void DocumentStatistics::tradeStatistics(const QString& kind, const QString& number,
                                         const QString& linkedKind) {
    db::Query head(firm_, tx_);
    head.setSql(
        QStringLiteral("select EURO_KURS from DOKLADY where DOKLAD_TYP = :KIND "
                       "and CISLO_DOKLADU = :NUMBER and STRED = :CENTRE"));
    head.setParams({{QStringLiteral("KIND"), kind},
                    {QStringLiteral("NUMBER"), number},
                    {QStringLiteral("CENTRE"), centre_}});
    head.execute();
    // With no header row or a null EURO_KURS, the rate is 1.
    const Decimal rate =
        head.next() && !head.value(0).isNull() ? head.value(0).toDecimal() : Decimal(1);
    head.close();

    const QString reference = DocumentReference(kind, number);
    const NamedValues sums = typeSums(kind, number, false, reference);
    auto type = [&](const char* t) { return sums.HodnotaCislo(QString::fromLatin1(t)); };
    const Decimal g = type("Z");
    // Each sum is converted by the rate: goods of 100 at rate 25 are written as 2500.
    update(kind, number,
           QStringLiteral("DOKLAD_ZBOZI = :Z, DOKLAD_DOPRAVA = :D, DOKLAD_SLUZBY = :S, "
                          "DOKLAD_POPLATKY = :F, DOKLAD_OSTATNI = :O"),
           {{QStringLiteral("Z"), g * rate},
            {QStringLiteral("D"), type("D") * rate},
            {QStringLiteral("S"), type("S") * rate},
            {QStringLiteral("F"), (type("R") + type("A")) * rate},
            {QStringLiteral("O"), (type("O") + type("")) * rate}});

    // The linked documents are read out and the query closed before the loop, which then queries
    // and updates each of them in turn.
    db::Query links(firm_, tx_);
    links.setSql(
        QStringLiteral("select DOKLAD_TYP, CISLO_DOKLADU from DOKLADY "
                       "where DOKLAD_TYP = :LINKED and DOKLAD = :REF and STRED = :CENTRE"));
    links.setParams({{QStringLiteral("LINKED"), linkedKind},
                     {QStringLiteral("REF"), reference},
                     {QStringLiteral("CENTRE"), centre_}});
    links.execute();
    std::vector<std::pair<QString, QString>> linked;
    while (links.next()) linked.emplace_back(links.value(0).trimmed(), links.value(1).toString());
    links.close();
    Decimal c, s;
    for (const auto& [linkedType, linkedNumber] : linked) {
        if (log_)
            log_(QStringLiteral("Dílčí doklad je ") + DocumentReference(linkedType, linkedNumber));
        // Each linked document is recounted and its header rewritten before its goods are added
        // in.
        const StockSide side = stockStatistics(linkedType, linkedNumber, reference);
        c += side.goods;
        s += side.goodsAtStock;
    }
    // Undelivered in the document's currency converted, against the stock side in crowns.
    const Decimal undelivered = g * rate - c;
    // Example: g * rate = 2500 and c = 2499.995 leave 0.005, within one heller, so U is written as
    // 0.
    const bool delivered = undelivered.abs() <= kHeller;
    // With c = 1200 and s = 1000 the percent is 20. With nothing at stock price it is 100 when
    // goods were sold and 0 otherwise.
    const Decimal percent = !s.isZero()     ? (c - s) / s * Decimal(100)
                            : g > Decimal() ? Decimal(100)
                                            : Decimal();
    // Overwrites the stock-side columns that stockStatistics writes for stock kinds. Both the
    // difference and the undelivered value get U.
    update(kind, number,
           QStringLiteral("SKLAD_ZBOZI = :C, SKLAD_ZBOZI0 = :S, MARZE_KC_ZBOZI = :M, "
                          "MARZE_PROC_ZBOZI = :P, ROZDIL_DOKLAD_SKLAD = :U, NEDODANO_KC = :U"),
           {{QStringLiteral("C"), c},
            {QStringLiteral("S"), s},
            {QStringLiteral("M"), c - s},
            {QStringLiteral("P"), percent},
            {QStringLiteral("U"), delivered ? Decimal() : undelivered}});
}

void DocumentStatistics::GetCastky3(const QString& kind, const QString& number,
                                    const QString& linkedKind) {
    // The raw kind decides the path, and linkedKind comes from the caller rather than from
    // LinkedKind.
    if (IsStockKind(kind))
        stockStatistics(kind, number, DocumentReference(kind, number));
    else
        tradeStatistics(kind, number, linkedKind);
}
