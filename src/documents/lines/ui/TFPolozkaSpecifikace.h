#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>

#include <memory>

#include "documents/lines/LineEditorLogic.h"

class CenikLookup;
class ChangesQuestion;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Dataset;
}

// "Položka specifikace": edits one document line that the lines window has put into insert or
// edit state. The item is found by number, EAN or code and priced by the line parameters; the
// window closes with OK ("Uložit (F10)") or Cancel and never posts the line itself; Esc and
// Cancel ask first when something was typed.
class TFPolozkaSpecifikace : public QDialog {
    Q_OBJECT
public:
    TFPolozkaSpecifikace(const ModuleOpening::LineParams& params,
                         LineEditorLogic::Settings settings, QWidget* parent = nullptr);
    ~TFPolozkaSpecifikace() override;
    // Shows the line modally; true when the user saved it.
    bool editLine(db::Dataset& line, CenikLookup& lookup);
    // Prepares the window over the line without showing it (tests drive it then).
    void begin(db::Dataset& line, CenikLookup& lookup);
    LineEditorLogic* logic() const { return logic_.get(); }

    QLineEdit* Edit1 = nullptr;    // EAN
    QLineEdit* DBEdit2 = nullptr;  // item number
    QLineEdit* DBEdit3 = nullptr;  // text
    QLineEdit* DBEdit4 = nullptr;  // unit
    QLineEdit* DBEdit9 = nullptr;  // quantity
    QLineEdit* edit3 = nullptr;    // code
    QLabel* lab_dk = nullptr;
    QLineEdit* DBEdit8 = nullptr;  // VAT rate
    QLineEdit* zakl_cena = nullptr;
    QLineEdit* Sleva = nullptr;
    QLineEdit* Jedn_cena = nullptr;
    QLineEdit* edit2 = nullptr;  // unit price with VAT
    QLineEdit* Cena_celkem = nullptr;
    QLineEdit* Cena_S_DPh = nullptr;
    QCheckBox* DBCheckBox1 = nullptr;  // ROZPUSTIT
    QWidget* Panel1 = nullptr;
    QLineEdit* DBEdit1 = nullptr;  // credit note's stock document
    QLineEdit* DBEdit5 = nullptr;  // job
    QLineEdit* DBEdit12 = nullptr;
    QLineEdit* DBEdit13 = nullptr;
    QLineEdit* DBEdit14 = nullptr;  // serial numbers
    QLineEdit* DBEdit15 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QToolButton* codeHelp_ = nullptr;  // the supplier codes' help picture

    void Button1Click();
    void POhybyExecute();  // F9: the price-list movements of the line's item
    void zmena_typu_dph_vkladaniExecute();
    void Zmena_typu_dkExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addEdit(class QGridLayout* grid, int row, int column, const QString& label,
                       const QString& field, int maxLength = 0);
    // Shows the line; with keepTyped a number field keeps a typed text that is no number while
    // the line still holds what the field showed (the text was never stored).
    void load(bool keepTyped = true);
    void showValue(QLineEdit* edit, const QString& value, bool keepTyped);
    QList<QLineEdit*> numberEdits() const;
    // Says that the edit's text is no number, naming the field; `again` also when that text
    // was already said.
    void tellUnreadable(QLineEdit* edit, bool again);
    // A step of showing the editor, written to the main window's log while logging is on.
    static void logShow(const char* step);
    void store(QLineEdit* edit);
    void storeAll();
    void leave(QLineEdit* edit);
    void showPriceEntry();
    void rateTabStop();
    void goOnWithQuantity();
    void pickRate();

    const ModuleOpening::LineParams& params_;
    LineEditorLogic::Settings settings_;
    db::Dataset* line_ = nullptr;
    std::unique_ptr<LineEditorLogic> logic_;
    QHash<QLineEdit*, QString> fields_;
    QHash<QLineEdit*, QString> shown_;  // a number field's value last shown
    QPair<QLineEdit*, QString> told_;   // the unreadable text last said
    bool loading_ = false;
    ChangesQuestion* question_ = nullptr;
};
