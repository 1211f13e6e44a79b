#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/workbooks/TXLS_rq.h"
#include "support/RecordingDialogService.h"

TEST(TXLS_rqTest, ColumnLettersAndNames) {
    RecordingDialogService dialogs;
    TXLS_rq xls(dialogs);
    const struct {
        const char* name;
        int column;
    } cases[] = {{"A", 1}, {"Z", 26}, {"AA", 27}, {"AB", 28}, {"a", 1}, {"ab", 28}, {"", 0}, {"1", 0}};
    for (const auto& c : cases) EXPECT_EQ(xls.ColumnIndex(QString::fromUtf8(c.name)), c.column) << c.name;
    EXPECT_EQ(TXLS_rq::CellName(5, 28), QStringLiteral("AB5"));
    EXPECT_EQ(TXLS_rq::CellName(1, 1), QStringLiteral("A1"));
    EXPECT_TRUE(dialogs.texts().isEmpty());

    xls.Headers[3] = QStringLiteral("NÁZEV");
    EXPECT_EQ(xls.ColumnIndex(QStringLiteral("_název")), 3);
    EXPECT_EQ(xls.ColumnIndex(QStringLiteral("CENA_S_DPH")), 0);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Dané pole se v záhlavím CENA_S_DPH se v souboru XLS nevyskytuje"});

    xls.NewFileName(QStringLiteral("C:\\\\Export\\\\a.xls"));
    EXPECT_EQ(xls.FileName(), QStringLiteral("C:\\Export\\a.xls"));
}

TEST(TXLS_rqTest, CellsWrittenOnTheCurrentRowComeBackFromTheSavedWorkbook) {
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    TXLS_rq xls(dialogs);
    xls.NewXLS(dir.filePath(QStringLiteral("ceník.xls")));
    xls.Headers[1] = QStringLiteral("KOD");
    xls.Headers[2] = QStringLiteral("CENA");
    xls.SetCell(1, QStringLiteral("KOD"));
    xls.SetCell(2, QStringLiteral("CENA"));
    xls.Row = 2;
    xls.SetCellByName(QStringLiteral("_KOD"), QStringLiteral("'00123"));
    xls.SetNumberByName(QStringLiteral("CENA"), *Decimal::parse(u"1234,56"));
    xls.SetNumberFormat(QStringLiteral("0.00"));
    xls.SetCell(3, QStringLiteral("=SUM(A1:A2)"));
    xls.SetDate(4, QDate(2026, 3, 5));
    xls.AddComment(QStringLiteral("a"), QStringLiteral("kód zboží"), 150, 60);
    xls.SetColumnAutoFit(QStringLiteral("A"));
    EXPECT_EQ(xls.AddSheet(QStringLiteral("Druhý")), 2);
    xls.Row = 1;
    xls.SetCell(1, QStringLiteral("jiný list"));
    ASSERT_TRUE(xls.SaveXLSAndQuit()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(xls.FileName(), dir.filePath(QStringLiteral("ceník.xlsx")));
    EXPECT_TRUE(QFile::exists(xls.FileName()));

    TXLS_rq back(dialogs);
    ASSERT_TRUE(back.OpenXLS(xls.FileName()));
    EXPECT_EQ(back.SheetCount(), 2);
    back.LoadHeaders(1);
    EXPECT_EQ(back.FindHeader(QStringLiteral("CENA")), 2);
    back.Row = 2;
    EXPECT_EQ(back.GetCellByLetters(QStringLiteral("a")), QStringLiteral("00123"));
    EXPECT_EQ(back.GetCellByIndex(2), QStringLiteral("1234.56"));
    EXPECT_EQ(back.GetCellByLetters(QStringLiteral("C")), QStringLiteral("=SUM(A1:A2)"));
    EXPECT_EQ(back.GetCellByIndex(4), QStringLiteral("5.3.2026"));
    EXPECT_EQ(back.LastRow(), 2);
    back.SelectList(1, 2);
    back.Row = 1;
    EXPECT_EQ(back.GetCellByIndex(1), QStringLiteral("jiný list"));

    dialogs.clear();
    back.SelectList(1, 3);
    back.SelectList(2, 1);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"OLE error - požadovaný list 3 není v sešitu číslo 1 přítomen.",
                           "TXLS_rq.SelectList CHYBA číslo listu rozdílné od 1 !"}));

    // A template's values go into the copy, which is saved at once and then written on.
    TXLS_rq copy(dialogs);
    ASSERT_TRUE(copy.OpenXLS_matrice(xls.FileName(), dir.filePath(QStringLiteral("kopie.xlsx"))));
    copy.Row = 3;
    copy.SetCell(1, QStringLiteral("nový"));
    ASSERT_TRUE(copy.SaveXLS());
    TXLS_rq copied(dialogs);
    ASSERT_TRUE(copied.OpenXLS(dir.filePath(QStringLiteral("kopie.xlsx"))));
    copied.Row = 2;
    EXPECT_EQ(copied.GetCellByIndex(1), QStringLiteral("00123"));
    copied.Row = 3;
    EXPECT_EQ(copied.GetCellByIndex(1), QStringLiteral("nový"));

    dialogs.clear();
    TXLS_rq missing(dialogs);
    EXPECT_FALSE(missing.OpenXLS(dir.filePath(QStringLiteral("není.xlsx"))));
    EXPECT_EQ(dialogs.texts().size(), 1);
}
