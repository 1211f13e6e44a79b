/*
 * Checks that NumberInput::refuse reports a line edit whose text is no number through the dialog
 * service, names the field by the label the user sees, and leaves the typed text unchanged. The
 * window holds three fields: one in a form row, one beside a label in a nested grid, and one with
 * no label at all, so each way of finding a field's name is exercised.
 */
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/ui/NumberInput.h"
#include "support/RecordingDialogService.h"

namespace {

// A field is named by the label the user sees beside it, whichever way the window lays it out.
TEST(NumberInputTest, AFieldThatHoldsNoNumberIsNamedAndKeepsItsText) {
    RecordingDialogService dialogs;
    QDialog window;
    auto* form = new QFormLayout(&window);
    auto* amount = new QLineEdit(&window);
    // The ampersand only marks a mnemonic; the expected name "Částka" shows it is dropped from the
    // field's name.
    form->addRow(QStringLiteral("Čá&stka:"), amount);
    auto* grid = new QGridLayout;
    form->addRow(grid);
    auto* price = new QLineEdit(&window);
    grid->addWidget(new QLabel(QStringLiteral("Cena"), &window), 0, 0);
    grid->addWidget(price, 0, 1);
    auto* quantity = new QLineEdit(&window);
    quantity->setObjectName(QStringLiteral("KS"));
    // No label sits beside this field, so its object name "KS" is what the message must use.
    grid->addWidget(quantity, 1, 0);

    // Each case gives the text to type and the exact message expected; a null message means refuse
    // accepts the text and shows nothing.
    const struct {
        QLineEdit* edit;
        const char* text;
        const char* said;  // nothing: taken
    } cases[] = {
        {amount, "2x0", "\"2x0\" v poli \"Částka\" není platné číslo."},
        {price, "15o0", "\"15o0\" v poli \"Cena\" není platné číslo."},
        {quantity, "2 ks", "\"2 ks\" v poli \"KS\" není platné číslo."},
        {amount, "1.2,3", "\"1.2,3\" v poli \"Částka\" není platné číslo."},  // a misplaced grouping dot
        {amount, "1 234,50", nullptr},
        {amount, "1.000,50", nullptr},
        {price, "", nullptr},
    };
    for (const auto& c : cases) {
        // Clearing first keeps texts() to what this one case showed.
        dialogs.clear();
        c.edit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(NumberInput::refuse(c.edit, dialogs), c.said != nullptr) << c.text;
        EXPECT_EQ(dialogs.texts(), c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList())
            << c.text;
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.text));
    }
}

}  // namespace
