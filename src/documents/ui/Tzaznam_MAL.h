#pragma once

#include "documents/ui/TZaznam2.h"

class QPushButton;

// The record window of a retail sale: the part paid by card, the payment method chosen (never
// typed) and, once the sale is closed, its dates and amounts read-only.
class Tzaznam_MAL : public TZaznam2 {
    Q_OBJECT
public:
    explicit Tzaznam_MAL(DocumentHeaderLogic::Env env, QWidget* parent = nullptr);

    QPushButton* cardButton() const { return BKartou; }
    void BKartouClick();
    void pickPaymentMethod();
    void bt_okClick() override;
    // The payment pick (tests answer it); the program's pick-one dialog by default.
    std::function<std::optional<QString>(const QString& caption, const QString& items,
                                         const QString& preselection)>
        choose;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closed() const;
    QPushButton* BKartou = nullptr;
};
