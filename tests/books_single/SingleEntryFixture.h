/*
 * Builds a single-entry firm on DocumentFixture for payment tests. SetUp empties the journal, the
 * payment archive, the movement and entry-type tables and BANKA, inserts two movement types and
 * two entry types, and commits while keeping tx open. Helpers then write invoices and journal rows
 * with plain SQL, without going through the journal rules, and read back a document's payment
 * columns for comparison. rules() builds JournalRowRules for the tests that do want them.
 */
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

#include "books_single/JournalRowRules.h"
#include "documents/DocumentFixture.h"
#include "platform/db/Dataset.h"

// A single-entry firm paying VAT: movement types BANKA (bank) and POKL (cash), entry type
// TRZBY (services 100 %) and NAKUP (material 100 %), documents of centre 001 written
// directly, an empty journal and archive.
class SingleEntryFixture : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Existing rows are deleted first so each test sees only the rows it adds itself.
        for (const char* t : {"JDENIK", "ARCHIV_UHRAD", "JPOHYBY", "JKONTO", "BANKA"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        run(QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('BANKA', 'Banka', 'B')"));
        run(QStringLiteral("insert into JPOHYBY (ID, NAZEV, TYP) values ('POKL', 'Pokladna', 'P')"));
        run(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_PSLUZBY) values ('TRZBY', "
                           "'Tržby', 'F', 100)"));
        run(QStringLiteral("insert into JKONTO (ID, NAZEV, PP, KOEF_VMAT) values ('NAKUP', "
                           "'Nákup', 'F', 100)"));
        // commitRetaining stores the setup rows and leaves tx open for the test body.
        tx->commitRetaining();
    }

    JournalRowRules rules(bool vatPayer = true) {
        JournalRowRules::Env env;
        env.firm = &firm();
        env.tx = tx.get();
        env.dialogs = &dialogs;
        env.stred = centre();
        env.vatPayer = vatPayer;
        env.rates = DocumentRates{Decimal(12), Decimal(21), Decimal()};
        return JournalRowRules(env);
    }

    // An invoice with its VAT summary; total = bases + VAT + rounding.
    void addInvoice(const QString& kind, const QString& number, const QString& zakl0,
                    const QString& zakl22, const QString& dph22, const QString& centreId = centre(),
                    const QString& zakl5 = QStringLiteral("0"), const QString& dph5 = QStringLiteral("0")) {
        // The database computes CELKEMKC from the same arguments, with ZAOKROUHLENI always 0. For
        // example, zakl22 1000 and dph22 210 with zeros elsewhere give 1210.
        addDocument(kind, number,
                    QStringLiteral(", ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, ZAOKROUHLENI, CELKEMKC, "
                                   "UCTO_PREDKONTACE, NAZEV"),
                    QStringLiteral(", %1, %2, %3, %4, %5, 0, %1 + %2 + %3 + %4 + %5, 'TRZBY', "
                                   "'Odběratel'")
                        .arg(zakl0, zakl5, zakl22, dph5, dph22),
                    centreId);
    }

    // A journal row written directly (no rules): date, symbol, income, expense and VAT parts.
    void addRow(const QString& date, const QString& symbol, const QString& prijem,
                const QString& vydej, const QString& vatColumns = {},
                const QString& vatValues = {}, const QString& centreId = centre()) {
        // Amounts are pasted in unquoted, while date, symbol and centre are quoted. vatColumns is
        // appended after KONTO, so it must start with a comma and vatValues must match it.
        // Movement is always BANKA and entry type TRZBY, and an empty centreId stores '' in STRED.
        run(QStringLiteral("insert into JDENIK (DATUM, SYMBOL, PRIJEM, VYDEJ, STRED, POHYB, KONTO") +
            vatColumns +
            QStringLiteral(") values ('%1', '%2', %3, %4, '%5', 'BANKA', 'TRZBY'")
                .arg(date, symbol, prijem, vydej, centreId) +
            vatValues + u')');
    }

    // The first column of a select's rows, trimmed.
    QStringList column(const QString& sql) {
        QStringList v;
        db::Query q(firm(), *tx);
        q.setSql(sql);
        q.execute();
        while (q.next()) v << q.value(0).trimmed();
        return v;
    }

    // Holds the payment columns UHRAZENO_KC, UHRADA_DATUM and KOMPLETNE_UHRAZENO (trimmed) of one
    // DOKLADY row.
    struct Payment {
        Decimal uhrazeno;
        QDate datum;
        QString kompletne;
    };
    Payment payment(const QString& kind, const QString& number, const QString& centreId = centre()) {
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select UHRAZENO_KC, UHRADA_DATUM, KOMPLETNE_UHRAZENO from DOKLADY "
                                "where STRED = :S and DOKLAD_TYP = :K and CISLO_DOKLADU = :N"));
        q.setParams({{QStringLiteral("S"), centreId},
                     {QStringLiteral("K"), kind},
                     {QStringLiteral("N"), number}});
        q.execute();
        // A missing document gives a value-initialised Payment instead of failing here.
        if (!q.next()) return {};
        return {q.value(0).toDecimal(), q.value(1).toDate(), q.value(2).trimmed()};
    }

    // The parse result is dereferenced without a check, so text must be a valid number.
    static Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }
    static Decimal col(const db::Dataset& row, const char* c) {
        return row.field(QString::fromLatin1(c)).toDecimal();
    }
};
