#include <gtest/gtest.h>

#include "books_single/SingleEntryMenu.h"
#include "books_single/ui/SingleEntryWindows.h"
#include "support/ModuleWindowsTest.h"

namespace {

class NoWindows : public SingleEntryMenu::Ui {
public:
    TwoBarProgress* progress() override { return nullptr; }
    void showLines(const QStringList& lines) override { shown << lines; }
    QStringList shown;
};

class SingleEntryModuleTest : public ModuleWindowsTest {};

TEST_F(SingleEntryModuleTest, TheJournalOpensFromTheMenuReadOnlyUntilItsWindowComes) {
    RegisterSingleEntryWindows(*opener_);
    NoWindows ui;
    SingleEntryMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_u1_denik"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("JDENIK"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(editable(*w));
    for (const QString& other : {QStringLiteral("JPOHYBY"), QStringLiteral("JKONTO"), QStringLiteral("ArchivJU")})
        EXPECT_FALSE(editable(*opener_->open(other))) << other.toStdString();
}

}  // namespace
