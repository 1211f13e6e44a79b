#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/dialogs/GoToSearch.h"
#include "shell/list/ListFunctions.h"
#include "shell/list/ListWindowHooks.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/mainwindow/MainWindowServices.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class TDFind;
class TZaznam0;

namespace db {
class Dataset;
}

// The base of every list window: one view of the catalogue in a read-only grid with the
// buttons on the right, the letter keys, the remembered row, the pick modes and the refresh
// when another workstation changed the view. The rules live in ListWindowLogic; this class
// binds them to the widgets. Descendants re-declare the new and edit handlers (calling the
// base first) and show their record window there.
class TDataPohled0 : public QDialog, public ListWindowHooks {
    Q_OBJECT
public:
    TDataPohled0(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);
    ~TDataPohled0() override;

    Tdatapohled& Datapohled() { return logic_.view(); }
    ListWindowLogic& logic() { return logic_; }
    QTableView* grid() const { return DBGrid1; }
    // The grid's column widths in pixels, 0 for a hidden column: what a list print takes.
    QVector<int> gridWidths() const;
    QPushButton* button(const QString& name) const;
    QAction* action(const QString& name) const;
    QLabel* heartbeat() const { return Label3; }
    QMenu* functionsMenu() const { return PopMenu_funkce; }
    QAction* initItem() const { return Inicializacedatabze1; }

    bool Zije = true;                  // false once the window freed itself
    bool Uvolnit_pri_zavreni = false;  // closing frees the window
    QString Aktualni_trideni;          // the sort in force

    int currentRow() const;
    void setCurrentRow(int row);
    // Reads the list at its end and stands on its last row (a read error is shown).
    void goToLastRow();
    QList<int> markedRows() const;
    // The same rows in the order the user marked them.
    QList<int> markedRowsInMarkingOrder() const;

    // Rebuilds and reopens the list, keeping the current row when it is still there.
    void Nacti_data();
    // Re-reads the list when the view's change counter moved (timer, F7, own actions).
    void Obnov_pri_zmene();
    void Vycentruj_radek();
    void Enter_pressed();

    // Action handlers (descendants call the base first).
    virtual void bt_dalsiClick();
    virtual void bt_opravaClick();
    virtual void BT_kopieClick();
    virtual void bt_zrusitClick();
    // The rows a delete takes: the marked ones, or the current row when none is marked.
    virtual QList<int> rowsToDelete() const;
    void Inicializacedatabze1Click();
    // "CSV": the marked rows (all rows when none) to "Exporty Dat" under the base folder;
    // "Import databáze": the view's file of "Importy dat" in place of its rows.
    void CSV1Click();
    void Importdatabze1Click();
    // The second half of a descendant's new or edit: shows the record window over the row
    // (saved once by F10, cancelled otherwise), commits, restarts the refresh and re-reads the
    // list standing on the row. True when the row was saved.
    bool editInRecordWindow(TZaznam0& record, db::Dataset& row);
    // Find, go-to, filters, print forms, reports, sort presets: the list functions.
    // The list's own find dialog, kept with its text, column, direction and options, so the
    // next search goes on from the row found.
    virtual void Hledn2Click();
    TDFind* findDialog();
    virtual void bt_JdiClick();
    virtual void bt_FiltryClick();
    virtual void bt_TiskClick();
    virtual void bt_sestavyClick();
    virtual void bt_trideniClick();
    virtual void PrimyTiskClick();
    void ProvedTrideni(const QString& fields) override;
    void Tisk_formulare(bool direct) override;
    // Runs one definition: preview, printing at once, or the template editor.
    void Tisk_sestavy(const ReportDefinition& definition, bool print);
    ListFunctions& functions() { return *functions_; }
    // The go-to field and the dialog's kind of key for it.
    QString goToField() const;
    KeyKind goToKind(const QString& field) const;

    // Virtual operations of the base.
    QString Zvolit_ID_pro_kopii(const QString& oldId) override;
    virtual bool Kopie_zaznamu();
    // The colours of a row that is neither current nor marked; they come in as the scheme's.
    virtual void Barvy_radku(int row, MainWindowServices::CellColours& colours) {}
    int schema() const { return Schema; }
    // The descendant's create and destroy handlers. A virtual call from the base's own
    // constructor or destructor would never reach a descendant, so they run from here:
    // FormCreate once the window is constructed (the opener calls it, the first show at the
    // latest) and FormDestroy before it is freed (release, a close that frees the window).
    virtual void On_FormCreate() {}
    virtual void On_FormDestroy() {}
    void FormCreate();
    void FormDestroy();
    // Runs the destroy handlers, then frees the window.
    static void release(TDataPohled0* window);
    struct Release {
        void operator()(TDataPohled0* window) const { release(window); }
    };

    // The refresh timer (interval from the settings; 0 never fires).
    QTimer* refreshTimer() const { return Timer1; }
    void startTimer1();
    void stopTimer1();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtons(QWidget* panel);
    void buildActions();
    void buildMenu();
    QAction* addAction(const QString& name, const QKeySequence& key,
                       void (TDataPohled0::*handler)());
    void FormShow();
    void applyDisabledActions();
    void applyLayout();
    void showMemo();
    void updateMemo();
    void Informace();
    void ZavritOkno() { close(); }
    void bt_FunkceClick();
    void toggleHeartbeat();
    // Makes the row current without scrolling further than needed; false when there is none.
    bool standOn(int row);
    // The grid line (0 = the top line shown) the row stands on, -1 when it is not shown.
    int gridLine(int row) const;
    // Makes the row current on the given grid line (centred when the line is -1).
    void standOnLine(int row, int line);
    // F11: the standard colours and back to the scheme of the settings.
    void toggleSchema();
    void fetchEarlierAtTop();
    bool enabled(const QString& buttonName) const;
    void initListFunctions();
    // Picks one definition by its title (the only one without asking); nothing when none.
    std::optional<ReportDefinition> chooseDefinition(bool reports);

    ListWindowLogic logic_;
    std::unique_ptr<ListFunctions> functions_;
    QTableView* DBGrid1 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QLabel* Label3 = nullptr;
    QTimer* Timer1 = nullptr;
    QMenu* PopMenu_funkce = nullptr;
    QAction* Inicializacedatabze1 = nullptr;
    QAction* F11item = nullptr;
    QAction* F11key = nullptr;
    TDFind* find_ = nullptr;
    QList<QPushButton*> buttons_;
    QList<QAction*> actions_;
    bool created_ = false;
    bool destroyed_ = false;
    int Schema = 0;
    int Schema_puvodni = 0;
};
