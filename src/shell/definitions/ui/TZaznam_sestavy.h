#pragma once

#include <QStringList>

#include "shell/definitions/ui/FieldEdits.h"
#include "shell/list/ui/TZaznam0.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// "Zaznam_sestavy": one report or print-form definition. AUTORSKA and AUTOR_ID are the
// author's: writable only in the author's installation, and never on an author definition,
// of which only PORADI and AKTIVNI change.
class TZaznam_sestavy : public TZaznam0 {
    Q_OBJECT
public:
    explicit TZaznam_sestavy(QWidget* parent = nullptr);

    // The fields the user may change (all when empty); set before showing.
    void setWritable(const QStringList& fields) { writable_ = fields; }

    QLineEdit* Poradi = nullptr;
    QLineEdit* IdDatabaze = nullptr;
    QLineEdit* Nazev = nullptr;
    QPlainTextEdit* Sql1 = nullptr;
    QLineEdit* NazevPts = nullptr;
    QPlainTextEdit* Sql2 = nullptr;
    QCheckBox* Detail = nullptr;
    QCheckBox* Sestava = nullptr;
    QCheckBox* Autorska = nullptr;
    QLineEdit* AutorId = nullptr;
    QCheckBox* Aktivni = nullptr;

protected:
    void FormShow() override;

private:
    FieldEdits edits_;
    QStringList writable_;
};
