/*
 * Fixture for cash tests built on DocumentFixture: SetUp empties the cash, journal and bank
 * tables, adds desk KC for both centres, the PPD posting template and centre 001, then commits.
 * Helpers insert invoices and cash documents through raw SQL, build a CashDocumentRules::Env or
 * CashBook for a centre, and read back payment state and dataset fields.
 */
#pragma once

#include <QString>

#include "documents/DocumentFixture.h"
#include "money/cash/CashBook.h"
#include "money/cash/CashDocumentRules.h"
#include "platform/db/Dataset.h"

// A double-entry firm with cash desk KC (opening 1000) in centre 001 and 002, no cash
// documents, no journal, the posting template PPD for cash, and documents of centre 001
// written directly.
class CashFixture : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Clears rows left by DocumentFixture or by earlier tests, so each test starts from only
        // the rows inserted below.
        for (const char* t : {"POKLADNA", "POKLADNY", "DENIK", "POM_DENIK", "DVZTAH", "VZTAH", "JDENIK",
                              "BANKA", "ARCHIV_UHRAD"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        run(QStringLiteral("insert into POKLADNY (ID_POKLADNA, STRED, MENA, POCATECNI_STAV, UZAVRENO) "
                           "values ('KC', '001', 'CZK', 1000, 'F')"));
        run(QStringLiteral("insert into POKLADNY (ID_POKLADNA, STRED, MENA, POCATECNI_STAV, UZAVRENO) "
                           "values ('KC', '002', 'CZK', 77, 'F')"));
        run(QStringLiteral("insert into VZTAH (ID, NAZEV, TYP_POKLADNA) values ('PPD', 'Příjem', 'T')"));
        // "update or insert ... matching (ID)" keeps this from failing when centre 001 already
        // exists.
        run(QStringLiteral("update or insert into STRED (ID, NAZEV) values ('001', 'První') matching (ID)"));
        tx->commitRetaining();
    }

    // Points at the fixture's firm, transaction and dialogs, so an Env must not outlive the
    // fixture; the rates are 12 and 21 plus a default Decimal.
    CashDocumentRules::Env env() {
        CashDocumentRules::Env e;
        e.firm = &firm();
        e.tx = tx.get();
        e.dialogs = &dialogs;
        e.stred = centre();
        e.rates = DocumentRates{Decimal(12), Decimal(21), Decimal()};
        return e;
    }
    CashBook book(const QString& stred = centre()) { return CashBook(firm(), *tx, stred); }

    // The invoice starts unpaid (UHRAZENO_KC 0, KOMPLETNE_UHRAZENO 'F'), so payments can be
    // checked with paid().
    void invoice(const QString& kind, const QString& number, const QString& total,
                 const QString& centreId = centre()) {
        addDocument(kind, number,
                    QStringLiteral(", CELKEMKC, NAZEV, ULICE, MESTO, UHRAZENO_KC, KOMPLETNE_UHRAZENO"),
                    QStringLiteral(", %1, 'Odběratel s.r.o.', 'Hlavní 1', 'Brno', 0, 'F'").arg(total),
                    centreId);
    }
    // A cash document written directly: its key.
    int cash(const QString& date, const QString& amount, const QString& number,
             const QString& extraColumns = {}, const QString& extraValues = {},
             const QString& desk = QStringLiteral("KC"), const QString& centreId = centre(),
             const QString& series = QStringLiteral("PD")) {
        // The static counter is never reset between tests, so keys keep growing across the whole
        // run; the first call gives AIC and CISLO 100001.
        static int aic = 0;
        ++aic;
        // extraColumns and extraValues are spliced in unchanged after UZAVRENO and 'F', so each
        // must start with a comma and both must list the same number of items; amount is inserted
        // unquoted.
        run(QStringLiteral("insert into POKLADNA (AIC, CISLO, ID_POKLADNA, STRED, RADA, CISLO_DOKLADU, "
                           "DATUM, CASTKA, UZAVRENO") +
            extraColumns +
            QStringLiteral(") values (%1, %1, '%2', '%3', '%4', '%5', '%6', %7, 'F'")
                .arg(aic + 100000)
                .arg(desk, centreId, series, number, date, amount) +
            extraValues + u')');
        return aic + 100000;
    }
    // Returns "UHRAZENO_KC/KOMPLETNE_UHRAZENO" with two decimals, for example "1210.00/T".
    QString paid(const QString& kind, const QString& number) {
        return scalar(QStringLiteral("select cast(UHRAZENO_KC as numeric(18,2)) || '/' || "
                                     "KOMPLETNE_UHRAZENO from DOKLADY where DOKLAD_TYP = '%1' and "
                                     "CISLO_DOKLADU = '%2'")
                          .arg(kind, number))
            .toString();
    }
    // The parse result is dereferenced unchecked, so text must be a valid decimal.
    static Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }
    static Decimal col(const db::Dataset& row, const char* c) {
        return row.field(QString::fromLatin1(c)).toDecimal();
    }
    static QString str(const db::Dataset& row, const char* c) {
        // Trimmed so that surrounding spaces in a field value do not affect comparisons.
        return row.field(QString::fromLatin1(c)).trimmed();
    }
};
