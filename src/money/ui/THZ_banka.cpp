/*
 * Bulk-change dialog for bank statement rows. It has seven check boxes, each enabling one input,
 * and change() turns the ticked ones into a BankBook::BulkChange. The three template fields filter
 * typed characters through IdKeyFilter and offer F2 through the pickTemplate callback the caller
 * sets.
 */
#include "money/ui/THZ_banka.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <QValidator>

#include "core/text/Strings.h"

namespace {

// Keys typed into a template field pass the ID key filter (dropped keys give a null char).
class IdValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The input is rewritten in place and the state is always Acceptable, so rejected characters
    // simply vanish instead of blocking the edit.
    State validate(QString& input, int&) const override {
        QString out;
        for (QChar c : input) {
            const QChar k = IdKeyFilter(c);
            if (!k.isNull()) out += k;
        }
        input = out;
        return Acceptable;
    }
};

}  // namespace

THZ_banka::THZ_banka(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THZ_banka"));
    setWindowTitle(QStringLiteral("Hromadné změny \"Bankovní výpis\""));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const char* captions[] = {"Změna Předkontace",  "Změna Předkontace CR", "Změna Předkontace DT",
                              "Změna Zpracování",   "Změna Zaúčtováno 1",   "Změna Zaúčtováno 2",
                              "Změna STRED"};
    auto edit = [this](int width, bool template_) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(width);
        if (template_) {
            e->setValidator(new IdValidator(e));
            // With a widget shortcut, F2 acts only while this field has focus, so each template
            // field fills only itself.
            auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), e, nullptr, nullptr, Qt::WidgetShortcut);
            connect(f2, &QShortcut::activated, this, [this, e] {
                // pickTemplate is read when F2 fires, so callers may set it after construction. An
                // empty pick keeps the current text.
                if (!pickTemplate) return;
                const QString picked = pickTemplate();
                if (!picked.isEmpty()) e->setText(picked);
            });
        }
        return e;
    };
    str1 = edit(10, true);
    str2 = edit(10, true);
    str3 = edit(10, true);
    str4 = edit(60, false);
    zauctovano1 = new QCheckBox(QStringLiteral("zaúčtováno 1"), this);
    zauctovano2 = new QCheckBox(QStringLiteral("zaúčtováno 2"), this);
    STR7 = edit(60, false);
    // This order must match captions and the box indexes that change() reads; index i pairs box[i]
    // with inputs[i].
    QWidget* inputs[] = {str1, str2, str3, str4, zauctovano1, zauctovano2, STR7};
    for (int i = 0; i < 7; ++i) {
        box[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        grid->addWidget(box[i], i, 0);
        grid->addWidget(inputs[i], i, 1);
        // Inputs start disabled because the boxes start unticked; toggled keeps each input in step
        // with its box.
        inputs[i]->setEnabled(false);
        connect(box[i], &QCheckBox::toggled, inputs[i], &QWidget::setEnabled);
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

BankBook::BulkChange THZ_banka::change() const {
    BankBook::BulkChange c;
    // Each unticked box leaves its member of c as BulkChange constructs it.
    if (box[0]->isChecked()) c.predkontace = str1->text();
    if (box[1]->isChecked()) c.predkontaceCr = str2->text();
    if (box[2]->isChecked()) c.predkontaceDt = str3->text();
    if (box[3]->isChecked()) c.zpracovani = str4->text();
    // The value is the inner check box's state, so ticking box[4] with zauctovano1 clear sets
    // zauctovano to false.
    if (box[4]->isChecked()) c.zauctovano = zauctovano1->isChecked();
    if (box[5]->isChecked()) c.zauctovano2 = zauctovano2->isChecked();
    if (box[6]->isChecked()) c.stred = STR7->text();
    return c;
}
