/*
 * Checks PrinterPort: resolve maps a port setting to a target kind and a name, and write sends
 * lines to a path, replacing what was there, and throws std::runtime_error when the path cannot be
 * opened.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/printer/PrinterPort.h"

TEST(PrinterPort, ResolvesPortSettings) {
    struct Case {
        const char* port;
        PrinterPort::Kind kind;
        const char* name;
    };
    // LPTn maps to /dev/lp(n-1) in any case, with or without a colon; a "cups:" prefix gives the
    // Cups kind with the rest as its name; any other text is taken as a path.
    const Case cases[] = {
        {"LPT1:", PrinterPort::Kind::Path, "/dev/lp0"},
        {"lpt2:", PrinterPort::Kind::Path, "/dev/lp1"},
        {"LPT3", PrinterPort::Kind::Path, "/dev/lp2"},
        {"/dev/usb/lp0", PrinterPort::Kind::Path, "/dev/usb/lp0"},
        {"/tmp/receipt.txt", PrinterPort::Kind::Path, "/tmp/receipt.txt"},
        {"cups:Pokladna", PrinterPort::Kind::Cups, "Pokladna"},
    };
    for (const Case& c : cases) {
        const auto target = PrinterPort::resolve(QString::fromUtf8(c.port));
        EXPECT_EQ(target.kind, c.kind) << c.port;
        EXPECT_EQ(target.name, QString::fromUtf8(c.name)) << c.port;
    }
}

TEST(PrinterPort, WritesLinesWithCrLfAndReplacesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("port.txt"));
    // The second write must replace this one: only "A" and "B", each ending in CR LF, may remain,
    // with no trace of the longer first write or its empty last line.
    PrinterPort::write(path, {"first line", "druh\xe1", ""});
    PrinterPort::write(path, {"A", "B"});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("A\r\nB\r\n"));
}

TEST(PrinterPort, APortThatCannotBeOpenedThrows) {
    QTemporaryDir dir;
    // The folders above the port do not exist, so the port cannot be opened.
    EXPECT_THROW(PrinterPort::write(dir.filePath(QStringLiteral("no/such/folder/port")), {"x"}),
                 std::runtime_error);
}
