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

TEST_F(SingleEntryModuleTest, TheJournalAndItsCodeTablesOpenFromTheMenuInTheirOwnWindows) {
    RegisterSingleEntryWindows(*opener_);
    NoWindows ui;
    SingleEntryMenu menu([this] { return menuEnv(); }, ui, dialogs_);
    menu.registerHandlers(dispatcher_);

    EXPECT_EQ(run("mnu_u1_denik"), MenuDispatcher::Outcome::Ran);
    TDataPohled0* w = opener_->window(QStringLiteral("JDENIK"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(editable(*w));
    EXPECT_EQ(w->objectName(), u"Tdp_jdenik2");
    const std::pair<const char*, const char*> others[] = {
        {"JPOHYBY", "Tdp_jpohyby2"}, {"JKONTO", "Tdp_jkonto2"}, {"ArchivJU", "Tdp_archiv_uhrad2"}};
    for (const auto& [view, window] : others) {
        TDataPohled0* o = opener_->open(QString::fromLatin1(view));
        EXPECT_TRUE(editable(*o)) << view;
        EXPECT_EQ(o->objectName(), QString::fromLatin1(window));
    }
}

}  // namespace
