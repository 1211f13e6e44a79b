#pragma once

#include "documents/ui/TZaznam1.h"

// The record window of stock documents: the stock date, kept in DATUM_DPH.
class TZaznam3 : public TZaznam1 {
    Q_OBJECT
public:
    explicit TZaznam3(DocumentHeaderLogic::Env env, QWidget* parent = nullptr);

protected:
    void FormShow() override;
};
