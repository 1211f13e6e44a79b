/*
 * Declares the filter record window. Its edit pointers are public and stay null until the
 * constructor creates them, and the private FieldEdits ties each one to a database field for
 * loading in FormShow.
 */
#pragma once

#include "shell/definitions/ui/FieldEdits.h"
#include "shell/list/ui/TZaznam0.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// "Záznam databáze FILTRY": one saved filter.
class TZaznam_filtry : public TZaznam0 {
    Q_OBJECT
public:
    explicit TZaznam_filtry(QWidget* parent = nullptr);

    QLineEdit* Cislo = nullptr;
    QLineEdit* Poradi = nullptr;
    QLineEdit* IdDatabaze = nullptr;
    QLineEdit* Nazev = nullptr;
    QPlainTextEdit* SqlDotaz = nullptr;
    QCheckBox* Interni = nullptr;
    QCheckBox* Aktivni = nullptr;
    QLineEdit* Autor = nullptr;

protected:
    void FormShow() override;

private:
    FieldEdits edits_;
};
