#pragma once

#include "documents/ui/TZaznam2.h"

class QCheckBox;

// The record window of proforma invoices: whether the proforma is a tax document.
class TZaznam_pro : public TZaznam2 {
    Q_OBJECT
public:
    explicit TZaznam_pro(DocumentHeaderLogic::Env env, QWidget* parent = nullptr);
    QCheckBox* danovyDoklad() const { return DanovyDoklad; }

protected:
    void FormShow() override;

private:
    QCheckBox* DanovyDoklad = nullptr;
};
