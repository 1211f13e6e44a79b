#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DialogService;
class IniFile;

namespace db {
class Dataset;
class Error;
}  // namespace db

// The rules of a record window without the window: saving the edited row once, with every
// database error explained in Czech, and the firm profile's label overrides.
class RecordWindowLogic {
public:
    // Posts the row. On a database error shows the message and returns false; the row stays
    // in its edit state with the user's values, so the window stays open. After a successful
    // save the row is no longer being edited, so the caller has nothing left to write.
    static bool save(db::Dataset& dataset, DialogService& dialogs);
    // What the opener does when the window closes: a row still being edited is cancelled
    // (closed with Esc); a saved row is written once, by save, and not again.
    static void finish(db::Dataset& dataset);
    // A column's caption as the window shows it (empty where it shows none).
    using Caption = std::function<QString(const QString& column)>;
    // The message for a failed save: a key already used and a required field left empty
    // (named by its caption where the window gives one) in Czech alone, other cases with the
    // database's text below.
    static QString errorText(const db::Error& error, const Caption& caption = {});
    // The column a NOT NULL violation names (upper case); empty for other errors.
    static QString emptyColumn(const db::Error& error);
    // Said when a delete meets a row another workstation holds: nothing was deleted.
    static QString deleteConflictText();

    // One override of the firm profile: component, property and value.
    struct ProfileProp {
        QString component;
        QString property;
        QString value;
        friend bool operator==(const ProfileProp&, const ProfileProp&) = default;
    };
    // "name property value": blanks separate the three, except inside double quotes, which
    // are removed. Nothing for an empty entry.
    static std::optional<ProfileProp> parseProp(const QString& entry);
    // The entries Prop1 .. Prop<Počet> of the window's section.
    static QList<ProfileProp> profileProps(const IniFile& firmProfile, const QString& section);

    // The lock renewal: every 25 s the lock is extended to 30 s.
    static constexpr int kRenewMs = 25000;
    static constexpr int kLockSeconds = 30;
    // Said when a renewal finds the lock gone (expired and taken over, or released).
    static QString lostLockText();
    // Asked before a record window with changed fields is closed without saving.
    static QString dropChangesText();
};
