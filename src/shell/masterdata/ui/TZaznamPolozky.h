#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "shell/list/ui/TZaznam0.h"

class QCheckBox;
class QComboBox;
class DateEdit;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// A record window whose controls are bound to columns of the edited row: the values are
// shown when the window opens and written into the row, when changed, before it is saved.
// Descendants lay out their controls with the add... helpers and may check the row in
// checkBeforeSave().
class TZaznamPolozky : public TZaznam0 {
    Q_OBJECT
public:
    explicit TZaznamPolozky(QWidget* parent = nullptr);

    using KeyFilter = std::function<QChar(QChar)>;

    QWidget* control(const QString& field) const;
    QLineEdit* edit(const QString& field) const;
    // The control's value as the row would get it ("T"/"F" for check boxes).
    QString value(const QString& field) const;
    void setValue(const QString& field, const QString& value);
    void setFieldReadOnly(const QString& field, bool readOnly);
    // The edit of the field shows its value through `display` (a number's format): when the
    // window shows the row, when the value is set and when the user leaves the field.
    using Display = std::function<QString(const QString&)>;
    void setDisplay(const QString& field, const Display& display);
    // F2 in the control runs the action.
    void onF2(const QString& field, std::function<void()> action) {
        onKey(field, QKeyCombination(Qt::Key_F2), std::move(action));
    }
    void onKey(const QString& field, QKeyCombination key, std::function<void()> action);
    // Shift+F1 in the field, or its help picture, opens the manual's topic.
    void helpTopic(const QString& field, const QString& topic);

    // Writes the changed controls into the row (also done by the save). A number field holding
    // no number is left out (its text stays); the first one is named and focused and false
    // returned, quietly (live sums while typing) only left out.
    bool storeFields(bool tellInvalid = true);
    // Shows the row again; a number field keeps a typed text that is no number while the row
    // still holds the value it showed (the text was never stored, and is not lost).
    void loadFields();

    void bt_okClick() override;

protected:
    // A line of a form: caption, column and the most characters (0: no limit).
    struct EditRow {
        const char* label;
        const char* field;
        int maxLength = 0;
    };

    QLineEdit* addEdit(QFormLayout* form, const QString& label, const QString& field,
                       int maxLength = 0, KeyFilter filter = {});
    // An edit per row, in order.
    void addEdits(QFormLayout* form, std::initializer_list<EditRow> rows);
    // The body as the fields of `top` above a tab widget ("PageControl1") that takes the
    // rest of the height; the tab widget is returned for the pages. Its tab bar is no Tab
    // stop: Tab goes from the fields above into the fields of the page shown.
    QTabWidget* addPages(QFormLayout* top);
    // A page of `pages` holding a form with an edit per row; more rows go into the form.
    QFormLayout* addPage(QTabWidget* pages, const QString& caption,
                         std::initializer_list<EditRow> rows = {});
    // Entering page i of `pages` puts the focus on field firstFields[i] (none where the list
    // has no such entry or it is empty).
    void focusFirstFieldOnPage(QTabWidget* pages, const QStringList& firstFields);
    // A date column: the program's date edit (F2 calendar, impossible dates named and refused).
    DateEdit* addDate(QFormLayout* form, const QString& label, const QString& field);
    QCheckBox* addCheck(QFormLayout* form, const QString& caption, const QString& field);
    // A check box in a cell of a grid (several to a row keep a window low).
    QCheckBox* addCheck(QGridLayout* grid, int row, int column, const QString& caption,
                        const QString& field);
    QPlainTextEdit* addMemo(QFormLayout* form, const QString& label, const QString& field);
    // A list of captions stored as the values.
    QComboBox* addCombo(QFormLayout* form, const QString& label, const QString& field,
                        const QStringList& captions, const QStringList& values);
    // Shows the row with the focus in the first field the user can type into (descendants
    // may move it after).
    void FormShow() override;
    void focusFirstField();
    // The row with the controls' values; false keeps the window open (reason shown).
    virtual bool checkBeforeSave() { return true; }
    // Every one of the fields holds a value in the row (its control's value where the row has
    // no such column); otherwise the first empty one is named by its caption ("Pole "Datum"
    // nesmí být prázdné"), takes the focus and false is returned.
    bool requireFields(const QStringList& fields);
    // The row while it is being typed into (edited or new), else nullptr.
    db::Dataset* editedRow() const;
    // Runs `work` on the edited row with the controls' values stored (a number field holding
    // no number named when `tellInvalid`, else left out), shows a database error it throws,
    // and shows the row again. False, and nothing run, when no row is being edited (a field
    // left after the save or the cancel) or while saveRowThrough runs (a message of the save
    // takes the focus out of a field, whose action must not change the row being saved).
    bool changeRow(const std::function<void(db::Dataset&)>& work, bool tellInvalid);
    // F10 through a save of the window's rules (the row with whatever goes with it): a date or
    // number that is not one is named and nothing saved; a database error from `save` is
    // shown. Saved, the window closes; otherwise it stays open with the row as the save left
    // it (the user's values) and false is returned.
    bool saveRowThrough(const std::function<bool(db::Dataset&)>& save);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Letters become capitals.
    static QChar upperKey(QChar c);

private:
    struct Binding {
        QString field;
        QWidget* widget = nullptr;
        QStringList values;  // combo boxes
        Display display;     // edits
        QString loaded;      // the control's value when the row was shown
        QString rowValue;    // the row's value then
    };
    void showRow(bool keepTyped);
    QSet<QString> numberFields() const;
    void bind(const QString& field, QWidget* widget, const QStringList& values = {});
    void showPageOf(QWidget* field);
    QString widgetValue(const Binding& b) const;
    void setWidgetValue(const Binding& b, const QString& value);

    QList<Binding> bindings_;
    bool saving_ = false;
    QHash<QObject*, QHash<int, std::function<void()>>> keys_;
};
