/*
 * Derives the program's folder names in Akt_program from the executable's folder, then builds the
 * fixed file and backup locations from them. InitProgramPaths has to run before SetBaseFolders and
 * the getters, because they read exedir and basedir.
 */
#include "core/startup/ProgramPaths.h"

#include "core/startup/ProgramState.h"

namespace {

// Adds a slash only when it is missing, so "C:/Vorka" and "C:/Vorka/" both give "C:/Vorka/".
QString withSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

QString JoinPath(const QString& folder, const QString& name) {
    // An empty folder returns the bare name, so JoinPath("", "VORKA.INI") is just "VORKA.INI".
    if (folder.isEmpty()) return name;
    return withSlash(folder) + name;
}

void InitProgramPaths(const QString& exeFolder) {
    Akt_program.exedir = withSlash(exeFolder);
    // basedir starts equal to exedir. SetBaseFolders later reads whatever basedir holds by then.
    Akt_program.basedir = Akt_program.exedir;
    Akt_program.datadir = Akt_program.exedir + QStringLiteral("Data/");
}

void SetBaseFolders() {
    const QString& base = Akt_program.basedir;
    Akt_program.privatedir = base + QStringLiteral("Private");
    Akt_program.ptsdir = base + QStringLiteral("PTS");
    Akt_program.sqldir = base + QStringLiteral("SQL");
    Akt_program.netdir = base + QStringLiteral("Netdir");
}

QString IniFilePath() { return JoinPath(Akt_program.basedir, QStringLiteral("VORKA.INI")); }

QString PresetTextFolder(const QString& firm, const QString& year) {
    return JoinPath(Akt_program.exedir, QStringLiteral("data/") + firm + u'/' + year);
}

QString OldPresetTextFolder(const QString& firm, const QString& year) {
    return JoinPath(Akt_program.exedir, firm + u'/' + year);
}

QString TillReceiptFolder(const QString& exeFolder) {
    return JoinPath(exeFolder, QStringLiteral("Data/MAL doklady"));
}

QString BackupFolder() { return JoinPath(Akt_program.basedir, QStringLiteral("Zálohy dat")); }

QString SupportBackupFolder() { return JoinPath(Akt_program.basedir, QStringLiteral("Zálohy pro support")); }

QString BackupRunPrefix() { return QStringLiteral(".zaloha"); }
