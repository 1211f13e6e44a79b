#include "stock/ui/StockAuthorMenu.h"

#include <QApplication>

#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "stock/StockAuthorFunctions.h"

namespace StockAuthorMenu {

namespace {

Prompt& prompt() {
    static Prompt p;
    return p;
}

// An input box; an empty answer or Cancel gives nothing.
std::optional<QString> ask(const QString& caption, const QString& text, const QString& value) {
    const std::optional<QString> answer =
        prompt() ? prompt()(caption, text, value)
                 : AskTextInput(QApplication::activeWindow(), caption, text, value);
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    return answer->trimmed();
}

std::optional<StockAuthorFunctions> functions(TFmain* w) {
    if (DM1 == nullptr || !DM1->Database_firma.isConnected()) return std::nullopt;
    StockAuthorFunctions::Env env;
    env.firm = &DM1->Database_firma;
    env.firmId = Akt_program.firma;
    env.year = Akt_program.rok;
    env.stred = Akt_program.stred;
    env.dialogs = &DialogService::instance();
    env.status = [w](const QString& text) { w->ZobrazStatus(text); };
    return StockAuthorFunctions(env);
}

}  // namespace

void setPrompt(Prompt p) { prompt() = std::move(p); }

void Register(TFmain& window) {
    TFmain* w = &window;
    MenuDispatcher& d = window.dispatcher();
    d.registerHandler(QStringLiteral("NastavenFIRSTNAKUPBEFOREna11trkdejePOCSTAV01Click"), [w] {
        if (auto f = functions(w)) f->setFirstPurchaseBefore();
    });
    d.registerHandler(QStringLiteral("Statistikaobrtkovosti1Click"), [w] {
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
    d.registerHandler(QStringLiteral("aktivnskladydoExcelu1Click"), [w] {
        if (auto f = functions(w)) f->activeStockWorkbook();
    });
}

}  // namespace StockAuthorMenu
