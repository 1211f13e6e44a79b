/*
 * Builds the "Úhrada dokladu" row: a label and six buttons in a horizontal layout added to `into`,
 * each calling `settle` with its document kind.
 */
#include "books_single/ui/SettlementButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QHBoxLayout* SettlementButtons::add(QWidget* window, QBoxLayout* into,
                                    const std::function<void(const QString& kind)>& settle) {
    auto* panel = new QHBoxLayout;
    into->addLayout(panel);
    panel->addWidget(new QLabel(QStringLiteral("Úhrada dokladu"), window));
    // "&" in a caption marks the keyboard shortcut. The kind without it gives the button's object
    // name and the value passed to `settle`.
    const std::pair<const char*, const char*> kinds[] = {{"&VFA", "VFA"}, {"&PFA", "PFA"}, {"DV&F", "DVF"},
                                                         {"&DPF", "DPF"}, {"P&HO", "PHO"}, {"P&RO", "PRO"}};
    for (const auto& [caption, kind] : kinds) {
        auto* b = new QPushButton(QString::fromLatin1(caption), window);
        b->setObjectName(QStringLiteral("bt_") + QString::fromLatin1(kind));
        // The kind is copied into the slot. Using `window` as context ends the connection when the
        // window goes.
        QObject::connect(b, &QPushButton::clicked, window, [settle, k = QString::fromLatin1(kind)] { settle(k); });
        panel->addWidget(b);
    }
    return panel;
}
