#include <QApplication>
#include <QLocale>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "app/Program.h"
#include "core/catalogue/TZamek.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "core/startup/TDM1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "shell/users/Tobj_user.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/list/ui/TZaznam0.h"

// Runs the program on a prepared program folder, logs in as the supervisor and then, as a
// module would, either edits the address SIG1 in a record window holding its edit lock
// ("record"), or runs a long operation that stops when its progress window is told to
// ("progress") or never stops ("stubborn"), or lists the windows made at start ("dialogs").
// It prints READY when the state stands, and waits for the test to end it.
//
// Usage: signal_child PROGRAM_FOLDER MODE

namespace {

void ready() {
    std::printf("READY\n");
    std::fflush(stdout);
}

void editAddress(TFmain& w) {
    db::Database& firm = DM1->Database_firma;
    db::Transaction tx(firm, db::TxKind::Edit);
    db::Dataset rows(firm, tx);
    rows.setUpdateSql(db::UpdateSql::forTable(firm, QStringLiteral("ADRESAR"),
                                              {QStringLiteral("ID"), QStringLiteral("STRED")}));
    rows.setSelectSql(QStringLiteral("select * from ADRESAR where ID = 'SIG1'"));
    rows.open();
    rows.edit();
    rows.setField(QStringLiteral("NAZEV"), db::Value(QStringLiteral("Neuloženo")));
    const QString lock =
        TZamek::documentId(QStringLiteral("001"), QStringLiteral("ADR"), QStringLiteral("SIG1"));
    if (!w.zamek()->TakeLock(lock, w.user()->Jmeno, 30)) return;
    TZaznam0 record(&w);
    record.setLocks(w.zamek());
    record.Klic_zamku = lock;
    QTimer::singleShot(0, &record, ready);
    record.editRow(rows);
    // The opener commits after its window, so an edit stored by the window would stay.
    tx.commit();
}

void longOperation(TFmain& w, bool honoursStop) {
    TTeplomer progress(&w);
    progress.start();
    ready();
    while (!(honoursStop && progress.aborted())) {
        w.ZobrazStatus(QStringLiteral("Pracuji"));
        QThread::msleep(5);
    }
    progress.finish();
}

// A text preview stays open beside the main window, as after a run's protocol.
void showViewer() {
    TRTF_tisk::present({QStringLiteral("Protokol")});
    ready();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    if (argc < 3) return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString mode = QString::fromLatin1(argv[2]);
    return runProgram(folder, [mode](TFmain& w) {
        w.setLoginOnShow(false);
        if (mode == QLatin1String("dialogs")) {
            for (const QWidget* window : QApplication::topLevelWidgets())
                std::printf("WINDOW %s\n", window->metaObject()->className());
            ready();
            return;
        }
        w.user()->setLoginPrompt([](const QStringList&) {
            return std::optional<Tobj_user::Credentials>({QStringLiteral("Supervisor"), QString()});
        });
        QTimer::singleShot(0, &w, [&w, mode] {
            if (!w.mnu_prihlaseniClick()) return;
            if (mode == QLatin1String("record"))
                editAddress(w);
            else if (mode == QLatin1String("viewer"))
                showViewer();
            else
                longOperation(w, mode == QLatin1String("progress"));
        });
    });
}
