#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/DateEdit.h"
#include "shell/definitions/ui/TZaznam_filtry.h"
#include "shell/definitions/ui/TZaznam_sestavy.h"
#include "shell/masterdata/ui/TZaz_psc.h"
#include "shell/masterdata/ui/TZaznam_adresar.h"
#include "shell/masterdata/ui/TZaznam_firmy.h"
#include "shell/masterdata/ui/TZaznam_stred.h"
#include "shell/masterdata/ui/TZaznam_texty.h"
#include "shell/masterdata/ui/Tzaznam_uzivatel.h"

namespace {

// Every record window of the master data and the definitions fits a 1366x768 screen below
// its title bar and a panel.
TEST(RecordWindowSizeTest, EveryRecordWindowFitsA1366x768Screen) {
    const std::pair<const char*, std::function<std::unique_ptr<TZaznam0>()>> windows[] = {
        {"adresar", [] { return std::make_unique<TZaznam_adresar>(); }},
        {"firmy", [] { return std::make_unique<TZaznam_firmy>(); }},
        {"stred", [] { return std::make_unique<TZaznam_stred>(); }},
        {"texty", [] { return std::make_unique<TZaznam_texty>(); }},
        {"uzivatel", [] { return std::make_unique<Tzaznam_uzivatel>(); }},
        {"psc", [] { return std::make_unique<TZaz_psc>(); }},
        {"filtry", [] { return std::make_unique<TZaznam_filtry>(); }},
        {"sestavy", [] { return std::make_unique<TZaznam_sestavy>(); }}};
    for (const auto& [name, make] : windows) {
        std::unique_ptr<TZaznam0> w = make();
        w->show();
        // What the window needs at least; the size it opens at grows with the screen's room.
        const QSize size = w->minimumSizeHint();
        EXPECT_LE(size.height(), 690) << name;
        EXPECT_LE(size.width(), 1366) << name;
        w->hide();
    }
    // The address book's date of the last contact is the program's date edit.
    TZaznam_adresar address;
    EXPECT_NE(address.findChild<DateEdit*>(QStringLiteral("POSL_KONTAKT")), nullptr);
}

}  // namespace
