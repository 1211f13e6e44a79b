#pragma once

#include "documents/ui/TZaznam_PRP.h"

// The record window of a stock transfer out: the same as the transfer in.
class TZaznam_PRV : public TZaznam_PRP {
    Q_OBJECT
public:
    explicit TZaznam_PRV(DocumentHeaderLogic::Env env, QWidget* parent = nullptr)
        : TZaznam_PRP(std::move(env), parent) {
        setObjectName(QStringLiteral("Zaznam_PRV"));
    }
};
