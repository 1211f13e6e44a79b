#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class DialogService;

// What kind of trouble a ZipException reports, for callers that word their own message.
enum class ZipFault {
    Other,
    NotAZip,       // the file is no zip archive (or its directory is damaged)
    DamagedEntry,  // an entry does not unpack as stored (a CRC or data error); see entry()
    NoSpace,       // the entries to extract do not fit the free space
};

// Raised by TZip for an archive it cannot use; the caller shows the text.
class ZipException : public std::runtime_error {
public:
    explicit ZipException(const QString& text, ZipFault fault = ZipFault::Other, QString entry = {});
    QString text() const { return QString::fromUtf8(what()); }
    ZipFault fault() const { return fault_; }
    QString entry() const { return entry_; }

private:
    ZipFault fault_;
    QString entry_;
};

// One entry of an archive's central directory.
struct TFileInfo {
    QString fileName;  // as stored, folders separated by "/"
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint32 crc = 0;
    quint16 method = 0;
    bool encrypted = false;
    bool isLink = false;
    QDateTime modified;
    QString comment;
};

// Progress of an add or extract; the window shows it, tests record it. Returning false from
// bytesDone stops the run (an add then leaves the archive as it was).
class ZipProgress {
public:
    virtual ~ZipProgress() = default;
    virtual void fileStarted(const QString& name) = 0;
    virtual bool bytesDone(quint64 done, quint64 total) = 0;
    virtual void finished() = 0;
    // Hidden while the extract asks the user a question (a password, a CRC error, an
    // overwrite), shown again after the answer.
    virtual void setShown(bool shown) { (void)shown; }
};

// Zip archives over libzip: the data backups, the support archive and the data-transfer
// archive. Archives are standard zip files (Zip64 when large); a password encrypts every
// added entry with AES-256. The archive file is only replaced when an add succeeds, so a
// failed or cancelled add leaves it as it was. Extracting refuses the whole archive when any
// entry it would write names a place outside the target folder ("..", an absolute path) or
// is a link, before anything is written.
class TZip {
public:
    // Add options: bit 3 keeps each file's folder path (relative to the base folder) in the
    // archive; without it entries get bare file names.
    static constexpr int AddKeepFolders = 8;
    // Extract options: bit 0 recreates the entries' folders below the target (otherwise every
    // file lands in the target folder itself); bit 1 keeps existing files (otherwise they are
    // overwritten).
    static constexpr int ExtractFolderNames = 1;
    static constexpr int ExtractKeepExisting = 2;
    // Bit 3: an existing file is overwritten only when the user says so (asked per file).
    static constexpr int ExtractAskOverwrite = 8;

    // The program's own progress window (with "&Cancel") and its password question, set once
    // at start; without them a run shows nothing and an encrypted entry without the right
    // password fails the extract.
    using ProgressWindowFactory = std::function<std::unique_ptr<ZipProgress>()>;
    static void setProgressWindowFactory(ProgressWindowFactory factory);
    // A window of the factory for a longer run that zips at its end (null without a factory).
    static std::unique_ptr<ZipProgress> newProgressWindow();
    using PasswordPrompt = std::function<std::optional<QString>(const QString& question)>;
    static void setPasswordPrompt(PasswordPrompt prompt);

    explicit TZip(DialogService& dialogs);
    ~TZip();
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    // More than 80 characters: ZipException "Passwords must be 80 characters or less.".
    void SetPassword(const QString& password);
    QString password() const { return password_; }

    // Opens the archive, or creates an empty one (the bare end record) when there is none;
    // then lists it. An empty name only resets the state.
    void OpenArchive(const QString& fileName);
    // Reads the entries again from the archive's central directory.
    void ListContents();

    QString archiveName() const { return archive_; }
    QString comment() const { return comment_; }
    const QVector<TFileInfo>& entries() const { return entries_; }

    // File names or masks ("*", "?") of the next add or extract; emptied after each run.
    // Masks match file names without regard to letter case, as the program's patterns expect.
    QStringList FileSpecs;
    // Files added under a name of the caller's choice (path, entry name), beside the
    // specifications; emptied after each add.
    QVector<QPair<QString, QString>> NamedFiles;
    // Folder against which relative specifications are resolved and entry names are made
    // relative under AddKeepFolders; emptied after each add.
    QString BaseFolder;
    int AddOptions = 2;
    // Target of an extract; empty: the archive's folder.
    QString ExtractFolder;
    int ExtractOptions = ExtractFolderNames;
    // Shows the progress window of the factory during Add and Extract (when no progress is
    // set by the caller).
    bool ShowProgressDialog = true;
    // False: an entry failing its CRC check ends the extract with ZipFault::DamagedEntry
    // instead of the question whether to write it anyway.
    bool AskOnCrcError = true;
    void setProgress(ZipProgress* progress) { progress_ = progress; }

    // Adds the specified files; the number of files stored, 0 when none (with the message
    // "No files have been selected." when no file pattern was given).
    int Add();
    // Extracts the specified entries (every entry when no pattern is given); the
    // number of files written. An encrypted entry whose password is missing or wrong is asked
    // for through the password question (no answer: skip it or stop, as the user says); an
    // entry failing its CRC check is written only when the user says so.
    int Extract();

    // The entry name a file gets under the current options (relative to the base folder with
    // AddKeepFolders, else the bare file name).
    QString entryNameFor(const QString& filePath) const;
    // The files the specifications name, in order, each once.
    QStringList expandSpecs() const;
    // True when the entry name may be written below a target folder: relative, no "..",
    // no drive letter, no backslash tricks.
    static bool isSafeEntryName(const QString& name);

private:
    void reset();
    // The caller's progress, or a window of the factory for this run.
    ZipProgress* runProgress(std::unique_ptr<ZipProgress>& own);
    static PasswordPrompt& passwordPrompt();
    enum class Answer { Yes, No, Stop };
    Answer askOverwrite(const QString& path, const QDateTime& zipped);

    DialogService& dialogs_;
    QString archive_;
    QString password_;
    QString comment_;
    QVector<TFileInfo> entries_;
    ZipProgress* progress_ = nullptr;
};
