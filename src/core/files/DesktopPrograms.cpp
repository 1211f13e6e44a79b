#include "core/files/DesktopPrograms.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "core/files/FilesUtils.h"

const QStringList& CalculatorPrograms() {
    static const QStringList programs = {
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
        QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
        QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc"),
    };
    return programs;
}

QString FindCalculator() {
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
    for (const QChar c : address)
        if (c.isSpace() || c.category() == QChar::Other_Control) return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

RunResult ShellOpenHttp(const QString& address) {
    if (!IsWebAddress(address)) {
        RunResult refused;
        refused.error = QStringLiteral("Adresa není webová stránka (http nebo https): ") + address;
        return refused;
    }
    return RunAndWait(QStringLiteral("xdg-open"), {address});
}
