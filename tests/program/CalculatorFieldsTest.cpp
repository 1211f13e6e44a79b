/*
 * Checks that the price and amount fields of several program windows (price list card, cash and
 * bank records, journal record, document line) attach the calculator popup. For each field the
 * test shows its window, makes the field editable, sets a value and presses F2. It then finds the
 * popup through Calculator::of and checks that it is visible, copies the field's text and sits
 * under the field. Esc must hide the popup and leave the field unchanged. The firm, transaction
 * and dialog service come from ModuleWindowsTest.
 */
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "books_double/ui/Tzaz_denik.h"
#include "core/login/SazbyDPH.h"
#include "documents/lines/ui/TFPolozkaSpecifikace.h"
#include "money/ui/Tzaz_banka.h"
#include "money/ui/Tzaz_pokladna.h"
#include "platform/ui/Calculator.h"
#include "stock/ui/TZaznam_cenik.h"
#include "support/ModuleWindowsTest.h"

namespace {

class CalculatorFieldsTest : public ModuleWindowsTest {};

// Each price and amount field that works with the calculator opens it on F2, under the field,
// and Esc closes it leaving the field's text as it was.
TEST_F(CalculatorFieldsTest, F2OpensTheCalculatorInEveryPriceAndAmountField) {
    // Only the cash record needs this environment; the card and journal take their context from
    // the fixture's env() and firm().
    CashDocumentRules::Env cashEnv;
    cashEnv.firm = &firm();
    cashEnv.tx = tx_.get();
    cashEnv.dialogs = &dialogs_;
    cashEnv.stred = QStringLiteral("001");
    TZaznam_cenik card(env());
    Tzaz_pokladna cash(cashEnv);
    Tzaz_banka bank;
    Tzaz_denik journal(firm());
    ModuleOpening::LineParams params;
    LineEditorLogic::Settings settings;
    // The line editor gets the current VAT rate list, the one set up by the login code.
    settings.rateList = Akt_sazby_s;
    TFPolozkaSpecifikace line(params, settings);

    const struct {
        QWidget* window;
        QLineEdit* field;
        const char* name;
    } cases[] = {
        {&line, line.zakl_cena, "Cena"},
        {&line, line.edit2, "Jednotková cena s DPH"},
        {&card, card.edit(QStringLiteral("PC_A")), "PC_A"},
        {&card, card.edit(QStringLiteral("PC_B")), "PC_B"},
        {&card, card.edit(QStringLiteral("PC_C")), "PC_C"},
        {&card, card.edit(QStringLiteral("PC_D")), "PC_D"},
        {&card, card.edit(QStringLiteral("PC_E_SDPH")), "PC_E_SDPH"},
        {&card, card.edit(QStringLiteral("PC_F_SDPH")), "PC_F_SDPH"},
        {&card, card.edit(QStringLiteral("PC_G_SDPH")), "PC_G_SDPH"},
        {&card, card.edit(QStringLiteral("PC_H_SDPH")), "PC_H_SDPH"},
        {&card, card.edit(QStringLiteral("AP_KC")), "AP_KC"},
        {&cash, cash.edit(QStringLiteral("CASTKA")), "cash CASTKA"},
        {&bank, bank.edit(QStringLiteral("CASTKA")), "bank CASTKA"},
        {&journal, journal.edit(QStringLiteral("CASTKA")), "journal CASTKA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null field means the window does not expose that field under the expected name.
        ASSERT_NE(c.field, nullptr);
        c.window->show();
        // The field is forced editable and enabled, so F2 cannot be ignored because of the
        // window's own state.
        c.field->setReadOnly(false);
        c.field->setEnabled(true);
        // A decimal comma is used; the display must show the text exactly as the field holds it.
        c.field->setText(QStringLiteral("12,5"));
        QTest::keyClick(c.field, Qt::Key_F2);
        Calculator* calculator = Calculator::of(c.field);
        ASSERT_NE(calculator, nullptr);
        EXPECT_TRUE(calculator->isVisible());
        EXPECT_EQ(calculator->display()->text(), u"12,5");
        // Under the field (give or take the frame the platform draws around the popup).
        const QPoint under = c.field->mapToGlobal(QPoint(0, c.field->height()));
        // A tolerance of 8 pixels in Manhattan distance allows for the frame around the popup.
        EXPECT_LE((calculator->pos() - under).manhattanLength(), 8);
        QTest::keyClick(calculator->display(), Qt::Key_Escape);
        EXPECT_FALSE(calculator->isVisible());
        // Esc closes the popup without writing its display back into the field.
        EXPECT_EQ(c.field->text(), u"12,5");
        // Hiding the window keeps it from covering the next case's window.
        c.window->hide();
    }
}

}  // namespace
