#pragma once

#include <QDate>
#include <QString>

#include <memory>

#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

// A firm with documents of cost centre 001: headers and lines written directly, a shared
// editing transaction over both databases and the rate table of the firm.
class DocumentFixture : public SharedDatabasesTest {
protected:
    void SetUp() override {
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from ADRESAR"), QStringLiteral("delete from TEXTY")});
        tx = std::make_unique<db::Transaction>(std::vector<db::Database*>{&system(), &firm()});
        tx->start();
        rateTx = std::make_unique<db::Transaction>(firm());
        rates.SetDatabase(firm(), *rateTx);
        // The program's shared rates (the header window sets the lines' rates through them).
        Obj_dph().SetDatabase(firm(), *rateTx);
    }
    void TearDown() override {
        rates.forget();
        Obj_dph().forget();
        if (tx->isActive()) tx->commit();
    }

    static const QString& centre() {
        static const QString c = QStringLiteral("001");
        return c;
    }

    // A header of the kind and number in centre 001, with the given extra columns.
    void addDocument(const QString& kind, const QString& number, const QString& extraColumns = {},
                     const QString& extraValues = {}, const QString& centreId = centre()) {
        run(QStringLiteral(
                "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH") +
            extraColumns +
            QStringLiteral(") values ('%1', '%2', '%3', 2026, '2026-03-05'")
                .arg(centreId, kind, number) +
            extraValues + u')');
    }
    // A line: quantity, unit price, total with VAT and rate (SQL text, "null" allowed).
    void addLine(const QString& kind, const QString& number, int poradi, const QString& ks,
                 const QString& price, const QString& withVat, const QString& rate,
                 const QString& extraColumns = {}, const QString& extraValues = {},
                 const QString& centreId = centre()) {
        run(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, KS, "
                           "JEDN_CENA, CENA_S_DPH, SAZBA_DPH") +
            extraColumns +
            QStringLiteral(") values ('%1', '%2', '%3', %4, %5, %6, %7, %8")
                .arg(centreId, kind, number)
                .arg(poradi)
                .arg(ks, price, withVat, rate) +
            extraValues + u')');
    }
    void run(const QString& sql) {
        db::Query q(firm(), *tx);
        q.setSql(sql);
        q.execute();
        q.close();
    }
    db::Value scalar(const QString& sql) {
        db::Query q(firm(), *tx);
        q.setSql(sql);
        q.execute();
        db::Value v = q.next() ? q.value(0) : db::Value();
        q.close();
        return v;
    }

    RecordingDialogService dialogs;
    std::unique_ptr<db::Transaction> tx;
    std::unique_ptr<db::Transaction> rateTx;
    Tobj_dph rates;
};
