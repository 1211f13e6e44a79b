#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

// "Záznam databáze TEXTY": a preset text of document headers.
class TZaznam_texty : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit TZaznam_texty(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};
