#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/masterdata/ui/TZaznam_firmy.h"

namespace {

QWidget* tab(QWidget* from) {
    QTest::keyClick(from, Qt::Key_Tab);
    return QApplication::focusWidget();
}

// Tab in the firm's record window goes from "Poznámky" into the fields of the page shown,
// through them and from the last back to the first field of the window: typing after a Tab
// always lands in a field.
TEST(RecordWindowTabOrderTest, TabGoesRoundTheFieldsOfThePageShown) {
    TZaznam_firmy w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget* id = w.control(QStringLiteral("ID"));
    QWidget* memo = w.control(QStringLiteral("POZNAMKY"));

    memo->setFocus();
    QWidget* next = tab(memo);
    ASSERT_EQ(next, w.control(QStringLiteral("NAZEV")));
    QTest::keyClicks(next, QStringLiteral("Nova firma"));
    EXPECT_EQ(w.value(QStringLiteral("NAZEV")), QStringLiteral("Nova firma"));

    const char* firstOfPage[] = {"NAZEV", "UCET_CISLO", "UCET_CISLO4", "MINOBDOBI", "TYP_DS"};
    for (int page = 0; page < w.tabs()->count(); ++page) {
        w.tabs()->setCurrentIndex(page);
        const QWidget* shown = w.tabs()->widget(page);
        memo->setFocus();
        QWidget* f = tab(memo);
        EXPECT_EQ(f, w.control(QString::fromLatin1(firstOfPage[page]))) << page;
        int steps = 0;
        for (; f != id && f && steps < 100; ++steps) {
            EXPECT_TRUE(shown->isAncestorOf(f))
                << "page " << page << ": " << f->metaObject()->className() << " "
                << f->objectName().toStdString();
            f = tab(f);
        }
        EXPECT_EQ(f, id) << "page " << page;
        EXPECT_GT(steps, 1) << "page " << page;
        EXPECT_EQ(tab(id), memo);
    }
}

}  // namespace
