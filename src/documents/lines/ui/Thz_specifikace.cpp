/*
 * A dialog of four rows, each a check box and a line edit for one line column; ticking a box
 * enables its edit. change() gathers the ticked rows into a SpecifikaceDokladu::BulkChange. Row i
 * ties captions[i], Z[i], str[i] and targets[i] together, so the order must match in the
 * constructor and in change().
 */
#include "documents/lines/ui/Thz_specifikace.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>

#include "core/text/Strings.h"

Thz_specifikace::Thz_specifikace(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hz_specifikace"));
    setWindowTitle(QStringLiteral("Hromadné změny"));
    auto* grid = new QGridLayout(this);
    const QString captions[] = {QStringLiteral("MJ"), QStringLiteral("Zakázka"),
                                QStringLiteral("Účet náklady"), QStringLiteral("Účet výnosy")};
    for (int i = 0; i < 4; ++i) {
        Z[i] = new QCheckBox(captions[i]);
        str[i] = new QLineEdit;
        str[i]->setEnabled(false);
        grid->addWidget(Z[i], i, 0);
        grid->addWidget(str[i], i, 1);
        connect(Z[i], &QCheckBox::toggled, str[i], &QLineEdit::setEnabled);
    }
    // Only the Zakázka edit is filtered. On each user edit, a character for which IdKeyFilter
    // returns a null QChar is dropped, and every other character is replaced by IdKeyFilter's
    // result. setText does not emit textEdited, so the handler does not run itself again.
    connect(str[1], &QLineEdit::textEdited, this, [this](const QString& text) {
        QString filtered;
        for (QChar c : text)
            if (const QChar f = IdKeyFilter(c); !f.isNull()) filtered += f;
        if (filtered != text) str[1]->setText(filtered);
    });
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);
}

std::optional<SpecifikaceDokladu::BulkChange> Thz_specifikace::change() const {
    SpecifikaceDokladu::BulkChange c;
    std::optional<QString>* targets[] = {&c.mj, &c.zakazka, &c.ucetNaklady, &c.ucetVynosy};
    bool any = false;
    for (int i = 0; i < 4; ++i)
        if (Z[i]->isChecked()) {
            *targets[i] = str[i]->text().trimmed();
            any = true;
        }
    return any ? std::optional(c) : std::nullopt;
}
