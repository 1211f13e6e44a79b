/*
 * Static helpers that post a record window's edited row, turn database errors into Czech messages
 * and read the firm profile's overrides. save posts the dataset and, on a db::Error, builds the
 * message with errorText, which uses emptyColumn's pattern match, and shows it through the dialog
 * service. finish cancels whatever edit is left open. No state is kept between calls.
 */
#include "shell/list/RecordWindowLogic.h"

#include <QRegularExpression>

#include "core/files/IniFile.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

// validation error for column "T"."ID", value "*** null ***"
QString RecordWindowLogic::emptyColumn(const db::Error& e) {
    // Built once; captures the name after the dot, so the message in the comment above gives "ID".
    static const QRegularExpression re(
        QStringLiteral("\\.\"([^\"]+)\", value \"\\*\\*\\* null \\*\\*\\*\""));
    const QRegularExpressionMatch m = re.match(e.message());
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

QString RecordWindowLogic::lostLockText() {
    return QStringLiteral(
        "Zámek záznamu vypršel nebo jej převzal jiný uživatel. Záznam mohl mezitím změnit "
        "někdo jiný.");
}

QString RecordWindowLogic::errorText(const db::Error& error, const Caption& caption) {
    const QString own = error.message();
    // Checked first, so a unique violation gets this text even when the message also names a null
    // column.
    if (error.isUniqueViolation())
        return QStringLiteral("Pole pro KEY(ID) je již použito - prosím opravte");
    const QString column = emptyColumn(error);
    if (!column.isEmpty()) {
        QString shown = caption ? caption(column) : QString();
        // Without a caption, CISLO shows as "Číslo" and any other column by its upper-case name.
        if (shown.isEmpty())
            shown = column == QLatin1String("CISLO") ? QStringLiteral("Číslo") : column;
        return QStringLiteral("Pole \"%1\" nesmí být prázdné").arg(shown);
    }
    if (error.isUpdateConflict())
        return QStringLiteral("Záznam právě upravuje jiný uživatel - uložení nebylo provedeno\n") +
               own;
    return QStringLiteral("Záznam nebyl uložen:\n") + own;
}

QString RecordWindowLogic::deleteConflictText() {
    return QStringLiteral(
        "Záznam právě upravuje jiný uživatel - nic nebylo smazáno. Zkuste to prosím za chvíli "
        "znovu.");
}

bool RecordWindowLogic::save(db::Dataset& dataset, DialogService& dialogs) {
    try {
        dataset.post();
        return true;
    } catch (const db::Error& e) {
        // No caption is passed here, so an empty field is named by its column.
        dialogs.error(errorText(e));
        return false;
    }
}

void RecordWindowLogic::finish(db::Dataset& dataset) {
    // Other states are left alone, so calling this after a successful save does nothing.
    if (dataset.state() == db::DatasetState::Edit || dataset.state() == db::DatasetState::Insert)
        dataset.cancel();
}

std::optional<RecordWindowLogic::ProfileProp> RecordWindowLogic::parseProp(const QString& entry) {
    QStringList parts;
    QString cur;
    bool quoted = false;
    bool any = false;
    // Example: `Edit1 Caption "A b"` gives Edit1, Caption and "A b". `""` yields an empty part,
    // repeated blanks add none, parts past the third are dropped and missing parts come back
    // empty.
    for (const QChar c : entry) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any || !cur.isEmpty()) parts << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any || !cur.isEmpty()) parts << cur;
    if (parts.isEmpty()) return std::nullopt;
    return ProfileProp{parts.value(0), parts.value(1), parts.value(2)};
}

QList<RecordWindowLogic::ProfileProp> RecordWindowLogic::profileProps(const IniFile& firmProfile,
                                                                      const QString& section) {
    QList<ProfileProp> out;
    const int count = firmProfile.readInteger(section, QStringLiteral("Počet"), 0);
    // A missing count reads as 0; blank entries are skipped without stopping the loop.
    for (int n = 1; n <= count; ++n) {
        const QString entry = firmProfile.readString(section, QStringLiteral("Prop%1").arg(n), {});
        if (entry.trimmed().isEmpty()) continue;
        if (auto p = parseProp(entry.trimmed())) out << *p;
    }
    return out;
}

QString RecordWindowLogic::dropChangesText() {
    return QStringLiteral("Záznam byl změněn. Zavřít okno bez uložení změn?");
}
