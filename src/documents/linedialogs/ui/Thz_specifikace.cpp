/*
 * Lays out four rows, each a tick box and an input, for the unit, the job, the cost account and
 * the revenue account, plus OK and Storno. Row index i is shared by Z, str, the targets in
 * changes() and the LineFieldPicks::Field that F2 picks for that input, so these four orders must
 * stay alike. changes() turns the ticked rows into a LineBulkChange with the trimmed texts.
 */
#include "documents/linedialogs/ui/Thz_specifikace.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/Strings.h"
#include "documents/linedialogs/ui/LineFieldPicks.h"

Thz_specifikace::Thz_specifikace(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("hz_specifikace"));
    setWindowTitle(QStringLiteral("Hromadné změny ve specifikaci"));
    auto* grid = new QGridLayout(this);
    const QString captions[] = {QStringLiteral("MJ"), QStringLiteral("Zakázka"),
                                QStringLiteral("Účet náklady"), QStringLiteral("Účet výnosy")};
    for (int i = 0; i < 4; ++i) {
        Z[i] = new QCheckBox(captions[i], this);
        Z[i]->setObjectName(QStringLiteral("Z%1").arg(i + 1));
        str[i] = new QLineEdit(this);
        str[i]->setObjectName(QStringLiteral("str%1").arg(i + 1));
        str[i]->installEventFilter(this);
        QLineEdit* edit = str[i];
        // The box drives only the enabled state of its own input, and toggled fires only when the
        // box changes.
        connect(Z[i], &QCheckBox::toggled, edit, &QWidget::setEnabled);
        grid->addWidget(Z[i], i, 0);
        grid->addWidget(str[i], i, 1);
    }
    // The other three inputs start enabled and follow their boxes only after the first toggle.
    str[0]->setEnabled(false);
    // A job ID takes only the characters of identifiers.
    connect(str[1], &QLineEdit::textEdited, this, [this](const QString& t) {
        // Each character goes through IdKeyFilter: a null result drops it, and any other result
        // takes its place.
        QString filtered;
        for (QChar c : t)
            if (const QChar f = IdKeyFilter(c); !f.isNull()) filtered += f;
        // The text is set back only when filtering changed it.
        if (filtered != t) str[1]->setText(filtered);
    });
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 4, 0, 1, 2);
}

LineBulkChange Thz_specifikace::changes() const {
    LineBulkChange c;
    std::optional<QString>* targets[] = {&c.mj, &c.zakazka, &c.ucetNaklady, &c.ucetVynosy};
    for (int i = 0; i < 4; ++i)
        if (Z[i]->isChecked()) *targets[i] = str[i]->text().trimmed();
    return c;
}

bool Thz_specifikace::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 4; ++i) {
        // Only key presses in one of the four inputs are handled here.
        if (watched != str[i] || event->type() != QEvent::KeyPress) continue;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2) {
            // The row index converts straight to the field: 0 is the unit, 1 the job, 2 the cost
            // account and 3 the revenue account.
            const QString picked = LineFieldPicks::pick(LineFieldPicks::Field(i));
            if (!picked.isEmpty()) str[i]->setText(picked);
            // F2 is consumed whether or not anything was picked, and an empty pick keeps the typed
            // text.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
