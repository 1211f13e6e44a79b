/*
 * Reads .xls workbooks through FreeXL in a forked child and rebuilds the cells in the parent. The
 * child opens the file and writes a sheet count. For each sheet it then writes a length-prefixed
 * name, the row and column counts, and for every cell a kind byte with its value. It exits with 0
 * only if every write succeeded. The parent collects the whole stream under a time and size limit
 * and reaps the child. Only then does it decode the stream with Cells, throwing std::runtime_error
 * on a short stream, a bad exit or a child ended by a signal.
 */
#include "platform/xls/XlsReader.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// FreeXL (1.0.6) overruns its own stack buffers on some damaged workbooks (found by
// fuzz/fuzz_workbook): reading one in this process could end the program. The workbook is
// read in a child process instead, which sends the typed cells through a pipe; a child that
// crashes, hangs or fails only refuses the file.
namespace {

// The limit, in milliseconds, on the parent's total wait for the child's output, counted across
// all reads.
constexpr int kTimeoutMs = 60000;
// The cells of the sheets sent through the pipe, at most.
constexpr qsizetype kMaxCellBytes = qsizetype(256) * 1024 * 1024;

// The tag byte before each cell in the pipe; Empty carries no value after it.
enum CellKind : char { Empty = 0, Integer = 1, Double = 2, Text = 3 };

// --- the child: only FreeXL, the pipe and _exit -----------------------------------------

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        // A write interrupted by a signal is retried; an error or a zero-byte write fails the
        // stream.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

template <typename T>
bool put(int fd, T value) {
    return writeAll(fd, &value, sizeof value);
}

// A text goes as a native-order quint32 byte count and the bytes, with no terminator. A null
// pointer is sent as an empty text.
bool putText(int fd, const char* text) {
    if (!text) text = "";
    const quint32 size = quint32(std::strlen(text));
    return put(fd, size) && writeAll(fd, text, size);
}

bool writeSheet(const void* handle, unsigned short index, int fd) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    // A sheet that cannot be selected or measured is sent as 0 x 0, so the stream stays in step.
    if (freexl_select_active_worksheet(handle, index) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        rows = columns = 0;
    bool ok = put(fd, quint32(rows)) && put(fd, quint16(columns));
    for (unsigned int r = 0; ok && r < rows; ++r) {
        for (unsigned short c = 0; ok && c < columns; ++c) {
            FreeXL_CellValue cell;
            // An unreadable cell is still written, as Empty, because the parent reads exactly rows
            // x columns tags.
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                ok = put(fd, char(Empty));
                continue;
            }
            switch (cell.type) {
                case FREEXL_CELL_INT:
                    ok = put(fd, char(Integer)) && put(fd, qint64(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    ok = put(fd, char(Double)) && put(fd, cell.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // Dates and times are passed on as FreeXL's text for them.
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    ok = put(fd, char(Text)) && putText(fd, cell.value.text_value);
                    break;
                default:
                    ok = put(fd, char(Empty));
            }
        }
    }
    return ok;
}

// Writes the sheet count, then each sheet's name and cells: only the first sheet, or all.
[[noreturn]] void readInChild(const char* path, bool allSheets, int fd) {
    const void* handle = nullptr;
    // The exit codes are 2 when FreeXL cannot open the file, 3 when a pipe write failed and 0
    // otherwise; the parent accepts only 0. _exit skips the exit handlers and stdio buffers copied
    // from the parent.
    if (freexl_open(path, &handle) != FREEXL_OK) ::_exit(2);
    unsigned int count = 1;
    if (allSheets) {
        count = 0;
        // A failed query leaves count at 0, which sends a workbook with no sheets. The cap keeps
        // each index within the unsigned short that the sheet calls take.
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
        count = std::min(count, 65535u);
    }
    bool ok = put(fd, quint32(count));
    for (unsigned int i = 0; ok && i < count; ++i) {
        const char* name = nullptr;
        // When only the first sheet is read, its name is sent empty.
        if (!allSheets ||
            freexl_get_worksheet_name(handle, (unsigned short)i, &name) != FREEXL_OK)
            name = nullptr;
        ok = putText(fd, name) && writeSheet(handle, (unsigned short)i, fd);
    }
    freexl_close(handle);
    ::_exit(ok ? 0 : 3);
}

// --- the parent ---------------------------------------------------------------------------

[[noreturn]] void refuse(const QString& path) {
    throw std::runtime_error(("Soubor nelze číst jako sešit XLS: " + path).toStdString());
}

// Everything the child writes until it closes the pipe; false when it takes too long or
// sends more than a workbook of the program's size can hold.
bool readAll(int fd, QByteArray& out) {
    QElapsedTimer clock;
    clock.start();
    char buffer[65536];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The time left is recomputed each round, so a slow trickle of data still ends at the
        // overall limit.
        const int left = kTimeoutMs - int(clock.elapsed());
        if (left <= 0) return false;
        const int ready = ::poll(&p, 1, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Zero bytes means end of file: the child has closed its end, and the parent closed its
        // copy before reading.
        if (n == 0) return true;
        // Checked before appending, so the buffer never grows past kMaxCellBytes.
        if (out.size() + n > kMaxCellBytes) return false;
        out.append(buffer, qsizetype(n));
    }
}

// Decodes the child's stream front to back. Each take advances only when enough bytes remain, so a
// truncated stream fails instead of reading past the end. It holds a reference, so the data must
// outlive it.
class Cells {
public:
    explicit Cells(const QByteArray& data) : data_(data) {}
    template <typename T>
    bool take(T& value) {
        if (data_.size() - at_ < qsizetype(sizeof value)) return false;
        std::memcpy(&value, data_.constData() + at_, sizeof value);
        at_ += qsizetype(sizeof value);
        return true;
    }
    bool takeText(quint32 size, QString& text) {
        if (data_.size() - at_ < qsizetype(size)) return false;
        text = QString::fromUtf8(data_.constData() + at_, qsizetype(size));
        at_ += qsizetype(size);
        return true;
    }

private:
    const QByteArray& data_;
    qsizetype at_ = 0;
};

// The workbook's sheets as the child read them (only the first unless `allSheets`).
std::vector<XlsxReader::Sheet> readWorkbook(const QString& path, bool allSheets) {
    const QByteArray file = path.toLocal8Bit();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) refuse(path);
    const pid_t child = ::fork();
    // The child closes the read end and never returns, since readInChild always ends in _exit.
    if (child == 0) {
        ::close(fds[0]);
        readInChild(file.constData(), allSheets, fds[1]);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        refuse(path);
    }
    QByteArray data;
    const bool complete = readAll(fds[0], data);
    ::close(fds[0]);
    // A child still running after a timeout or an oversized stream is killed first, so the waitpid
    // below does not block on it.
    if (!complete) ::kill(child, SIGKILL);
    int status = 0;
    // Retried on EINTR, so the child is reaped even when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that crashed is not WIFEXITED, and one that could not open the file or write exits
    // with 2 or 3; all of these refuse the file.
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) refuse(path);

    Cells cells(data);
    quint32 count = 0;
    if (!cells.take(count)) refuse(path);
    std::vector<XlsxReader::Sheet> sheets;
    for (quint32 i = 0; i < count; ++i) {
        XlsxReader::Sheet sheet;
        quint32 size = 0;
        quint32 rows = 0;
        quint16 columns = 0;
        if (!cells.take(size) || !cells.takeText(size, sheet.name) || !cells.take(rows) ||
            !cells.take(columns))
            refuse(path);
        for (quint32 r = 0; r < rows; ++r) {
            QStringList row;
            for (quint16 c = 0; c < columns; ++c) {
                // An unknown kind byte is treated like Empty: no value is read and the cell is an
                // empty text.
                char kind = Empty;
                if (!cells.take(kind)) refuse(path);
                qint64 integer = 0;
                double number = 0;
                QString text;
                switch (kind) {
                    case Integer:
                        if (!cells.take(integer)) refuse(path);
                        text = QString::number(integer);
                        break;
                    case Double:
                        // Numbers without a needless fraction: 12, 1.5.
                        if (!cells.take(number)) refuse(path);
                        // 'g' with 15 significant digits also turns 0.1 + 0.2 into "0.3" and 1e20
                        // into "1e+20".
                        text = QString::number(number, 'g', 15);
                        break;
                    case Text:
                        if (!cells.take(size) || !cells.takeText(size, text)) refuse(path);
                        break;
                    default:
                        break;
                }
                row << text;
            }
            sheet.rows.push_back(row);
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace

std::vector<QStringList> XlsReader::firstSheet(const QString& path) {
    std::vector<XlsxReader::Sheet> sheets = readWorkbook(path, false);
    // A stream with no sheets gives no rows instead of throwing.
    return sheets.empty() ? std::vector<QStringList>{} : std::move(sheets.front().rows);
}

std::vector<XlsxReader::Sheet> XlsReader::sheets(const QString& path) {
    return readWorkbook(path, true);
}
