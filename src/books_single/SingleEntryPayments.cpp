#include "books_single/SingleEntryPayments.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/db/Transaction.h"

namespace {

// The payments of the symbols chosen by :SYMBOL (one) or :PREFIX (a series), rows of the
// centre and rows without one.
QString paymentsOf(bool one) {
    const QString pick = one ? QStringLiteral("SYMBOL = :SYMBOL")
                             : QStringLiteral("SYMBOL starting with :PREFIX");
    const QString centre = QStringLiteral(" and (STRED = :STRED or STRED is null or STRED = '')");
    return QStringLiteral(
               "select SYMBOL, sum(KC) as KC, max(DJ) as DJ, max(DA) as DA from ("
               "select SYMBOL, coalesce(PRIJEM, 0) - coalesce(VYDEJ, 0) as KC, DATUM as DJ, "
               "cast(null as date) as DA from JDENIK where ") +
           pick + centre +
           QStringLiteral(
               " union all select SYMBOL, coalesce(ZAKL0, 0) + coalesce(ZAKL5, 0) + "
               "coalesce(ZAKL22, 0) + coalesce(DPH5, 0) + coalesce(DPH22, 0), cast(null as date), "
               "DATUM from ARCHIV_UHRAD where ") +
           pick + centre + QStringLiteral(") group by SYMBOL");
}

}  // namespace

QStringList SingleEntryPayments::series() {
    return {QStringLiteral("VFA"), QStringLiteral("PFA"), QStringLiteral("DVF"),
            QStringLiteral("DPF"), QStringLiteral("PHO")};
}

QString SingleEntryPayments::kindOf(const QString& symbol) {
    return symbol.section(u'-', 0, 0).trimmed();
}

QString SingleEntryPayments::numberOf(const QString& symbol) {
    return symbol.section(u'-', 1, 1).trimmed();
}

void SingleEntryPayments::reset(const QString& kind, const QString& stred, const QString& number) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("update DOKLADY set KOMPLETNE_UHRAZENO = 'F', UHRAZENO_KC = 0, "
                            "UHRADA_DATUM = null where DOKLAD_TYP = :KIND and STRED = :STRED") +
             (number.isNull() ? QString() : QStringLiteral(" and CISLO_DOKLADU = :NUMBER")));
    q.setParams({{QStringLiteral("KIND"), kind}, {QStringLiteral("STRED"), stred}});
    if (!number.isNull()) q.setParam(QStringLiteral("NUMBER"), number);
    q.execute();
}

void SingleEntryPayments::merge(const QString& kind, const QString& stred, const QString& symbol) {
    const bool one = !symbol.isNull();
    const QString sign = (kind == QLatin1String("PFA") || kind == QLatin1String("DVF"))
                             ? QStringLiteral("-1")
                             : QStringLiteral("1");
    db::Query q(firm_, tx_);
    // The number is the symbol after "<kind>-", so the document is found by its key.
    // The number starts after "<kind>-" (a length, not a value of the user's).
    const QString from = QString::number(kind.size() + 2);
    q.setSql(QStringLiteral("merge into DOKLADY d using (select substring(p.SYMBOL from ") +
             from + QStringLiteral(") as CISLO, p.* from (") +
             paymentsOf(one) +
             QStringLiteral(
                 ") p) s on d.STRED = :STRED and d.DOKLAD_TYP = :KIND and d.CISLO_DOKLADU = s.CISLO "
                 "when matched then update set d.UHRAZENO_KC = ") +
             sign + QStringLiteral(" * s.KC, d.UHRADA_DATUM = coalesce(s.DJ, s.DA), "
                                   "d.KOMPLETNE_UHRAZENO = case when abs(") +
             sign +
             QStringLiteral(" * s.KC - coalesce(d.CELKEMKC, 0)) < 0.01 then 'T' else 'F' end"));
    q.setParams({{QStringLiteral("KIND"), kind}, {QStringLiteral("STRED"), stred}});
    if (one)
        q.setParam(QStringLiteral("SYMBOL"), symbol);
    else
        q.setParam(QStringLiteral("PREFIX"), kind + u'-');
    q.execute();
}

bool SingleEntryPayments::updateSymbol(const QString& symbol, const QString& stred) {
    const QString kind = kindOf(symbol);
    const QString number = numberOf(symbol);
    if (kind.isEmpty() || number.isEmpty() || symbol.trimmed() != kind + u'-' + number)
        return false;
    tx_.ensureStarted();
    reset(kind, stred, number);
    merge(kind, stred, symbol.trimmed());
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select count(*) from DOKLADY where STRED = :STRED and DOKLAD_TYP = "
                            ":KIND and CISLO_DOKLADU = :NUMBER"));
    q.setParams({{QStringLiteral("STRED"), stred},
                 {QStringLiteral("KIND"), kind},
                 {QStringLiteral("NUMBER"), number}});
    q.execute();
    return q.next() && q.value(0).toInt() > 0;
}

QStringList SingleEntryPayments::updateSeries(const QString& kind, const QString& stred) {
    tx_.ensureStarted();
    reset(kind, stred, QString());
    merge(kind, stred, QString());
    QStringList orphans;
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select p.SYMBOL from (") + paymentsOf(false) +
             QStringLiteral(") p where not exists (select 1 from DOKLADY d where d.STRED = "
                            ":STRED and d.DOKLAD_TYP = :KIND and d.CISLO_DOKLADU = substring("
                            "p.SYMBOL from ") +
             QString::number(kind.size() + 2) + QStringLiteral(")) order by p.SYMBOL"));
    q.setParams({{QStringLiteral("KIND"), kind},
                 {QStringLiteral("STRED"), stred},
                 {QStringLiteral("PREFIX"), kind + u'-'}});
    q.execute();
    while (q.next()) orphans << q.value(0).trimmed();
    return orphans;
}

QStringList SingleEntryPayments::seriesToRun(bool all, const QStringList& ticked) {
    QStringList run;
    if (all) run = series();
    for (const QString& s : series() + QStringList{QStringLiteral("MAL")})
        if (ticked.contains(s)) run << s;
    return run;
}

bool SingleEntryPayments::Aktualizace_uhrad_jdenik(const QStringList& seriesToRun,
                                                   const QString& stred, DialogService& dialogs) {
    tx_.ensureStarted();
    const auto exec = [&](const QString& sql) {
        db::Query q(firm_, tx_);
        q.setSql(sql);
        q.execute();
    };
    QStringList orphans;
    exec(QStringLiteral("SAVEPOINT PAYMENT_UPDATE"));
    try {
        for (const QString& s : seriesToRun) {
            if (s == QLatin1String("MAL")) {
                dialogs.showMessage(
                    QStringLiteral("Tato funkce není zatím pro dokladovou řadu MAL dostupná..."));
                continue;
            }
            for (const QString& symbol : updateSeries(s, stred))
                if (!orphans.contains(symbol)) orphans << symbol;
        }
        exec(QStringLiteral("RELEASE SAVEPOINT PAYMENT_UPDATE"));
    } catch (const db::Error& e) {
        try {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT PAYMENT_UPDATE"));
        } catch (const db::Error&) {
        }
        dialogs.error(e.message());
        return false;
    }
    tx_.commitRetaining();
    if (!orphans.isEmpty()) {
        QStringList lines;
        for (const QString& symbol : orphans)
            lines << QStringLiteral("Tento doklad nebyl v DOKLADY nalezen ") + symbol +
                         QStringLiteral("  středisko ") + stred;
        dialogs.warning(lines.join(u'\n'));
    }
    return true;
}
