/*
 * Registers the author functions on the main window's dispatcher. Every handler except the object
 * test builds a StockAuthorFunctions over the connected firm database and the current program
 * state, then calls one of its operations. Input boxes go through the function set by setPrompt,
 * or through the program's text input dialog when none is set. A cancelled box ends the handler
 * before anything runs, and a missing or disconnected firm database makes the handler do nothing.
 */
#include "stock/ui/StockAuthorMenu.h"

#include <QApplication>
#include <QDate>

#include "core/dialogs/ui/TLW.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "platform/text/DateText.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "stock/StockAuthorFunctions.h"
#include "stock/Tobj_cenik.h"

namespace StockAuthorMenu {

namespace {

// A function-local static, so one prompt is shared by all handlers; it stays empty until setPrompt
// fills it, and while empty the helpers use the dialog.
Prompt& prompt() {
    static Prompt p;
    return p;
}

// An input box; an empty answer or Cancel gives nothing.
std::optional<QString> ask(const QString& caption, const QString& text, const QString& value) {
    // The answer is trimmed both for the emptiness check and for the value returned, so "  K01 "
    // gives "K01" and an answer of only spaces counts as Cancel.
    const std::optional<QString> answer =
        prompt() ? prompt()(caption, text, value)
                 : AskTextInput(QApplication::activeWindow(), caption, text, value);
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    return answer->trimmed();
}

// An input box whose empty answer counts (an optional item).
std::optional<QString> askRaw(const QString& caption, const QString& text, const QString& value) {
    // The answer comes back exactly as typed, spaces included; callers that need it trimmed trim
    // it themselves, as the export handlers do.
    return prompt() ? prompt()(caption, text, value)
                    : AskTextInput(QApplication::activeWindow(), caption, text, value);
}

std::optional<QDate> askDate(const QString& caption, const QString& text, const QString& value) {
    const auto answer = askRaw(caption, text, value);
    if (!answer) return std::nullopt;
    // Text that DateText::parse cannot read becomes an invalid QDate, which is reported and then
    // treated like Cancel, so the calling handler stops.
    const QDate d = DateText::parse(*answer).value_or(QDate());
    if (!d.isValid()) {
        DialogService::instance().error(QStringLiteral("\"%1\" není datum.").arg(*answer));
        return std::nullopt;
    }
    return d;
}

std::optional<StockAuthorFunctions> functions(TFmain* w) {
    // Nothing is built without a connected firm database; handlers test the result and then do
    // nothing.
    if (DM1 == nullptr || !DM1->Database_firma.isConnected()) return std::nullopt;
    StockAuthorFunctions::Env env;
    env.firm = &DM1->Database_firma;
    env.firmId = Akt_program.firma;
    env.year = Akt_program.rok;
    env.stred = Akt_program.stred;
    env.dialogs = &DialogService::instance();
    // The status callback captures the window pointer, so the returned object may only be used
    // while the window exists; the handlers keep it only for their own call.
    env.status = [w](const QString& text) { w->ZobrazStatus(text); };
    env.sqlDir = Akt_program.sqldir;
    return StockAuthorFunctions(env);
}

}  // namespace

// Setting an empty function brings the dialog back for all later prompts.
void setPrompt(Prompt p) { prompt() = std::move(p); }

void Register(TFmain& window) {
    TFmain* w = &window;
    MenuDispatcher& d = window.dispatcher();
    d.registerHandler(QStringLiteral("NastavenFIRSTNAKUPBEFOREna11trkdejePOCSTAV01Click"), [w] {
        if (auto f = functions(w)) f->setFirstPurchaseBefore();
    });
    d.registerHandler(QStringLiteral("Statistikaobrtkovosti1Click"), [w] {
        // The centre is asked before the database is checked, so with no connection the question
        // still appears and then nothing happens.
        const auto centre = ask(QStringLiteral("aktualizace statistiky obrátkovosti"),
                                QStringLiteral("zadejte středisko"), QStringLiteral("000"));
        if (!centre) return;
        if (auto f = functions(w)) f->turnoverStatistics(*centre);
    });
    d.registerHandler(QStringLiteral("PenosSTATCENIKzminulhoroku1Click"), [w] {
        const auto centre = ask(QStringLiteral("import"), QStringLiteral("zadejte středisko"), Akt_program.stred);
        if (!centre) return;
        if (auto f = functions(w)) f->carryStatistics(*centre);
    });
    d.registerHandler(QStringLiteral("SloueninformaceonkupechdojinhostediskaK010001Click"), [w] {
        // Both centres must be given; cancelling either box stops before any change is made.
        const auto source = ask(QStringLiteral("import"),
                                QStringLiteral("zadejte zdrojové středisko ze kterého budeme přenášet informace"),
                                QStringLiteral("K01"));
        if (!source) return;
        const auto target = ask(QStringLiteral("import"),
                                QStringLiteral("zadejte cílové středisko do kterého budeme přenášet informace"),
                                QStringLiteral("000"));
        if (!target) return;
        if (auto f = functions(w)) f->mergePurchaseDates(*source, *target);
    });
    const QString turnover = QStringLiteral("Obrátkovost zboží");
    // This handler checks the database first, because the proposed last-year database name comes
    // from the functions object.
    d.registerHandler(QStringLiteral("Exportstatisitkyobrtkovost1Click"), [w, turnover] {
        auto f = functions(w);
        if (!f) return;
        // An empty cenik_id is accepted here, and the program log is shown afterwards only when an
        // item was given.
        const auto item = askRaw(turnover, QStringLiteral("cenik_id"), QString());
        if (!item) return;
        // For program year Y, the proposals are 1.1. and 31.12. of Y-1 for last year's database
        // and of Y for this year's.
        const int year = Akt_program.rok.toInt();
        const auto lastDb = askRaw(turnover, QStringLiteral("Loňská DB"), f->lastYearDatabase());
        if (!lastDb) return;
        const auto d1 = askDate(turnover, QStringLiteral("Loňská DB - datum_1"), QStringLiteral("1.1.%1").arg(year - 1));
        if (!d1) return;
        const auto d2 = askDate(turnover, QStringLiteral("Loňská DB - datum_2"), QStringLiteral("31.12.%1").arg(year - 1));
        if (!d2) return;
        const auto d3 = askDate(turnover, QStringLiteral("Letošní DB - datum_1"), QStringLiteral("1.1.%1").arg(year));
        if (!d3) return;
        const auto d4 = askDate(turnover, QStringLiteral("Letošní DB - datum_2"), QStringLiteral("31.12.%1").arg(year));
        if (!d4) return;
        // Item and database name are trimmed here, since askRaw returns them as typed.
        f->turnoverExport(item->trimmed(), lastDb->trimmed(), *d1, *d2, *d3, *d4);
        if (!item->trimmed().isEmpty()) TLW::showProgramLog(w);
    });
    d.registerHandler(QStringLiteral("Exportortkovostiakoncovchstav1Click"), [w, turnover] {
        auto f = functions(w);
        if (!f) return;
        const auto item = askRaw(turnover, QStringLiteral("cenik_id"), QString());
        if (!item) return;
        const int year = Akt_program.rok.toInt();
        const auto d1 = askDate(turnover, QStringLiteral("Letošní DB - datum_1"), QStringLiteral("1.1.%1").arg(year));
        if (!d1) return;
        // The proposed end date here is 30.9. of the program year, not 31.12. as in the turnover
        // export.
        const auto d2 = askDate(turnover, QStringLiteral("Letošní DB - datum_2"), QStringLiteral("30.9.%1").arg(year));
        if (!d2) return;
        f->turnoverAndEndStateExport(item->trimmed(), *d1, *d2, Akt_program.exedir);
        if (!item->trimmed().isEmpty()) TLW::showProgramLog(w);
    });
    d.registerHandler(QStringLiteral("ExportaktulnhoskladudoXLS1Click"), [w] {
        if (auto f = functions(w)) f->currentStockWorkbook();
    });
    d.registerHandler(QStringLiteral("testobjcenik1Click"), [w] {
        // A construction test: it repeatedly creates and destroys a Tobj_cenik on the firm
        // database and reports each step in the status bar.
        if (DM1 == nullptr || !DM1->Database_firma.isConnected()) return;
        for (int n = 1; n <= 1000; ++n) {
            w->ZobrazStatus(QStringLiteral("obj_cenik %1 start").arg(n));
            {
                Tobj_cenik cenik(DM1->Database_firma);
                w->ZobrazStatus(QStringLiteral("obj_cenik %1 created").arg(n));
            }
            w->ZobrazStatus(QStringLiteral("obj_cenik %1 destroyed").arg(n));
        }
        DialogService::instance().showMessage(QStringLiteral("Test hotovo"));
    });
    d.registerHandler(QStringLiteral("aktivnskladydoExcelu1Click"), [w] {
        if (auto f = functions(w)) f->activeStockWorkbook();
    });
    // A result from functions(w) implies DM1 exists and is connected, so the call below uses DM1
    // without a further check.
    d.registerHandler(QStringLiteral("maintainindexesCENIKPOHYBSKLAD21Click"), [w] {
        // The data module's statements on the firm are freed around the rebuild, as the
        // database keeps an index a prepared statement uses.
        if (auto f = functions(w)) DM1->withFirmStatementsFreed([&f] { f->maintainIndexes(); });
    });
}

}  // namespace StockAuthorMenu
