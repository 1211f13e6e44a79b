#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "shell/help/ui/HelpWindows.h"
#include "shell/help/ui/TDAbout.h"
#include "shell/help/ui/TDNavodOtaznicek.h"
#include "shell/help/ui/TDVyberManualuPDF.h"
#include "shell/help/ui/TFNovaVerze.h"
#include "support/FakePath.h"
#include "support/SupervisorWindow.h"

TEST(HelpWindowsTest, TheHelpMenuOpensItsWindowsAndTheVersionCheckSaysWhenTheServerIsDown) {
    SupervisorWindow w;
    HelpWindows::Register(*w.window);
    ASSERT_TRUE(w.login());
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Internet]\nVerzeURL=https://127.0.0.1:1/v-orka/download/verze_VORKA_2011.now\n"
              "WWW=https://www.example.cz\n");
    ini.close();

    w.trigger("mnu_oprogramu");
    auto* about = w.window->findChild<TDAbout*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("2026.01a  (12.12.2025) "));
    EXPECT_TRUE(about->licenceButton()->isHidden());
    about->close();

    QDir().mkpath(w.dbs.folder() + QStringLiteral("/Manuály PDF"));
    QFile pdf(w.dbs.folder() + QStringLiteral("/Manuály PDF/Základ.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    FakePath path;
    path.add(QStringLiteral("xdg-open"));
    w.trigger("menu_manualyPDF");
    auto* manuals = w.window->findChild<TDVyberManualuPDF*>();
    ASSERT_NE(manuals, nullptr);
    ASSERT_EQ(manuals->list()->count(), 1);
    manuals->openItem(0);
    EXPECT_EQ(path.output(QStringLiteral("xdg-open")),
              QDir(w.dbs.folder()).absoluteFilePath(QStringLiteral("Manuály PDF/Základ.pdf")) + u'\n');
    manuals->close();

    w.trigger("mnu_rychlanapoveda");
    EXPECT_NE(w.window->findChild<TDNavodOtaznicek*>(), nullptr);

    w.trigger("mnu_novaverze");
    auto* check = w.window->findChild<TFNovaVerze*>();
    ASSERT_NE(check, nullptr);
    ASSERT_TRUE(check->waitForCheck(30000));
    // Nothing listens on the address's port: the server is down, the computer is online.
    EXPECT_TRUE(check->resultEdit()->text().startsWith(
        QStringLiteral("Server s informacemi o nových verzích není dostupný")));
    EXPECT_TRUE(check->resultEdit()->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(check->centreButton()->isEnabled());
    EXPECT_FALSE(check->upgradeButton()->isEnabled());
}

// Closing the version check while its download still waits for the server does not wait
// for it: the window goes and the check ends on its own.
TEST(HelpWindowsTest, ClosingTheVersionCheckDoesNotWaitForTheNetwork) {
    SupervisorWindow w;
    HelpWindows::Register(*w.window);
    ASSERT_TRUE(w.login());
    // A server that takes the connection and never answers.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 1), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    QFile ini(w.dbs.folder() + QStringLiteral("/VORKA.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Internet]\nVerzeURL=https://127.0.0.1:%1/verze_VORKA_2011.now\n")
                  .arg(ntohs(address.sin_port))
                  .toUtf8());
    ini.close();
    w.trigger("mnu_novaverze");
    QPointer<TFNovaVerze> check = w.window->findChild<TFNovaVerze*>();
    ASSERT_FALSE(check.isNull());
    pollfd waiting{silent, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 20000), 1);
    const int peer = accept(silent, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // Until the file is read, the version and date on the net are not known.
    EXPECT_EQ(check->netVersionEdit()->text(), QStringLiteral("???"));
    EXPECT_EQ(check->netDateEdit()->text(), QStringLiteral("???"));
    delete check.data();
    EXPECT_TRUE(check.isNull());
    // The check's connection is still open (what it sent is there, no end of it): closing
    // did not wait for the download to end.
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(peer, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
    }
    EXPECT_EQ(got, -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    close(peer);
    close(silent);
}
