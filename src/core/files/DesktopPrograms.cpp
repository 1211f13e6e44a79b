/*
 * Starts the desktop's calculator and hands files, folders, web addresses and mail links to
 * xdg-open. Each target is checked before anything runs: a web address must pass IsWebAddress, a
 * mail address must pass isPlainMailAddress, and a path must exist and is made absolute. runOpener
 * waits briefly and counts an opener that is still running as a success. Failures are returned in
 * the result's error.
 */
#include "core/files/DesktopPrograms.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "core/files/FilesUtils.h"
#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"

const QStringList& CalculatorPrograms() {
    static const QStringList programs = {
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
        QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
        QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc"),
    };
    return programs;
}

QString FindCalculator() {
    // The first program found on the PATH wins, so the list's order sets the preference.
    for (const QString& program : CalculatorPrograms()) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty()) return path;
    }
    return {};
}

RunResult StartCalculator() {
    RunResult result;
    const QString path = FindCalculator();
    if (path.isEmpty()) {
        result.error = QStringLiteral("Na tomto počítači není nainstalována žádná kalkulačka (") +
                       CalculatorPrograms().join(QStringLiteral(", ")) + QStringLiteral(").");
        return result;
    }
    return RunElevated(path, {}, {}, 0);
}

bool IsWebAddress(const QString& address) {
    // A blank or control character anywhere refuses the address. After that, strict parsing, an
    // http or https scheme in any letter case, and a non-empty host are all required; an ftp
    // address gives false.
    for (const QChar c : address)
        if (c.isSpace() || c.category() == QChar::Other_Control) return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

namespace {

// The desktop's opener hands the file or address to its viewer and ends; where the desktop has
// no opener of its own, xdg-open runs the viewer itself and ends only when the viewer closes. So
// a short wait tells a failed start from a shown file, and an opener still running has shown it.
constexpr int kOpenerWaitMs = 5'000;

RunResult runOpener(const QString& argument) {
    RunResult result = RunAndWait(QStringLiteral("xdg-open"), {argument}, {}, kOpenerWaitMs);
    // A timeout means the opener is still running the viewer, which has shown the target, so it is
    // not reported as an error.
    if (result.timedOut) {
        result.timedOut = false;
        result.error.clear();
    }
    return result;
}

}  // namespace

RunResult ShellOpenHttp(const QString& address) {
    if (!IsWebAddress(address)) {
        RunResult refused;
        refused.error = QStringLiteral("Adresa není webová stránka (http nebo https): ") + address;
        return refused;
    }
    return runOpener(address);
}

namespace {

RunResult refused(const QString& text, DialogService* dialogs) {
    RunResult result;
    result.error = text;
    if (dialogs) dialogs->error(text);
    return result;
}

bool isPlainMailAddress(const QString& address) {
    if (!IsValidEmail(address)) return false;
    // Beyond IsValidEmail, characters that would add query parts or headers to the link are
    // refused, as is a leading "-".
    for (const QChar c : address)
        if (c == u'?' || c == u'&' || c == u'#' || c == u'%' || c == u'/' || c == u':' ||
            c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return !address.startsWith(u'-');
}

}  // namespace

RunResult ShellOpen(const QString& target, DialogService* dialogs) {
    QString argument;
    if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        // 7 is the length of "mailto:". The prefix matches in any letter case and is rebuilt in
        // lower case, so "MAILTO:a@b" is passed on as "mailto:a@b".
        if (!isPlainMailAddress(target.mid(7)))
            return refused(QStringLiteral("Adresa není platná e-mailová adresa: ") + target, dialogs);
        argument = QStringLiteral("mailto:") + target.mid(7);
    } else if (target.contains(QLatin1String("://"))) {
        if (!IsWebAddress(target))
            return refused(QStringLiteral("Adresa není webová stránka (http nebo https): ") + target,
                           dialogs);
        argument = target;
    } else {
        if (target.isEmpty() || !QFileInfo::exists(target))
            return refused(QStringLiteral("Soubor nebo složka neexistuje: ") + target, dialogs);
        // The path is passed in absolute form, so it starts with "/" and cannot be read as an
        // option.
        argument = QFileInfo(target).absoluteFilePath();
    }
    RunResult result = runOpener(argument);
    // If the opener did not start and gave no error, the message is a start failure. If it started
    // but exited nonzero, the message says the argument could not be opened.
    if (!result.started && result.error.isEmpty())
        result.error = QStringLiteral("Program xdg-open nelze spustit.");
    else if (result.started && result.exitCode != 0 && result.error.isEmpty())
        result.error = QStringLiteral("Nepodařilo se otevřít: ") + argument;
    if (!result.error.isEmpty() && dialogs) dialogs->error(result.error);
    return result;
}

RunResult ShellMailTo(const QString& address, DialogService* dialogs) {
    return ShellOpen(QStringLiteral("mailto:") + address.trimmed(), dialogs);
}
