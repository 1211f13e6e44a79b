/*
 * Bulk-change dialog for cash documents: a series and a posting template, each input enabled by
 * its check box. change() passes both flags and both trimmed texts whether or not the boxes are
 * ticked, and the flags tell which texts apply. F2 in the template field picks a value through the
 * program's ModuleOpener.
 */
#include "money/ui/THZ_pokladna.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include "core/startup/ProgramState.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/masterdata/ui/DialogButtons.h"

THZ_pokladna::THZ_pokladna(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THZ_pokladna"));
    setWindowTitle(QStringLiteral("Hromadné změny pokladna"));
    auto* form = new QFormLayout(this);
    Rada = new QLineEdit(this);
    Rada->setMaxLength(5);
    Predkontace = new QLineEdit(this);
    Predkontace->setMaxLength(10);
    connect(Predkontace, &QLineEdit::textEdited, Predkontace, [this](const QString& t) {
        // setText does not emit textEdited, so upper-casing here does not call this slot again.
        if (t != t.toUpper()) Predkontace->setText(t.toUpper());
    });
    ZmenaRady = new QCheckBox(QStringLiteral("Změna ŘADY"), this);
    ZmenaPredkontace = new QCheckBox(QStringLiteral("Změna Předkontace"), this);
    for (auto [box, field] : {std::pair<QCheckBox*, QLineEdit*>{ZmenaRady, Rada},
                              std::pair<QCheckBox*, QLineEdit*>{ZmenaPredkontace, Predkontace}}) {
        // Fields start disabled to match the unticked boxes; toggled keeps them in step.
        field->setEnabled(false);
        connect(box, &QCheckBox::toggled, field, &QWidget::setEnabled);
        form->addRow(box, field);
    }
    // F2: an entry type of the single-entry books, else a posting template for cash.
    auto* pick = new QAction(this);
    pick->setShortcut(QKeySequence(Qt::Key_F2));
    pick->setShortcutContext(Qt::WidgetShortcut);
    Predkontace->addAction(pick);
    connect(pick, &QAction::triggered, this, [this] {
        ModuleOpener* o = ModuleOpener::program();
        // Without a program opener, F2 does nothing.
        if (!o) return;
        const QString v = Akt_program.jucto ? o->VyberJKonto() : o->VyberVztah(QStringLiteral("typ_pokladna='T'"));
        // An empty pick leaves the typed template as it is.
        if (!v.isEmpty()) Predkontace->setText(v);
    });
    form->addRow(okCancelRow(*this, QStringLiteral("Storno")));
}

CashBook::BulkChange THZ_pokladna::change() const {
    CashBook::BulkChange c;
    // The texts are filled even when their flag is false, so a cleared box still carries its
    // field's text.
    c.series = ZmenaRady->isChecked();
    c.seriesText = Rada->text().trimmed();
    c.postingTemplate = ZmenaPredkontace->isChecked();
    c.templateText = Predkontace->text().trimmed();
    return c;
}
