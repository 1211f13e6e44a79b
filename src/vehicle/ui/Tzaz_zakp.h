#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

class QTableWidget;

// The record window of a work job, with the job's work reports listed below it. A job code
// is used once in a cost centre.
class Tzaz_zakp : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_zakp(QWidget* parent = nullptr);

    QTableWidget* reports() const { return reports_; }

protected:
    void FormShow() override;
    bool checkBeforeSave() override;

private:
    QTableWidget* reports_;
};
