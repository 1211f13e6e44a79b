#pragma once

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

#include <map>

#include "platform/decimal/Decimal.h"

class DialogService;

// The program's workbooks: created, opened from .xlsx or .xls, written cell by cell on a
// current row and saved as .xlsx, without Excel. The callers set `Row` themselves and write
// or read the cells of that row by column number (from 1) or column letters. A workbook is
// held in memory until it is saved; exports of whole tables stream through XlsxWriter instead
// (ExportDataSetXLS).
//
// Saving always writes the Office Open XML format: a name ending in ".xls" is saved as
// ".xlsx" and FileName() gives the name used, so messages name the real file.
class TXLS_rq {
public:
    static constexpr int kMaxHeaders = 254;

    explicit TXLS_rq(DialogService& dialogs);

    // The current row of the cells written and read (from 1); 1 after a workbook is opened.
    int Row = 1;
    // The column of the last cell written or read (from 1).
    int Column = 1;

    // Column names by number 1..254 (index 0 unused); empty unless a caller fills them.
    QVector<QString> Headers;
    // Fills the header cache from the cells of a row of the current sheet (Czech upper case).
    void LoadHeaders(int row);

    // A new workbook of one sheet ("List1") to be saved under the file name.
    void NewXLS(const QString& fileName);
    // Opens an .xlsx or .xls workbook and selects its first sheet; false (with the reason
    // shown) when it cannot be read.
    bool OpenXLS(const QString& fileName);
    // Opens the template and saves it at once under the new name; the cells written next go
    // into the copy. An .xlsx template is kept whole: each save copies its package and puts
    // the values written (texts, numbers, dates, with their number formats) into its cells,
    // so its cell and number formats, comments, column widths and other sheets stay. Other
    // changes (links, bold, fills, comments, widths, sheets, names) or a format given to a
    // cell never written make the save write the values alone, as does an .xls template.
    bool OpenXLS_matrice(const QString& templateFile, const QString& newFileName);
    void NewFileName(const QString& fileName);
    QString FileName() const { return fileName_; }

    // Selects sheet number `sheet` (from 1) of the workbook; only workbook 1 exists.
    void SelectList(int workbook, int sheet);
    // Adds a sheet after the last and selects it; its number (from 1).
    int AddSheet(const QString& name);
    void SetSheetName(const QString& name);
    int SheetCount() const { return int(sheets_.size()); }
    int CurrentSheet() const { return current_ + 1; }
    // The highest row of the current sheet holding a cell; 0 for an empty sheet.
    int LastRow() const;

    // A string cell; a leading "'" (Excel's mark of a text) is dropped, and a text beginning
    // with "=" stays a text, never a formula.
    void SetCell(int column, const QString& text);
    void SetNumber(int column, const Decimal& value);
    void SetNumber(int column, double value);
    void SetDate(int column, const QDate& value);
    void SetLink(int column, const QString& url, const QString& text = {});
    void SetCellByName(const QString& name, const QString& text);
    void SetNumberByName(const QString& name, const Decimal& value);
    void SetNumberByName(const QString& name, double value);
    void SetCellByNameFormat(const QString& name, const QString& text, const QString& format);
    // Excel's number format of the current cell (row `Row`, column `Column`).
    void SetNumberFormat(const QString& format);
    void SetBold(bool bold = true);
    // The solid background of the current cell as 0xRRGGBB (-1: none); Excel's colour index
    // 35 of the standard palette is 0xCCFFCC.
    void SetInteriorColor(int rgb);
    static constexpr int kColorIndex35 = 0xCCFFCC;

    QString GetCellByIndex(int column);
    QString GetCellByLetters(const QString& letters);

    void AddComment(const QString& letters, const QString& text, int width, int height);
    // The column's width follows its longest text when saved.
    void SetColumnAutoFit(const QString& letters);
    void SetAllColumnsAutoFit();
    void SetColumnWidth(int column, double width);
    // A workbook-wide name for a range or formula ("=List1!$A$1:$C$10").
    void DefineName(const QString& name, const QString& formula);

    // Column number of one or two letters (any case: "a" and "A" are both 1; "AB" is 28), or
    // of a longer header name (one leading "_" dropped, Czech upper case) looked up in the
    // header cache; an unknown name shows a message and gives 0.
    int ColumnIndex(const QString& name);
    // First column 1..254 whose cached header equals the name; 0 when none.
    int FindHeader(const QString& name) const;
    static QString CellName(int row, int column);
    static int LettersToColumn(const QString& letters);
    static QString ColumnLetters(int column);

    // Saves under the name given (or the remembered one); false with the reason shown.
    bool SaveXLS(const QString& fileName = {});
    bool SaveXLSAndQuit(const QString& fileName = {});
    // ".xls" becomes ".xlsx"; other names stay.
    static QString XlsxName(const QString& fileName);

private:
    struct CellData {
        enum class Kind { Text, Number, Date, Link } kind = Kind::Text;
        QString text;  // text, link text
        double number = 0;
        QDate date;
        QString url;
        QString numberFormat;
        bool bold = false;
        int fill = -1;
        QString comment;
        int commentWidth = 0;
        int commentHeight = 0;
        bool written = false;  // set by the program since the workbook was opened
    };
    struct SheetData {
        QString name;
        std::map<int, std::map<int, CellData>> rows;  // row -> column -> cell, from 1
        QSet<int> autoFit;
        bool autoFitAll = false;
        QMap<int, double> widths;
    };

    CellData& cell(int row, int column);
    const CellData* findCell(int row, int column) const;
    void loadSheets(const QString& fileName);
    static QString cellText(const CellData& cell);
    CellData& written(int column);
    bool saveFromTemplate();
    void leaveTemplate() { keepTemplate_ = false; }

    DialogService& dialogs_;
    QString fileName_;
    QVector<SheetData> sheets_;
    int current_ = 0;
    QVector<QPair<QString, QString>> names_;
    QString template_;  // the .xlsx template the workbook was made from
    bool keepTemplate_ = false;
};
