/*
 * Runs the single-entry payment update through DocumentPaymentState for one symbol, one series, or
 * a list of series. Symbols are split at '-' into kind and number. The batch run wraps all its
 * series in one savepoint and gathers symbols that name no document. It commits retaining and only
 * then warns about those symbols. The single updates only make sure the transaction has started
 * and leave the commit to their caller.
 */
#include "books_single/SingleEntryPayments.h"

#include "core/startup/MainWindowLink.h"
#include "core/startup/StatusScope.h"
#include "platform/db/Savepoint.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "platform/db/Transaction.h"

QStringList SingleEntryPayments::series() {
    return {QStringLiteral("VFA"), QStringLiteral("PFA"), QStringLiteral("DVF"),
            QStringLiteral("DPF"), QStringLiteral("PHO")};
}

// Takes the text before the first '-'; "VFA-12" gives "VFA", and numberOf gives "12". A symbol
// without '-' gives the whole text as kind and an empty number.
QString SingleEntryPayments::kindOf(const QString& symbol) {
    return symbol.section(u'-', 0, 0).trimmed();
}

QString SingleEntryPayments::numberOf(const QString& symbol) {
    return symbol.section(u'-', 1, 1).trimmed();
}

bool SingleEntryPayments::updateSymbol(const QString& symbol, const QString& stred) {
    const QString kind = kindOf(symbol);
    const QString number = numberOf(symbol);
    // The symbol must be exactly kind-dash-number. "VFA-12-3" rebuilds as "VFA-12" and is refused,
    // and so is "VFA - 12".
    if (kind.isEmpty() || number.isEmpty() || symbol.trimmed() != kind + u'-' + number)
        return false;
    tx_.ensureStarted();
    // True when the update reported no orphan, that is, when the symbol named a document of the
    // centre.
    return DocumentPaymentState(firm_, tx_, DocumentPaymentState::Books::SingleEntry)
               .updateSymbols(stred, {symbol.trimmed()})
               .orphans.isEmpty();
}

QStringList SingleEntryPayments::updateSeries(const QString& kind, const QString& stred) {
    tx_.ensureStarted();
    DocumentPaymentState state(firm_, tx_, DocumentPaymentState::Books::SingleEntry);
    // The routine's progress texts go to the main window's status line.
    state.setStatus([](const QString& text) { MainWindowLink::instance().showStatus(text); });
    return state.update(stred, kind).orphans;
}

// With `all`, the five series come first, then each ticked one in series() order, MAL last. For
// example, all with PFA ticked gives VFA, PFA, DVF, DPF, PHO, PFA. Ticked names outside the list
// are ignored.
QStringList SingleEntryPayments::seriesToRun(bool all, const QStringList& ticked) {
    QStringList run;
    if (all) run = series();
    for (const QString& s : series() + QStringList{QStringLiteral("MAL")})
        if (ticked.contains(s)) run << s;
    return run;
}

bool SingleEntryPayments::Aktualizace_uhrad_jdenik(const QStringList& seriesToRun,
                                                   const QString& stred, DialogService& dialogs) {
    // The documents the run names on the status line leave it when the function ends.
    const StatusScope status{QString()};
    tx_.ensureStarted();
    QStringList orphans;
    // One savepoint for every series, so a failure in a later series also undoes the earlier ones.
    db::Savepoint savepoint(firm_, tx_, QStringLiteral("PAYMENT_UPDATE"));
    try {
        for (const QString& s : seriesToRun) {
            if (s == QLatin1String("MAL")) {
                dialogs.showMessage(
                    QStringLiteral("Tato funkce není zatím pro dokladovou řadu MAL dostupná..."));
                continue;
            }
            // Orphans are kept once each, in the order first found across the series.
            for (const QString& symbol : updateSeries(s, stred))
                if (!orphans.contains(symbol)) orphans << symbol;
        }
        savepoint.release();
    } catch (const db::Error& e) {
        // A failing rollback is swallowed so that the statement's error is the one shown.
        try {
            savepoint.rollback();
        } catch (const db::Error&) {
        }
        dialogs.error(e.message());
        return false;
    }
    tx_.commitRetaining();
    // The warning comes after the commit and lists one line per orphan symbol.
    if (!orphans.isEmpty()) {
        QStringList lines;
        for (const QString& symbol : orphans)
            lines << QStringLiteral("Tento doklad nebyl v DOKLADY nalezen ") + symbol +
                         QStringLiteral("  středisko ") + stred;
        dialogs.warning(lines.join(u'\n'));
    }
    return true;
}
