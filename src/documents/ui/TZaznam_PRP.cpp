/*
 * The stock-transfer window turns the partner ID into a cost-centre field. Leaving the ID fills
 * the partner through TransferPartner, which refuses the window's own centre, and F2 picks a
 * centre. Both act only while the partner's name (NAZEV) is still empty, so a filled partner is
 * never overwritten.
 */
#include "documents/ui/TZaznam_PRP.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "documents/lifecycle/TransferPartner.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TZaznam_PRP::TZaznam_PRP(DocumentHeaderLogic::Env env, QWidget* parent)
    : TZaznam3(env, parent), ownCentre_(env.centre) {
    setObjectName(QStringLiteral("Zaznam_PRP"));
    QLineEdit* id = edit(QStringLiteral("FIRMA_ID"));
    // The partner is a cost centre, not an address-book entry.
    disconnect(id, &QLineEdit::editingFinished, this, nullptr);
    connect(id, &QLineEdit::editingFinished, this, &TZaznam_PRP::Edit3Exit);
    id->installEventFilter(this);
    pick = [] {
        // Without a program object the pick returns an empty string, and pickCentre then does
        // nothing.
        return ModuleOpener::program() ? ModuleOpener::program()->VyberStredisko() : QString();
    };
}

void TZaznam_PRP::pickCentre() {
    const QString id = pick();
    if (id.isEmpty() || !dataset() ||
        !dataset()->field(QStringLiteral("NAZEV")).trimmed().isEmpty())
        return;
    dataset()->setField(QStringLiteral("FIRMA_ID"), id);
    fields().reload();
}

void TZaznam_PRP::Edit3Exit() {
    QLineEdit* id = edit(QStringLiteral("FIRMA_ID"));
    // This works only while the row is edited, an ID has been typed, and the name is empty both in
    // its edit and in the row. The store comes first so that the fill sees the typed ID.
    if (!editingRow() || id->text().trimmed().isEmpty() ||
        !edit(QStringLiteral("NAZEV"))->text().isEmpty() ||
        !dataset()->field(QStringLiteral("NAZEV")).trimmed().isEmpty())
        return;
    fields().store();
    const QString text = id->text().trimmed();
    switch (TransferPartner::fill(*dataset(), text, ownCentre_)) {
        // On the own centre, the message is shown and the focus goes back to the ID so it can be
        // corrected; a found partner moves the focus on to the payment method.
        case TransferPartner::Result::OwnCentre:
            DialogService::instance().showMessage(TransferPartner::ownCentreMessage());
            id->setFocus();
            return;
        case TransferPartner::Result::NotFound:
            DialogService::instance().showMessage(TransferPartner::notFoundMessage(text));
            return;
        case TransferPartner::Result::Filled:
            fields().reload();
            if (QLineEdit* pay = edit(QStringLiteral("ZPUSOB_PLATBY"))) pay->setFocus();
            return;
    }
}

bool TZaznam_PRP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit(QStringLiteral("FIRMA_ID")) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pickCentre();
        return true;
    }
    return TZaznam3::eventFilter(watched, event);
}
