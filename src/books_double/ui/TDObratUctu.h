#pragma once

#include <QDialog>

#include "books_double/OsnovaListRules.h"

class QLineEdit;

// "Obrat účtu ": the turnover of one account or synthetic account over the accounting year,
// read-only.
class TDObratUctu : public QDialog {
    Q_OBJECT
public:
    explicit TDObratUctu(QWidget* parent = nullptr);
    void setView(const OsnovaListRules::TurnoverView& view);

    QLineEdit *ps_md = nullptr, *ps_dal = nullptr, *pmd = nullptr, *pdal = nullptr,
              *omd = nullptr, *odal = nullptr, *zust = nullptr;
};
