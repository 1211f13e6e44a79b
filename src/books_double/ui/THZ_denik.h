#pragma once

#include <QDialog>

#include <functional>

#include "books_double/JournalBulkChange.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class DateEdit;

namespace db {
class Database;
}

// "Hromadné změny v DENIK", for the journal list and the posting window's proposals: which
// of date, debit and credit account, booking centre and job the bulk change sets. "OK"
// refuses a ticked date change without a valid date (the dialog stays open) and an account change to an empty, placeholder or unknown account (it is unticked, said
// so) and reminds that placeholder rows keep theirs.
class THZ_denik : public QDialog {
    Q_OBJECT
public:
    explicit THZ_denik(db::Database& firm, QWidget* parent = nullptr);

    QCheckBox *chb_datum = nullptr, *chb_md = nullptr, *chb_dal = nullptr, *chb_stred = nullptr,
              *chb_zakazka = nullptr;
    DateEdit* Datum = nullptr;
    QLineEdit *str2 = nullptr, *Str3 = nullptr, *Str4 = nullptr, *str5 = nullptr;
    QLabel *lb_md = nullptr, *lb_dal = nullptr;

    // Leaving the MD or DAL edit: the account normalised, its name beside it.
    void accountExit(QLineEdit* edit);
    void bt_okClick();
    // Why OK refuses a ticked "Změna Datumu" with an empty or impossible date.
    static QString dateRefusal();
    // The ticked changes (after OK).
    JournalBulkChange change() const;
    // The account pick of F2 (tests answer it).
    std::function<QString()> pickAccount;

    // Shows the dialog modally; true for OK. Tests fill it and press OK themselves.
    static std::function<bool(THZ_denik&)>& showDialog();
    // The dialog for the caller: the ticked changes, nothing for Storno.
    static std::optional<JournalBulkChange> ask(db::Database& firm, QWidget* parent);

private:
    db::Database& firm_;
};
