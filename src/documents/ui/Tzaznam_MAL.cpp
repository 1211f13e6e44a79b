/*
 * The retail-sale window adds the amount paid by card, with a button and F12 that copy the total
 * into it. The payment method cannot be typed; F2 on it offers the choice through `choose`. Once
 * UZAVRENO is T, the dates, the issuer and the amounts are read-only and the button is disabled.
 * On OK, a card payment puts the whole total into the card amount.
 */
#include "documents/ui/Tzaznam_MAL.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/dialogs/ui/TDVolba.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"

Tzaznam_MAL::Tzaznam_MAL(DocumentHeaderLogic::Env env, QWidget* parent)
    : TZaznam2(std::move(env), parent) {
    setObjectName(QStringLiteral("zaznam_MAL"));
    auto* card = new QLineEdit;
    card->setObjectName(QStringLiteral("KARTOU_KC"));
    card->setAccessibleName(QStringLiteral("Kartou Kč"));  // its caption is the button beside it
    fields().bindAmount(card, QStringLiteral("KARTOU_KC"));
    BKartou = new QPushButton(QStringLiteral("Kartou Kč (F12-přenos celého)  ->"));
    taxGroup()->addWidget(BKartou, 4, 0);
    taxGroup()->addWidget(card, 4, 1);
    connect(BKartou, &QPushButton::clicked, this, &Tzaznam_MAL::BKartouClick);
    auto* f12 = new QAction(this);
    f12->setShortcut(Qt::Key_F12);
    connect(f12, &QAction::triggered, this, &Tzaznam_MAL::BKartouClick);
    QDialog::addAction(f12);
    // The payment method and DOKLAD are read-only in every state. The filter lets F2 open the
    // payment choice.
    edit(QStringLiteral("ZPUSOB_PLATBY"))->setReadOnly(true);
    edit(QStringLiteral("ZPUSOB_PLATBY"))->installEventFilter(this);
    edit(QStringLiteral("DOKLAD"))->setReadOnly(true);
    // VyberText returning false, for example when the dialog is cancelled, gives nullopt, and the
    // method then stays unchanged.
    choose = [this](const QString& caption, const QString& items, const QString& preselection) {
        TDVolba volba(DialogService::instance(), this);
        QString chosen;
        return volba.VyberText(caption, items, preselection, chosen)
                   ? std::optional<QString>(chosen)
                   : std::nullopt;
    };
}

bool Tzaznam_MAL::closed() const {
    return dataset() && dataset()->field(QStringLiteral("UZAVRENO")).trimmed() == u"T";
}

void Tzaznam_MAL::FormShow() {
    TZaznam2::FormShow();
    // This runs after the base show, so it has the last word: for an open sale readOnly is false,
    // which makes KARTOU_KC and CELKEMKC editable.
    const bool readOnly = closed();
    for (const char* f : {"DATUM_PRIJEM", "DATUM_DPH", "SPLATNOST", "VYSTAVIL"})
        if (QLineEdit* e = edit(QString::fromLatin1(f))) e->setReadOnly(readOnly);
    // The total and the card part of an open sale are entered as any field, in its look.
    for (const char* f : {"KARTOU_KC", "CELKEMKC"})
        setAmountReadOnly(QString::fromLatin1(f), readOnly);
    BKartou->setEnabled(!readOnly);
}

void Tzaznam_MAL::BKartouClick() {
    if (!dataset() || closed()) return;
    // Typed values are stored first so the reload keeps them, and the total is copied as stored.
    // Example: CELKEMKC 1250.00 gives KARTOU_KC 1250.00.
    fields().store();
    dataset()->setField(QStringLiteral("KARTOU_KC"), dataset()->field(QStringLiteral("CELKEMKC")));
    fields().reload();
}

void Tzaznam_MAL::pickPaymentMethod() {
    if (!dataset() || closed()) return;
    if (auto chosen = choose(QStringLiteral("Způsob úhrady"),
                             QStringLiteral("Hotově;Platební kartou"), QStringLiteral("Hotově"))) {
        fields().store();  // what was typed in the other fields stays
        dataset()->setField(QStringLiteral("ZPUSOB_PLATBY"), *chosen);
        fields().reload();
    }
}

void Tzaznam_MAL::bt_okClick() {
    if (dataset()) {
        // An entry that does not read as a number stops OK here, before anything is stored.
        if (!numbersValid()) return;
        fields().store();
        // A card payment always carries the whole total, whatever was typed in KARTOU_KC, and the
        // base OK then saves that value.
        if (dataset()->field(QStringLiteral("ZPUSOB_PLATBY")).trimmed() == u"Platební kartou")
            dataset()->setField(QStringLiteral("KARTOU_KC"),
                                dataset()->field(QStringLiteral("CELKEMKC")));
        fields().reload();
    }
    TZaznam2::bt_okClick();
}

bool Tzaznam_MAL::eventFilter(QObject* watched, QEvent* event) {
    // F2 on the payment method is this window's pick alone: its release must not reach the
    // header window's pick of the payment code list, also when the sale is closed.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (watched == edit(QStringLiteral("ZPUSOB_PLATBY")) && key &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        // Both the press and the release are consumed, but only the press opens the choice.
        if (event->type() == QEvent::KeyPress) pickPaymentMethod();
        return true;
    }
    return TZaznam2::eventFilter(watched, event);
}
