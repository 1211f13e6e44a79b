#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class DialogService;
namespace db {
class Database;
}

// The listing of reverse-charge supplies (DPHEVD, §92a) of a VAT report period: the
// supplier's file from VFA, PHO and DVF, the customer's from PFA and DPF, documents with
// TYP_DPH "92e" of every cost centre.
class ReverseChargeListing {
public:
    struct Period {
        int year = 0;
        int month = 0;    // 1-12, or 0 for a quarter
        int quarter = 0;  // 1-4, or 0 for a month
        QDate from, to;
    };
    // "2016-03", "2016-Q2", "2015/Q4"; nothing for any other text.
    static std::optional<Period> periodOf(const QString& obdobi);

    ReverseChargeListing(db::Database& firm, db::Database& system, DialogService& dialogs);

    // Writes "<yyyy-MM-dd> DPH §92a dodavatel.xml" and "… odběratel.xml" in `folder`; documents
    // without the partner's VAT number or a firm record the office would refuse are listed in
    // a message and nothing is written. Answers the files written.
    QStringList write(const QString& obdobi, const QString& firmId, const QString& folder);

private:
    db::Database& firm_;
    db::Database& system_;
    DialogService& dialogs_;
};
