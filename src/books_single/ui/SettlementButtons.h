#pragma once

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QWidget;
class QString;

// The row "Úhrada dokladu" of the journal-row and cash-document windows: a button for each kind
// of document a row settles (VFA, PFA, DVF, DPF, PHO, PRO, named "bt_" + kind).
class SettlementButtons {
public:
    // The row added to `into`, each button calling `settle` with its kind; callers may add to it.
    static QHBoxLayout* add(QWidget* window, QBoxLayout* into, const std::function<void(const QString& kind)>& settle);
};
