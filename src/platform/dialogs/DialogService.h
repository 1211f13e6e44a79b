#pragma once

#include <QFlags>
#include <QString>

#include <utility>

// Kinds of message dialog, each with its Czech caption.
enum class DialogType { Warning, Error, Information, Confirmation, Custom };

enum class DialogButton {
    None = 0,
    Yes = 0x1,
    No = 0x2,
    Ok = 0x4,
    Cancel = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    All = 0x80,
    NoToAll = 0x100,
    YesToAll = 0x200,
    Help = 0x400,
};
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

// Every message box of the program goes through this service. The program installs the
// widget implementation; tests install a responder that answers and records each message,
// so business code never blocks on a modal box.
class DialogService {
public:
    virtual ~DialogService() = default;

    // Shows a message and returns the button pressed (Cancel when the box is closed).
    virtual DialogButton message(DialogType type, const QString& text, DialogButtons buttons,
                                 DialogButton defaultButton = DialogButton::None) = 0;

    void showMessage(const QString& text);  // plain box titled with the application title
    void warning(const QString& text);
    void error(const QString& text);
    void information(const QString& text);
    // A yes/no question; true for yes.
    bool ask(const QString& text, DialogButton defaultButton = DialogButton::Yes);

    // A message may carry details for the curious (a database error its statement): they
    // follow the mark and are shown only behind "Podrobnosti".
    static QString detailsMark() { return QStringLiteral("\n\nPodrobnosti:\n"); }
    static QString withDetails(const QString& text, const QString& details) {
        return details.isEmpty() ? text : text + detailsMark() + details;
    }
    // The text a message box shows (at most kShownLines lines of kShownWidth characters)
    // and what it keeps behind "Podrobnosti": the details, or the whole text when the text
    // alone would not fit the screen.
    static constexpr int kShownLines = 20;
    static constexpr int kShownWidth = 160;
    static std::pair<QString, QString> shownAndDetails(const QString& text);

    static QString caption(DialogType type);          // "Varování", "Chyba", ...
    static QString buttonCaption(DialogButton button);  // "&Ano", "&Ne", "Zruš", ...
    static QString applicationTitle();                   // "V-ORKA SQL 2026"

    // The service the running program uses; never null (a silent default until one is set).
    static DialogService& instance();
    static void setInstance(DialogService* service);
};
