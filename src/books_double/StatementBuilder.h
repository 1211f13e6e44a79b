#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "books_double/StatementTemplate.h"
#include "platform/decimal/Decimal.h"

class DialogService;
class TXLS_rq;
namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// What the income statement (TObj_vysledovka) and the balance sheet (TObj_rozvaha) share: the
// row template read from "matrice_ucto", the chart's accounts added to the rows named in their
// row column, the rounding to thousands, the formulas in the order of their dependencies, the
// work table written in one unit of work under an edit lock, and the workbook.
class StatementBuilder {
public:
    StatementBuilder(db::Database& firm, DialogService& dialogs, QString lockHolder,
                     QString templateDir, QString outputDir);
    virtual ~StatementBuilder();

    // The template's lines (Windows-1250) and the form type; false with the reason shown
    // ("neexistuje <file>") when there is no such file, when it has no line, or when a line
    // has no row number.
    bool Nacti_sablonu(const QString& file, const QString& formType);
    // The rows of the form type computed and stored; false (nothing changed) when the table
    // is held by another run or the database refused (reason shown). With `workbook`, it is
    // filled from the rows as stored, in the same unit of work (not saved).
    bool Naplnit_z_osnovy(bool thousands, TXLS_rq* workbook = nullptr);
    // The workbook of the rows stored now (whichever run stored them); false (reason shown)
    // when it was not saved.
    bool Export_XLS();
    // The full form: template, fill, workbook. A missing template or a failed fill (their
    // reasons shown) writes no workbook. True when the workbook was saved.
    bool Zpracovat(bool thousands);

    QString workbookPath() const;
    const QString& formType() const { return formType_; }
    // The builder's messages are shown as they come; tests read them here too.
    QStringList messages;
    // Runs after each row stored (the number stored so far); a failure there changes nothing.
    std::function<void(int stored)> onRowStored;

    // One computed row.
    struct Line {
        StatementRow row;
        Decimal brutto, korekce;  // the income statement uses brutto only
        QString protokol;
    };

protected:
    virtual QString table() const = 0;          // VYSLEDOVKA, ROZVAHA
    virtual QString templateFile() const = 0;   // vysledovka_plna.csv
    virtual QString workbookName() const = 0;   // vysledovka
    virtual QString formulaName() const = 0;    // VYSLEDOVKY, ROZVAHA
    virtual QString writeName() const = 0;      // VYSLEDOVKA, ROZVAHY
    virtual QString rowColumn() const = 0;      // the OSNOVA column of the form type
    // The account's value and whether it is a correction (KOREKCE 'T' on the balance sheet).
    virtual Decimal value(const QString& typ, Decimal obratMd, Decimal obratDal,
                          Decimal balance) const = 0;
    virtual bool isCorrection(const QString& korekce) const = 0;
    virtual void round(Line& line) const = 0;
    virtual QStringList headers() const = 0;
    // The insert of one row into the work table (:TYP, :OZNACENI, :TEXT, :RADEK, :VYPOCET,
    // :BRUTTO, :KOREKCE, :PROTOKOL).
    virtual QString insertSql() const = 0;
    // The workbook row of a stored row: the amount columns from 4 on, then the formula.
    virtual void writeRow(TXLS_rq& xls, const db::Query& q) const = 0;
    virtual int formulaColumn() const = 0;
    // What is wrong with the computed rows as a whole (shown after they were stored); empty
    // when nothing. `openResult` is the period's result still on the cost and revenue
    // accounts (classes 5 and 6), rounded as the rows are.
    virtual QString totalsFault(const QList<Line>& lines, Decimal openResult) const {
        return {};
    }

    static Decimal thousands(Decimal v);
    void say(const QString& text);

    db::Database& db_;
    DialogService& dialogs_;
    QString lockHolder_;  // the holder text of the statement's lock
    QString templateDir_, outputDir_;
    QStringList lines_;
    QString formType_;

private:
    // Headers and the stored rows of the form type, read in `tx`, into a new workbook.
    void fillWorkbook(TXLS_rq& xls, db::Transaction& tx) const;
    bool saveWorkbook(TXLS_rq& xls);
};
