/*
 * Drives the TTestBatchMove window end to end. A button click queued on the event loop aborts a
 * copy in progress; every later Prenos2 in that run copies nothing, the dialog service records the
 * incomplete message once, and the close button is enabled. After a fresh begin(), the same copy
 * moves all twenty partners. saveReport then writes a report that names the table's counts and
 * ends with the done text.
 */
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/transfer/ui/TTestBatchMove.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

namespace {

// Counts the TST partners in the given database; the copies are checked by row count only.
int partners(db::Database& database) {
    db::Transaction read(database, db::TxKind::Report);
    db::Query q(database, read);
    q.setSql("SELECT COUNT(*) FROM ADRESAR WHERE STRED = 'TST'");
    q.execute();
    q.next();
    return int(q.value(0).toInt());
}

}  // namespace

TEST(TTestBatchMoveTest, StoppingDuringACopyTakesItBackAndEveryLaterCopyCopiesNothing) {
    TestDatabases sourceFolder, targetFolder;
    // Twenty source partners, P0 to P19, with only ID and STRED filled.
    for (int i = 0; i < 20; ++i)
        TestDatabases::exec(sourceFolder.firm(),
                            {QStringLiteral("INSERT INTO ADRESAR (ID, STRED) VALUES ('P%1', 'TST')").arg(i)});
    RecordingDialogService dialogs;
    TTestBatchMove window(targetFolder.firm(), dialogs);
    window.begin();
    const QString sql = QStringLiteral("SELECT * FROM ADRESAR WHERE STRED = 'TST'");

    // The user presses "Přerušit všechny importy !!" while the first table is copied.
    QTimer::singleShot(0, window.findChild<QPushButton*>(QStringLiteral("Button2")), &QPushButton::click);
    const BatchMove::Result first =
        window.Prenos2(sourceFolder.firmParams(), sql, {}, QStringLiteral("ID;STRED"), {}, 2,
                       QStringLiteral("ADRESAR"));
    EXPECT_TRUE(first.aborted);
    // Exactly one dialog is shown, and it carries the incomplete text.
    EXPECT_EQ(dialogs.texts(), QStringList{BatchMove::incompleteText()});
    const BatchMove::Result second =
        window.Prenos2(sourceFolder.firmParams(), sql, {}, QStringLiteral("ID;STRED"), {}, 2,
                       QStringLiteral("ADRESAR"));
    EXPECT_TRUE(second.aborted);
    // The first copy was taken back and the second copied nothing, leaving zero partners.
    EXPECT_EQ(partners(targetFolder.firm()), 0);
    EXPECT_TRUE(window.memo()->toPlainText().contains(BatchMove::incompleteText()));
    EXPECT_TRUE(window.closeButton()->isEnabled());

    // A new run copies, and its report names the table's counts.
    window.begin();
    const BatchMove::Result third =
        window.Prenos2(sourceFolder.firmParams(), sql, {}, QStringLiteral("ID;STRED"), {}, 2,
                       QStringLiteral("ADRESAR"));
    EXPECT_TRUE(third.ok);
    EXPECT_EQ(third.added, 20);
    EXPECT_EQ(partners(targetFolder.firm()), 20);
    const QString report = targetFolder.dumpDir() + QStringLiteral("/prenos.txt");
    // The report goes into the target folder's dump directory; the endsWith check shows that its
    // lines end with CRLF.
    ASSERT_TRUE(window.mover().saveReport(report, QStringLiteral("Přenos")));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("ADRESAR OK: přidáno 20")));
    EXPECT_TRUE(text.endsWith(BatchMove::doneText() + QStringLiteral("\r\n")));
}
