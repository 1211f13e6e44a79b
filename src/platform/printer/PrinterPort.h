#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The port of a character (receipt) printer as the settings name it:
//   "LPTn:"       the parallel port n, /dev/lp(n-1)
//   "cups:QUEUE"  one raw job on a CUPS queue
//   anything else a device or file path (/dev/usb/lp0, a file), opened and overwritten.
class PrinterPort {
public:
    enum class Kind { Path, Cups };
    struct Target {
        Kind kind = Kind::Path;
        QString name;  // the path, or the queue name
    };

    // What a port setting addresses; "LPT1:" becomes /dev/lp0.
    static Target resolve(const QString& port);
    // Writes the lines, each followed by CR LF, as one job. Throws std::runtime_error
    // with the system's message when the port cannot be opened or written.
    static void write(const QString& port, const QList<QByteArray>& lines);
};
