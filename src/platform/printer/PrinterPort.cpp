/*
 * Sends receipt bytes to a printer port. resolve maps the setting to a device path or a CUPS
 * queue, and write joins the lines with CR LF and passes the bytes to a file write or to one raw
 * CUPS job. Each failure surfaces as std::runtime_error carrying the path and file error, or
 * CUPS's last error text.
 */
#include "platform/printer/PrinterPort.h"

#include <QFile>
#include <QRegularExpression>

#include <cups/cups.h>
#include <stdexcept>

namespace {

QByteArray joined(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines) out += line + "\r\n";
    return out;
}

// Truncate replaces earlier content and Unbuffered skips Qt's buffering; a short write counts as a
// failure.
void writePath(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    file.close();
}

void sendToCups(const QString& queue, const QByteArray& bytes) {
    const QByteArray name = queue.toUtf8();
    // Uses the default CUPS server connection; a job number of 0 means no job was created.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), "V-ORKA", 0, nullptr);
    if (job == 0) throw std::runtime_error(cupsLastErrorString());
    // Raw format passes the bytes to the printer unfiltered; the final 1 marks this as the job's
    // last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, "receipt", CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
            HTTP_STATUS_CONTINUE) {
        // The message is copied before cancelling, since the cancel call may replace CUPS's last
        // error.
        const std::string error = cupsLastErrorString();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw std::runtime_error(error);
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK)
        throw std::runtime_error(cupsLastErrorString());
}

}  // namespace

PrinterPort::Target PrinterPort::resolve(const QString& port) {
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]?):?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = port.trimmed();
    // The number 1..99 is shifted down by one, so "lpt3" becomes /dev/lp2; case and the colon do
    // not matter.
    if (const auto m = lpt.match(trimmed); m.hasMatch())
        return {Kind::Path, QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1)};
    if (trimmed.startsWith(QStringLiteral("cups:"), Qt::CaseInsensitive))
        return {Kind::Cups, trimmed.mid(5)};
    // Anything else, even an empty setting, is used as a path as it stands after trimming.
    return {Kind::Path, trimmed};
}

void PrinterPort::write(const QString& port, const QList<QByteArray>& lines) {
    const Target target = resolve(port);
    const QByteArray bytes = joined(lines);
    if (target.kind == Kind::Cups)
        sendToCups(target.name, bytes);
    else
        writePath(target.name, bytes);
}
