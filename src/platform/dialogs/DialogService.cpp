/*
 * Implements the non-virtual helpers of DialogService, each of which routes to the one virtual
 * message() with a dialog type and a button set. It also holds the Czech captions, splits a long
 * text into what a box shows and what goes behind the details, and keeps the process-wide
 * instance. instance() falls back to a SilentDialogService, which answers without showing
 * anything, until setInstance() installs another service.
 */
#include "platform/dialogs/DialogService.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

class SilentDialogService : public DialogService {
public:
    DialogButton message(DialogType, const QString&, DialogButtons buttons,
                         DialogButton defaultButton) override {
        // Answers the default button when one is given, else Ok when offered, else Cancel; so
        // ask() with its default Yes returns true, and a question with no default gets Cancel,
        // which ask() reads as false.
        if (defaultButton != DialogButton::None) return defaultButton;
        return buttons.testFlag(DialogButton::Ok) ? DialogButton::Ok : DialogButton::Cancel;
    }
};

DialogService* g_instance = nullptr;

}  // namespace

void DialogService::showMessage(const QString& text) {
    message(DialogType::Custom, text, DialogButton::Ok);
}

void DialogService::warning(const QString& text) {
    message(DialogType::Warning, text, DialogButton::Ok);
}

void DialogService::error(const QString& text) { message(DialogType::Error, text, DialogButton::Ok); }

void DialogService::information(const QString& text) {
    message(DialogType::Information, text, DialogButton::Ok);
}

bool DialogService::ask(const QString& text, DialogButton defaultButton) {
    return message(DialogType::Confirmation, text, DialogButton::Yes | DialogButton::No,
                   defaultButton) == DialogButton::Yes;
}

std::pair<QString, QString> DialogService::shownAndDetails(const QString& text) {
    const qsizetype at = text.indexOf(detailsMark());
    QString shown = at < 0 ? text : text.left(at);
    QString details = at < 0 ? QString() : text.mid(at + detailsMark().size());
    // A carriage return parts lines as a line feed does (texts written in the "\r" style).
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = shown.split(lineBreak);
    // Example: 25 lines keep the first 20 and a line "..." is added; a 200-character line keeps
    // 160 characters plus "...".
    bool cut = lines.size() > kShownLines;
    if (cut) lines = lines.mid(0, kShownLines);
    for (QString& line : lines)
        if (line.size() > kShownWidth) {
            line = line.left(kShownWidth) + QStringLiteral("...");
            cut = true;
        }
    if (cut) {
        // Too long for the screen: the box shows its beginning, the details the whole.
        details = at < 0 ? text : text.left(at) + QLatin1Char('\n') + details;
        lines << QStringLiteral("...");
        // Only a cut text is rejoined with line feeds; an uncut one is returned as given, carriage
        // returns included.
        shown = lines.join(QLatin1Char('\n'));
    }
    return {shown, details};
}

QString DialogService::caption(DialogType type) {
    switch (type) {
        case DialogType::Warning: return QStringLiteral("Varování");
        case DialogType::Error: return QStringLiteral("Chyba");
        case DialogType::Information: return QStringLiteral("Informace");
        case DialogType::Confirmation: return QStringLiteral("Otázka");
        case DialogType::Custom: return applicationTitle();
    }
    // Reached only for a value that matches none of the listed enumerators.
    return applicationTitle();
}

QString DialogService::buttonCaption(DialogButton button) {
    switch (button) {
        case DialogButton::Yes: return QStringLiteral("&Ano");
        case DialogButton::No: return QStringLiteral("&Ne");
        case DialogButton::Ok: return QStringLiteral("OK");
        case DialogButton::Cancel: return QStringLiteral("Zruš");
        case DialogButton::Abort: return QStringLiteral("&Zrušit");
        case DialogButton::Retry: return QStringLiteral("Opakovat");
        case DialogButton::Ignore: return QStringLiteral("&Ignorovat");
        case DialogButton::All: return QStringLiteral("&Vše");
        case DialogButton::NoToAll: return QStringLiteral("Ne všem");
        case DialogButton::YesToAll: return QStringLiteral("Ano všem");
        case DialogButton::Help: return QStringLiteral("Nápověda");
        case DialogButton::None: break;
    }
    return {};
}

QString DialogService::applicationTitle() { return QStringLiteral("V-ORKA SQL 2026"); }

DialogService& DialogService::instance() {
    static SilentDialogService silent;
    // g_instance is not owned: a service passed to setInstance() must outlive its installation,
    // and setInstance(nullptr) returns to the silent default.
    return g_instance ? *g_instance : silent;
}

void DialogService::setInstance(DialogService* service) { g_instance = service; }
