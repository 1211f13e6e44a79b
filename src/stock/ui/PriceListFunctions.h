#pragma once

#include <QDate>
#include <QObject>
#include <QPair>
#include <QVector>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "stock/PriceListBulkChange.h"

class QAction;
class QMenu;
class TDP_cenik2;

// The bulk functions of the price list's "Funkce" menu: mass changes, the resets of the
// opening stock, the EAN functions, synchronisation and exports. The rules are GUI-free
// classes of src/stock; this class asks the questions and shows the answers. Every prompt is
// a replaceable function, so tests answer them without a display.
class PriceListFunctions : public QObject {
    Q_OBJECT
public:
    explicit PriceListFunctions(TDP_cenik2& window);

    // Prompts (set to the program's dialogs by default).
    struct BulkAnswer {
        PriceListBulkChange::Changes changes;
        PriceListBulkChange::Scope scope = PriceListBulkChange::Scope::Marked;
    };
    std::function<std::optional<BulkAnswer>()> askBulkChange;
    // caption, prompt, proposal; nothing for cancel.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> askText;
    std::function<bool(const QString&)> confirmCode;
    // "Datum ?": nothing for cancel, a null date for no limit.
    std::function<std::optional<QDate>()> askDate;
    // A file to write (caption, proposed path) or to read (caption, folder); empty for cancel.
    std::function<QString(const QString&, const QString&)> askSaveFile;
    std::function<QString(const QString&, const QString&)> askOpenFile;
    std::function<void(const QStringList&)> showLog;
    // The error list of a workbook update, shown in the text preview.
    std::function<void(const QStringList&)> showReport;
    // The saved error list, opened with the program the desktop gives its kind of file.
    std::function<void(const QString&)> openFile;
    // The column choice of the workbook export from the stored value: the chosen names and
    // "publikovat na www"; nothing for cancel.
    struct ColumnChoice {
        QStringList chosen;
        bool onlyWww = false;
    };
    std::function<std::optional<ColumnChoice>(const QString& iniValue)> askColumns;
    // Renames an item of the centre with its lines (the browse's ID change, ZmenaID).
    std::function<bool(const QString&, const QString&, QString&)> renameItem;

    // Menu handlers.
    void Hromadnzmnyvcenku1Click();
    void Vynulovatvechnypotenstavyapotenceny1Click();
    void Inicializacepotenchstavvcenkuna0ks0K1Click();
    void Opravadb1Click();
    void mnu_doplniteankodClick();
    void Provechnykdydlouh12vypotatEANkontrolnslici1Click();
    void PromodeoznaenvytvoitaduEANkdvkontrolnslice1Click();
    void Vytvoitexportnsouborprosynchronizaci1Click();
    void Importovatsynchronizansoubor1Click();
    void ExportvybranchpoloekdoXML1Click();
    void ExportvechpoloekdoXML1Click();
    void Exportaktivnhocenku1Click();
    void Exportaktivnhocenku2Click();  // the same with the log window
    void Exportcenvechny1Click();
    void Exportvistan1Click();
    void ExportdoXLS1Click();
    void VynulovatpoleINVENTURAKS1Click();
    void ExportnenulovchstavdoXLSpropotebyinventury1Click();
    void VytvoitDLspotebapoprovedeninventue1Click();
    void KovkontrolasInventurakoncovstavacena1Click();
    void ZmnyIDvcenkuhromadndleXLS1Click();
    void Doplnnpopis1Click();
    void OpravaPOCSTAVaPOCCENAzXLS1Click();
    void ImportXLS1slIDcenaHsl21Click();
    void AktualizacecenaAzcenaCpokudjdeozven1Click();
    void AkturalizacecenkuzXLSsouboru1Click();
    void AktualizacecenkuPOPISYpoloekdleDKzGDB1Click();

    // The update workbooks are read from the base folder under these names.
    static QString updateWorkbook(const char* name);

    // The submenu of the functions menu with the caption, made when missing (before the
    // separator above "Databázové funkce").
    static QMenu* submenu(TDP_cenik2& window, const QString& caption);
    // An item of a submenu (or of the functions menu when `menu` is null), named by its handler.
    QAction* addItem(QMenu* menu, const QString& caption, const QString& handler,
                     void (PriceListFunctions::*run)());

private:
    QString stred() const;
    QString sklad() const;
    bool supervisorOnly();
    void showSkipped(const QStringList& skipped);
    void exportXml(const QVector<QPair<QString, QString>>& items);
    void stockWorkbook(bool withLog);
    // Runs an export; a file error is shown (nothing is left half written).
    bool guarded(const std::function<void()>& run);
    // The end of a workbook update: the refusal, or the error list saved and shown.
    void finishUpdate(bool ok, const QStringList& errors, const QStringList& refused,
                      const QString& doneText);

    TDP_cenik2& w_;
};
