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
    // Renames an item of the centre with its lines (the browse's ID change); set by the
    // browse. Without it an item matched by EAN under another ID refuses the import.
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

    TDP_cenik2& w_;
};
