#pragma once

#include <QDialog>

#include "shell/columns/ColumnChooser.h"

class QAction;
class QPushButton;
class QTableWidget;
class TDataPohled0;

// "Seznam sloupců pro zobrazení v datapohledu": which columns a list shows, in which order,
// how wide and how aligned. "Uložit nastavení" stores the choice in the user's profile
// (only this list's section of the file is rewritten) and the list re-reads its rows.
class TFSeznamSloupcu2 : public QDialog {
    Q_OBJECT
public:
    explicit TFSeznamSloupcu2(TDataPohled0& list);

    // Shows the chooser for the list and re-reads the list afterwards.
    static void chooseFor(TDataPohled0& list);

    ColumnChooser& chooser() { return chooser_; }
    QTableWidget* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Uložit nastavení"
    QPushButton* Button2 = nullptr;  // "Načti přednastavené"

    void Button1Click();
    void Button2Click();
    void moveRow(int by);
    // A row dragged with the mouse (pressed on one row, released on another) to its place.
    void dragRow(int from, int to);
    // "Exportuj jako přednastavené": the preset text, also put on the clipboard.
    QString exportPreset();
    void cellClicked(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const GridLayout& grid);
    static GridLayout gridColumns(TDataPohled0& list);
    void showRows();
    QList<ColumnChooser::Field> fields();

    TDataPohled0& list_;
    ColumnChooser chooser_;
    int pressedRow_ = -1;
};
