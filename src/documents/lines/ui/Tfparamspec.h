#pragma once

#include <QDialog>

#include "shell/mainwindow/ModuleOpening.h"

class QComboBox;
class QLineEdit;

// "Parametry": the parameters new document lines take — the field focused first, the
// supplier prefix, the price level and its coefficient.
class Tfparamspec : public QDialog {
    Q_OBJECT
public:
    explicit Tfparamspec(QWidget* parent = nullptr);
    // Shows the parameters; OK writes them back. True after OK.
    bool edit(ModuleOpening::LineParams& params);
    void load(const ModuleOpening::LineParams& params);
    void store(ModuleOpening::LineParams& params) const;

    QComboBox* chb_ean = nullptr;
    QLineEdit* e_prefix = nullptr;
    QComboBox* ps_pismeno = nullptr;
    QLineEdit* e_koeficient = nullptr;
};
