#pragma once

#include <functional>

#include "books_double/JournalRecordRules.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

class QLabel;

namespace db {
class Database;
}

// "Záznam DENÍK": one journal row, of DENIK (the journal list) or of the user's proposals
// (the posting window). Leaving an account edit normalises the account and shows its name;
// F2 there picks an account from the chart. The save checks the row (JournalRecordRules) and
// keeps the window open on the first fault.
class Tzaz_denik : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_denik(db::Database& firm, QWidget* parent = nullptr);

    // Every field read-only, and the window only shows the row (OK saves nothing) until
    // setShowOnly(false) after some fields were opened again.
    void setAllReadOnly(bool readOnly);
    void setShowOnly(bool showOnly) { readOnly_ = showOnly; }
    QLabel* accountName(const QString& field) const;

    // Leaving the MD or DAL edit.
    void accountExit(const QString& field);
    // The account pick of F2 on MD and DAL; the job pick of F2 on the job. Tests answer them.
    std::function<QString()> pickAccount;
    std::function<QString()> pickJob;

    void bt_okClick() override;

protected:
    void FormShow() override;

private:
    JournalRecordRules rules_;
    bool readOnly_ = false;
    QLabel* mdName_ = nullptr;
    QLabel* dalName_ = nullptr;
};
