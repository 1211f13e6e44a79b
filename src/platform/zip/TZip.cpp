/*
 * Wraps libzip to list, add to and extract from one Zip archive, with an optional AES password, a
 * progress window and confirmation dialogs. OpenArchive resets the state, creates an empty archive
 * file when none exists and calls ListContents, which reads each entry's name, sizes, CRC, flags
 * and comment into entries_, decoding the texts by the host that made the first entry. Add clears
 * FileSpecs, NamedFiles and BaseFolder, and Extract clears FileSpecs, so these inputs are set anew
 * before each call. Add relists the archive after a successful write. Extract checks every chosen
 * entry before it writes any file, and writes each file through a QSaveFile. The progress window
 * factory and the password prompt are held in function-local statics, so every TZip shares them.
 */
#include "platform/zip/TZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringDecoder>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <optional>

#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

// The fault and the entry name travel with the exception; the text is converted to std::string so
// that what() returns it.
ZipException::ZipException(const QString& text, ZipFault fault, QString entry)
    : std::runtime_error(text.toStdString()), fault_(fault), entry_(std::move(entry)) {}

namespace {

// SetPassword counts the QString's length, which is in UTF-16 code units, not bytes.
constexpr int kMaxPassword = 80;
// Deflate at a fast level: a database backup packs to some 15 per cent more than at zlib's usual
// level 6 in well under half the time, so packing it costs less than making it. libzip's own
// default, the best compression, is several times slower again.
constexpr zip_uint32_t kDeflateLevel = 3;
// The 22 bytes OpenArchive writes for an archive that does not exist yet. ListContents accepts a
// file holding exactly these bytes when libzip will not open it, and Add rewrites any file of this
// size from scratch instead of adding to it.
const QByteArray kEmptyArchive("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);

// The handle owns the message, so callers read it before zip_discard frees the handle.
QString libzipError(zip_t* za) { return QString::fromUtf8(zip_strerror(za)); }

QString notAZip(const QString& name) {
    return QStringLiteral("\"%1\"\nis not a valid Zip file.").arg(name);
}

// Keeps the progress window out of the way while a question is on the screen.
class ProgressHidden {
public:
    // Hides the window while it is constructed and shows it again when destroyed, even when the
    // question throws. A null progress does nothing either way.
    explicit ProgressHidden(ZipProgress* progress) : progress_(progress) {
        if (progress_) progress_->setShown(false);
    }
    ~ProgressHidden() {
        if (progress_) progress_->setShown(true);
    }
    ProgressHidden(const ProgressHidden&) = delete;
    ProgressHidden& operator=(const ProgressHidden&) = delete;

private:
    ZipProgress* progress_;
};

// The wildcard is converted unanchored and then anchored as a whole, so the entire name has to
// match, and case is ignored. For example, "*.txt" matches "a.TXT" but not "a.txt.bak". A new
// expression is compiled on every call.
bool matchesMask(const QString& name, const QString& mask) {
    const QRegularExpression anchored(
        QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(
            mask, QRegularExpression::UnanchoredWildcardConversion)),
        QRegularExpression::CaseInsensitiveOption);
    return anchored.match(name).hasMatch();
}

// An entry made on Unix keeps its st_mode in the high 16 bits of the external attributes. Entries
// from other hosts, and entries whose attributes cannot be read, never count as links.
bool isLinkEntry(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Passed to libzip's callbacks as their user data. Once the progress window refuses to go on,
// cancelled is set, and cancelCallback then tells libzip to stop.
struct RunState {
    ZipProgress* progress = nullptr;
    quint64 total = 0;
    bool cancelled = false;
    // An add: the archive's entry names in the order they are written, and the one whose
    // name the progress shows.
    QStringList entryNames;
    int shown = -1;
};

quint16 littleEndian16(const QByteArray& bytes, qsizetype at) {
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// Reads `size` bytes from the last one down, so the bytes 01 02 03 04 give 0x04030201. The caller
// must make sure those bytes exist.
quint64 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// The "version made by" field of the archive's first central directory header (the host in
// its high byte, the version times ten in its low byte); nothing when it cannot be read.
std::optional<quint16> firstEntryMadeBy(const QString& archive) {
    QFile file(archive);
    // A file shorter than 22 bytes cannot hold an end record, the smallest structure of a Zip
    // file.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22) return std::nullopt;
    // The end record ends the file and may be followed by a comment of at most 65535 bytes, so it
    // lies within this tail.
    const qint64 tailSize = std::min<qint64>(file.size(), 65535 + 22);
    if (!file.seek(file.size() - tailSize)) return std::nullopt;
    const QByteArray tail = file.read(tailSize);
    // The search starts 22 bytes before the end, so the whole record fits. Searching backwards
    // finds the signature nearest the end.
    const qsizetype end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4), tail.size() - 22);
    if (end < 0) return std::nullopt;
    // In the zip format, offset 16 of the end record holds the central directory's position. A
    // value with all bits set hands that position over to the Zip64 record.
    quint64 directory = littleEndian(tail, end + 16, 4);
    if (directory == 0xFFFFFFFFu) {
        // Zip64: the locator just before the end record names the Zip64 end record.
        const qsizetype locator = end - 20;
        if (locator < 0 || tail.mid(locator, 4) != QByteArray("PK\x06\x07", 4)) return std::nullopt;
        // Offset 8 of the locator gives the Zip64 end record's position in the file. Offset 48 of
        // that record then gives the directory's position.
        if (!file.seek(qint64(littleEndian(tail, locator + 8, 8)))) return std::nullopt;
        const QByteArray record = file.read(56);
        if (record.size() < 56 || !record.startsWith(QByteArray("PK\x06\x06", 4))) return std::nullopt;
        directory = littleEndian(record, 48, 8);
    }
    if (!file.seek(qint64(directory))) return std::nullopt;
    const QByteArray header = file.read(6);
    if (header.size() < 6 || !header.startsWith(QByteArray("PK\x01\x02", 4))) return std::nullopt;
    // The central header's signature is followed at offset 4 by the two bytes of "version made
    // by".
    return littleEndian16(header, 4);
}

// Archives whose first entry was made on MS-DOS or OS/2, or on Windows NTFS by a version 5.0
// packer, keep their names and comments in the DOS code page, which for Czech names is PC
// Latin 2 (852). NTFS is host 10 in PKWARE's numbering and 11 in Info-ZIP's; both are taken.
bool namesInOemCodePage(const QString& archive) {
    // A missing value, for example in a damaged file, counts as not DOS.
    const std::optional<quint16> madeBy = firstEntryMadeBy(archive);
    if (!madeBy) return false;
    // For example, 0x0A32 gives host 10 and version 50, so the names are read as 852. The value
    // 0x0A3F (version 63) or a Unix host of 3 keeps the usual reading.
    const int host = *madeBy >> 8;
    const int version = *madeBy & 0xFF;
    return host == ZIP_OPSYS_DOS || host == ZIP_OPSYS_OS_2 ||
           ((host == ZIP_OPSYS_WINDOWS_NTFS || host == ZIP_OPSYS_MVS) && version == 50);
}

// A name or comment as stored (`raw`): as UTF-8 when the entry marks it so (then libzip's
// strict reading gives the same bytes back) or when it is plain ASCII; in an archive of the
// DOS code page as 852; from any other host as it is, that is as UTF-8 when the bytes are
// valid UTF-8 and otherwise in the program's Windows code page (1250).
QString storedText(const char* raw, const char* strict, bool oem) {
    // A null pointer, such as from an entry with no comment, gives an empty string.
    if (!raw) return {};
    const QByteArray bytes(raw);
    // A strict result that differs from the raw bytes means libzip converted them, so the raw
    // bytes were not UTF-8 by the archive's own marking.
    if (strict && bytes == QByteArray(strict)) return QString::fromUtf8(bytes);
    if (oem) return TextCodec::decode(bytes, CodePage::Latin2);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // The decoder reports an invalid sequence through hasError(). For example, a lone byte above
    // 0x7F with no continuation bytes sends the whole text to code page 1250.
    return utf8.hasError() ? TextCodec::decode(bytes, CodePage::Windows1250) : text;
}

// The byte count passed on is an estimate, the fraction times the total file size, and is not
// measured. After a cancel, further calls return at once.
void progressCallback(zip_t*, double fraction, void* ud) {
    auto* state = static_cast<RunState*>(ud);
    if (!state->progress || state->cancelled) return;
    // libzip gives every entry it writes an equal share of the run, in index order.
    if (!state->entryNames.isEmpty()) {
        // With 4 names, a fraction of 0.6 gives int(2.4) = 2, the third name. The clamp keeps a
        // fraction of 1.0 on index 3 instead of past the end.
        const int entry = std::clamp(int(fraction * state->entryNames.size()), 0,
                                     int(state->entryNames.size()) - 1);
        if (entry != state->shown) {
            state->shown = entry;
            state->progress->fileStarted(state->entryNames[entry]);
        }
    }
    if (!state->progress->bytesDone(quint64(fraction * double(state->total)), state->total))
        state->cancelled = true;
}

// A nonzero return makes libzip abandon zip_close, which then fails and is reported by Add as a
// cancel.
int cancelCallback(zip_t*, void* ud) { return static_cast<RunState*>(ud)->cancelled ? 1 : 0; }

}  // namespace

namespace {

// Stays empty until setProgressWindowFactory is called. Without a factory, no run shows a window.
TZip::ProgressWindowFactory& progressWindowFactory() {
    static TZip::ProgressWindowFactory factory;
    return factory;
}

}  // namespace

TZip::PasswordPrompt& TZip::passwordPrompt() {
    static PasswordPrompt prompt;
    return prompt;
}

void TZip::setProgressWindowFactory(ProgressWindowFactory factory) {
    progressWindowFactory() = std::move(factory);
}

std::unique_ptr<ZipProgress> TZip::newProgressWindow() {
    // Gives null when no factory has been set.
    return progressWindowFactory() ? progressWindowFactory()() : nullptr;
}

void TZip::setPasswordPrompt(PasswordPrompt prompt) { passwordPrompt() = std::move(prompt); }

ZipProgress* TZip::runProgress(std::unique_ptr<ZipProgress>& own) {
    // A progress given through progress_ always wins, and this call does not own it. Otherwise a
    // window is made only when ShowProgressDialog is on and a factory exists. Its ownership goes
    // to `own`, so it lasts the caller's run and is destroyed at the end of it.
    if (progress_ || !ShowProgressDialog || !progressWindowFactory()) return progress_;
    own = progressWindowFactory()();
    return own.get();
}

TZip::TZip(DialogService& dialogs) : dialogs_(dialogs) {}

TZip::~TZip() = default;

void TZip::SetPassword(const QString& password) {
    // A password that is too long throws and leaves the previous password in place.
    if (password.size() > kMaxPassword)
        throw ZipException(QStringLiteral("Passwords must be 80 characters or less."));
    password_ = password;
}

void TZip::reset() {
    password_.clear();
    comment_.clear();
    entries_.clear();
}

void TZip::OpenArchive(const QString& fileName) {
    // This also drops the password, so SetPassword has to follow OpenArchive, not come before it.
    reset();
    archive_ = fileName;
    // An empty name leaves no archive: Add then shows a message, and Extract finds no entries.
    if (fileName.isEmpty()) return;
    // A missing file is created holding the empty record, so that ListContents and a later Add
    // have a file to open.
    if (!QFileInfo::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(kEmptyArchive) != kEmptyArchive.size())
            throw ZipException(QStringLiteral("Unable to create \n\"%1\"").arg(fileName));
    }
    ListContents();
}

void TZip::ListContents() {
    entries_.clear();
    comment_.clear();
    int error = 0;
    // Opened read-only and discarded at the end, so listing never changes the file.
    zip_t* za = zip_open(QFile::encodeName(archive_).constData(), ZIP_RDONLY, &error);
    if (!za) {
        // libzip refuses the bare end record of an empty archive on some versions.
        QFile file(archive_);
        if (file.open(QIODevice::ReadOnly) && file.size() == kEmptyArchive.size() &&
            file.readAll() == kEmptyArchive)
            return;
        throw ZipException(notAZip(archive_), ZipFault::NotAZip);
    }
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // The code page test reads the file a second time, outside libzip, and only when there is an
    // entry whose first header can be read.
    const bool oem = count > 0 && namesInOemCodePage(archive_);
    int commentLength = 0;
    comment_ = storedText(zip_get_archive_comment(za, &commentLength, ZIP_FL_ENC_RAW),
                          zip_get_archive_comment(za, &commentLength, ZIP_FL_ENC_STRICT), oem);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // A failed stat drops the whole listing, so entries_ is never left half filled.
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0) {
            zip_discard(za);
            entries_.clear();
            throw ZipException(QStringLiteral("Error reading CentralFileHeader."), ZipFault::NotAZip);
        }
        TFileInfo info;
        info.fileName = storedText(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_RAW),
                                   zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_STRICT), oem);
        info.compressedSize = st.comp_size;
        info.uncompressedSize = st.size;
        info.crc = st.crc;
        info.method = quint16(st.comp_method);
        info.encrypted = st.encryption_method != ZIP_EM_NONE;
        // Extract refuses any chosen entry flagged here.
        info.isLink = isLinkEntry(za, zip_uint64_t(i));
        info.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        zip_uint32_t length = 0;
        info.comment = storedText(zip_file_get_comment(za, zip_uint64_t(i), &length, ZIP_FL_ENC_RAW),
                                  zip_file_get_comment(za, zip_uint64_t(i), &length, ZIP_FL_ENC_STRICT),
                                  oem);
        entries_.push_back(info);
    }
    zip_discard(za);
}

QStringList TZip::expandSpecs() const {
    QStringList files;
    // Backslashes become slashes, and a relative spec is resolved against BaseFolder when one is
    // set. Only the last part is a mask. Its folder is listed without recursion, hidden files
    // included, sorted by name. Duplicates and the archive itself are dropped. For example,
    // BaseFolder "/data" with "logs\*.txt" lists /data/logs for "*.txt".
    for (QString pattern : FileSpecs) {
        pattern.replace(u'\\', u'/');
        if (pattern.isEmpty()) continue;
        QFileInfo info(pattern);
        if (info.isRelative() && !BaseFolder.isEmpty()) info = QFileInfo(BaseFolder + u'/' + pattern);
        const QString mask = info.fileName();
        QDir folder(info.absolutePath());
        const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            if (!matchesMask(name, mask)) continue;
            const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
            if (!files.contains(path) &&
                QFileInfo(path).absoluteFilePath() != QFileInfo(archive_).absoluteFilePath())
                files << path;
        }
    }
    return files;
}

// For example, with AddKeepFolders and a base of /data, /data/logs/a.txt becomes "logs/a.txt" and
// /tmp/b.txt becomes "tmp/b.txt". Without that option, both keep only their file names. Comparing
// against base plus "/" keeps /database from counting as inside /data.
QString TZip::entryNameFor(const QString& filePath) const {
    const QString path = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    if (!(AddOptions & AddKeepFolders)) return QFileInfo(path).fileName();
    if (!BaseFolder.isEmpty()) {
        const QString base = QDir::cleanPath(QFileInfo(BaseFolder).absoluteFilePath());
        if (path.startsWith(base + u'/')) return path.mid(base.size() + 1);
    }
    QString name = path;
    while (name.startsWith(u'/')) name.remove(0, 1);
    return name;
}

int TZip::Add() {
    // The inputs are copied because clearRun empties the fields on every path, including the early
    // returns.
    const QStringList specs = FileSpecs;
    const auto named = NamedFiles;
    auto clearRun = [this] {
        FileSpecs.clear();
        NamedFiles.clear();
        BaseFolder.clear();
    };
    if (archive_.isEmpty()) {
        dialogs_.showMessage(QStringLiteral(
            "A Zip file must be openned or created before\nAdding, Deleting or Extracting files."));
        clearRun();
        return 0;
    }
    if (specs.isEmpty() && named.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("No files have been selected."));
        clearRun();
        return 0;
    }
    QStringList files;
    QStringList names;
    // Named files come first and keep their given entry names; paths that are not regular files
    // are skipped. Files found through the specs that are already named are not added twice.
    for (const auto& [path, name] : named) {
        if (!QFileInfo(path).isFile()) continue;
        files << path;
        names << name;
    }
    for (const QString& file : expandSpecs()) {
        if (files.contains(file)) continue;
        files << file;
        names << entryNameFor(file);
    }
    clearRun();
    if (files.isEmpty()) return 0;

    int error = 0;
    // An archive holding only the bare end record is written anew.
    QFileInfo existing(archive_);
    // Only the size is checked here, not the content.
    const bool empty = existing.exists() && existing.size() == kEmptyArchive.size();
    // ZIP_TRUNCATE starts the file over. Plain ZIP_CREATE opens an existing archive so that
    // entries are added to it.
    zip_t* za = zip_open(QFile::encodeName(archive_).constData(),
                         empty ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE, &error);
    if (!za) throw ZipException(notAZip(archive_));

    std::unique_ptr<ZipProgress> window;
    ZipProgress* progress = runProgress(window);
    RunState state;
    state.progress = progress;
    int added = 0;
    // libzip writes nothing before zip_close, so a throw inside this loop discards the handle and
    // leaves the file as it was.
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        // Sizes are taken while the files are queued; they give the progress its total.
        state.total += quint64(info.size());
        zip_source_t* source =
            zip_source_file(za, QFile::encodeName(files[i]).constData(), 0, -1);
        if (!source) {
            const QString reason = libzipError(za);
            zip_discard(za);
            throw ZipException(QStringLiteral("Unable to read \"%1\": %2").arg(files[i], reason));
        }
        // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing. The name is
        // stored as UTF-8 and flagged that way.
        const zip_int64_t index = zip_file_add(za, names[i].toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // On success libzip takes ownership of the source, so it is freed here only when the
            // add fails.
            zip_source_free(source);
            const QString reason = libzipError(za);
            zip_discard(za);
            throw ZipException(QStringLiteral("Unable to add \"%1\": %2").arg(files[i], reason));
        }
        zip_file_set_mtime(za, zip_uint64_t(index), info.lastModified().toSecsSinceEpoch(), 0);
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel);
        // Each added entry gets its own AES-256 encryption with the same password. Entries already
        // in the archive are left as they are.
        if (!password_.isEmpty() &&
            zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256,
                                    password_.toUtf8().constData()) != 0) {
            const QString reason = libzipError(za);
            zip_discard(za);
            throw ZipException(QStringLiteral("Unable to encrypt \"%1\": %2").arg(files[i], reason));
        }
        ++added;
    }
    if (progress) {
        // Names are taken for every entry in the archive, old ones included, to match the shares
        // the progress callback assumes.
        const zip_int64_t count = zip_get_num_entries(za, 0);
        for (zip_int64_t i = 0; i < count; ++i)
            state.entryNames << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        // Fine enough that the start of every entry is reported.
        const double precision = std::min(0.01, 0.5 / double(std::max<zip_int64_t>(count, 1)));
        zip_register_progress_callback_with_state(za, precision, progressCallback, nullptr, &state);
        zip_register_cancel_callback_with_state(za, cancelCallback, nullptr, &state);
    }
    if (zip_close(za) != 0) {
        const QString reason = libzipError(za);
        zip_discard(za);
        if (progress) progress->finished();
        // A cancel returns 0 without throwing, even though files were queued.
        if (state.cancelled) return 0;
        throw ZipException(QStringLiteral("Unable to write \"%1\": %2").arg(archive_, reason));
    }
    if (progress) progress->finished();
    // Relisting makes entries_ include the new and replaced entries before the count is returned.
    ListContents();
    return added;
}

// Rejects empty names, absolute names, backslashes, NUL, a drive letter such as "C:x", and any
// ".." part. For example, "a/../b" is refused and "a/..b" is allowed.
bool TZip::isSafeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') ||
        name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[1] == u':') return false;
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String("..")) return false;
    return true;
}

int TZip::Extract() {
    const QStringList specs = FileSpecs;
    FileSpecs.clear();
    // The entries come from the last listing; the archive is not read again to choose them.
    if (entries_.isEmpty()) return 0;
    QString target = ExtractFolder.isEmpty() ? QFileInfo(archive_).absolutePath() : ExtractFolder;
    if (!QFileInfo(target).isDir()) {
        dialogs_.showMessage(
            QStringLiteral("Unable to extract files to:\n\"%1\"\nThis folder does not exist.")
                .arg(target));
        return 0;
    }
    // The canonical path resolves links, so that the containment checks compare real places.
    const QString root = QFileInfo(target).canonicalFilePath();

    // The entries to write and their places, all checked before anything is written.
    struct Job {
        int index;
        QString path;
        bool folder;
    };
    QVector<Job> jobs;
    for (int i = 0; i < entries_.size(); ++i) {
        const TFileInfo& entry = entries_[i];
        const QString bare = entry.fileName.section(u'/', -1);
        // With no specs, every entry is taken. A pattern may match either the full name or the
        // bare file name.
        bool wanted = specs.isEmpty();
        for (QString pattern : specs) {
            pattern.replace(u'\\', u'/');
            if (matchesMask(entry.fileName, pattern) || matchesMask(bare, pattern)) wanted = true;
        }
        if (!wanted) continue;
        // A single refused entry throws before any file is written.
        if (entry.isLink || !isSafeEntryName(entry.fileName))
            throw ZipException(
                QStringLiteral("\"%1\" cannot be extracted: it is a link or names a place "
                               "outside the target folder. Nothing was extracted.")
                    .arg(entry.fileName));
        const bool folder = entry.fileName.endsWith(u'/');
        // Without folder names, folder entries are skipped and every file lands directly in the
        // root under its bare name. Two entries with the same bare name therefore go to the same
        // path.
        if (!(ExtractOptions & ExtractFolderNames)) {
            if (folder) continue;
            jobs.push_back({i, root + u'/' + bare, false});
        } else {
            jobs.push_back({i, QDir::cleanPath(root + u'/' + entry.fileName), folder});
        }
    }

    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive_).constData(), ZIP_RDONLY, &error);
    if (!za) throw ZipException(notAZip(archive_), ZipFault::NotAZip);
    if (!password_.isEmpty()) zip_set_default_password(za, password_.toUtf8().constData());

    // The deepest folder of the path that exists already must lie inside the target, so a
    // link lying in the target cannot lead an entry elsewhere; what is missing is made anew.
    auto inside = [&root](QString folder) {
        while (!QFileInfo::exists(folder)) folder = QFileInfo(folder).absolutePath();
        // For example, with a root of /t and a folder of /t/a/b where only /t/a exists, /t/a is
        // resolved. If it is a link to /etc, the check fails.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return canonical == root || canonical.startsWith(root + u'/');
    };
    std::unique_ptr<ZipProgress> window;
    ZipProgress* progress = runProgress(window);
    RunState state;
    state.progress = progress;
    for (const Job& job : jobs) state.total += entries_[job.index].uncompressedSize;
    // An entry may unpack to its stated size and no more, and all of them together must fit
    // the free space: a small archive never fills the disk.
    const qint64 space = QStorageInfo(root).bytesAvailable();
    if (space >= 0 && state.total > quint64(space)) {
        zip_discard(za);
        throw ZipException(QStringLiteral("Not enough disk space in \"%1\": the files need %2 "
                                          "bytes, %3 are free. Nothing was extracted.")
                               .arg(root)
                               .arg(state.total)
                               .arg(space),
                           ZipFault::NoSpace);
    }
    // Both helpers release the handle and finish the progress: fail throws, and stop returns the
    // count so far.
    const auto fail = [&](const QString& text, ZipFault fault = ZipFault::Other, const QString& entry = {}) {
        zip_discard(za);
        if (progress) progress->finished();
        throw ZipException(text, fault, entry);
    };
    const auto stop = [&](int count) {
        zip_discard(za);
        if (progress) progress->finished();
        return count;
    };
    quint64 done = 0;
    int extracted = 0;
    // One 64 KiB buffer is reused for every entry.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (const Job& job : jobs) {
        const TFileInfo& entry = entries_[job.index];
        const QString folder = job.folder ? job.path : QFileInfo(job.path).absolutePath();
        // mkpath runs only after the check, so no folder is made outside the root.
        if (!inside(folder) || !QDir().mkpath(folder))
            fail(QStringLiteral("Unable to extract \"%1\" inside the target folder.").arg(entry.fileName));
        if (job.folder) continue;
        // Refuses to write through a link placed where the file would go.
        if (QFileInfo(job.path).isSymLink())
            fail(QStringLiteral("Unable to extract \"%1\": a link lies in its place.").arg(entry.fileName));
        // An existing file is skipped with ExtractKeepExisting, asked about with
        // ExtractAskOverwrite, and otherwise overwritten.
        if (QFileInfo::exists(job.path)) {
            if (ExtractOptions & ExtractKeepExisting) continue;
            if (ExtractOptions & ExtractAskOverwrite) {
                const Answer a = [&] {
                    const ProgressHidden hidden(progress);
                    return askOverwrite(job.path, entry.modified);
                }();
                if (a == Answer::Stop) return stop(extracted);
                if (a == Answer::No) continue;
            }
        }
        if (progress) progress->fileStarted(entry.fileName);
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(job.index), 0);
        // A missing or wrong password is asked for again until it opens the entry.
        while (!zf) {
            const int code = zip_error_code_zip(zip_get_error(za));
            const QString reason = libzipError(za);
            if (code != ZIP_ER_WRONGPASSWD && code != ZIP_ER_NOPASSWD)
                fail(QStringLiteral("Unable to read \"%1\": %2").arg(entry.fileName, reason));
            // Without a prompt, a missing or wrong password ends the run with an exception.
            if (!passwordPrompt())
                fail(QStringLiteral("Password is invalid for \"%1\".").arg(entry.fileName));
            const std::optional<QString> answer = [&] {
                const ProgressHidden hidden(progress);
                return passwordPrompt()(
                    code == ZIP_ER_NOPASSWD
                        ? QStringLiteral("A new password is required for \"%1\"").arg(entry.fileName)
                        : QStringLiteral("Password is invalid, please retry ..."));
            }();
            if (!answer || answer->isEmpty()) break;
            zip_error_clear(za);
            const QByteArray typed = answer->toUtf8();
            zf = zip_fopen_index_encrypted(za, zip_uint64_t(job.index), 0, typed.constData());
            // The password that opened an entry opens the others too.
            if (zf) zip_set_default_password(za, typed.constData());
        }
        if (!zf) {
            const ProgressHidden hidden(progress);
            if (dialogs_.message(DialogType::Confirmation,
                                 QStringLiteral("No password was entered so the file will not be "
                                                "extracted...\nDo you wish to continue extracting "
                                                "other files?"),
                                 DialogButton::Yes | DialogButton::No) != DialogButton::Yes)
                return stop(extracted);
            continue;
        }
        // QSaveFile writes to a temporary file and replaces the target only on commit;
        // cancelWriting leaves any old file untouched.
        QSaveFile out(job.path);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        zip_int64_t n = 0;
        quint64 unpacked = 0;
        while (ok && (n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
            unpacked += quint64(n);
            // Counting the bytes as they come stops a file that claims a small size from filling
            // the disk past the space checked above.
            if (unpacked > entry.uncompressedSize) {
                zip_fclose(zf);
                out.cancelWriting();
                fail(QStringLiteral("\"%1\" unpacks to more than its stated %2 bytes; it was not "
                                    "extracted.")
                         .arg(entry.fileName)
                         .arg(entry.uncompressedSize),
                     ZipFault::DamagedEntry, entry.fileName);
            }
            ok = out.write(buffer.constData(), n) == n;
            done += quint64(n);
            if (progress && !progress->bytesDone(done, state.total)) state.cancelled = true;
            // A cancel ends the read. The partial file is then dropped further down, and the run
            // stops without an error.
            if (state.cancelled) ok = false;
        }
        // The error code and text are read while zf is still open, because zip_fclose frees it.
        const int readError = n < 0 ? zip_error_code_zip(zip_file_get_error(zf)) : ZIP_ER_OK;
        const QString reason = QString::fromUtf8(zip_file_strerror(zf));
        zip_fclose(zf);
        if (ok && n < 0) {
            // Only a CRC error with AskOnCrcError turned on is put to the user; any other read
            // error ends the run.
            if (readError != ZIP_ER_CRC || !AskOnCrcError) {
                out.cancelWriting();
                fail(QStringLiteral("\"%1\" may be corrupted (%2).").arg(entry.fileName, reason),
                     ZipFault::DamagedEntry, entry.fileName);
            }
            const DialogButton keep = [&] {
                const ProgressHidden hidden(progress);
                return dialogs_.message(
                    DialogType::Confirmation,
                    QStringLiteral("\"%1\" may be corrupted (CRC error).\nExtract this file anyway? ...")
                        .arg(entry.fileName),
                    DialogButton::Yes | DialogButton::No | DialogButton::Cancel, DialogButton::No);
            }();
            if (keep != DialogButton::Yes) {
                out.cancelWriting();
                // No skips this file, while Cancel or closing the dialog stops the run.
                if (keep == DialogButton::No) continue;
                return stop(extracted);
            }
        }
        if (!ok || !out.commit()) {
            out.cancelWriting();
            if (state.cancelled) return stop(extracted);
            fail(QStringLiteral("Unable to write \"%1\".").arg(job.path));
        }
        // The file is reopened to give it the entry's modification time. A failure here is
        // ignored, and the file still counts as extracted.
        QFile written(job.path);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(entry.modified, QFileDevice::FileModificationTime);
        ++extracted;
    }
    return stop(extracted);
}

TZip::Answer TZip::askOverwrite(const QString& path, const QDateTime& zipped) {
    // The default button follows the ages: Yes when the file on disk is older than the entry, No
    // otherwise.
    const bool older = QFileInfo(path).lastModified() < zipped;
    const QString text =
        older ? QStringLiteral("\"%1\" is older than the zipped file.\nOverwrite this file? ...")
              : QStringLiteral("\"%1\" is the same age or newer than the zipped file.\nDo you "
                               "really want to overwrite this file? ...");
    const DialogButton b = dialogs_.message(DialogType::Confirmation, text.arg(path),
                                            DialogButton::Yes | DialogButton::No | DialogButton::Cancel,
                                            older ? DialogButton::Yes : DialogButton::No);
    // Any button other than Yes or No, such as Cancel or a closed dialog, stops the run.
    return b == DialogButton::Yes ? Answer::Yes : b == DialogButton::No ? Answer::No : Answer::Stop;
}
