#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "documents/DocumentHeaderLogic.h"
#include "documents/ui/FieldBinder.h"
#include "shell/list/ui/TZaznam0.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QHBoxLayout;
class QTabWidget;

// The record window of one document header: partner and addresses from the address book,
// payment, the texts before and after the lines with their preset texts, appendix and the
// firm's own account, the VAT summary, and the way to the lines (F9) and the recount (F11).
// The kinds' own windows build on it.
class TZaznam1 : public TZaznam0 {
    Q_OBJECT
public:
    explicit TZaznam1(DocumentHeaderLogic::Env env, QWidget* parent = nullptr);
    ~TZaznam1() override;

    // The window of the document's lines, shown modally (read-only for a closed document);
    // plugged in by the lines window. Without it F9 only recounts.
    static std::function<void(TZaznam1&, bool readOnly)>& linesWindow();
    // Reprices the lines of the document by a coefficient ("Kurz") as one write held in the
    // document's unit of work (dropped again when the user does not take the new amounts);
    // the button is disabled while nothing is plugged in.
    static std::function<void(TZaznam1& window, const QString& kind, const QString& number,
                              Decimal rate)>&
    repriceLines();

    DocumentHeaderLogic& logic() { return logic_; }
    FieldBinder& fields() { return fields_; }
    QTabWidget* pages() const { return PageControl1; }
    // A group of the kind's own fields on the first page, placed before the finance group
    // (in the order added).
    void addTopGroup(QWidget* group);
    QLineEdit* edit(const QString& field) const;
    QPlainTextEdit* memo(const QString& field) const;
    QComboBox* presetsBefore() const { return ComboBox2; }
    QComboBox* presetsAfter() const { return ComboBox1; }
    int SplatnostFaktur() const { return logic_.SplatnostFaktur; }
    // The folder of the preset text files of the firm and year.
    QString presetFolder() const;

    // Handlers (descendants may replace them).
    virtual void BSpecifikaceClick();
    virtual void PrepocetExecute();
    // "Změny částek" over the lines' totals; true when the user took them into the header.
    bool offerTotals();
    virtual void bt_kurzClick();
    void bt_okClick() override;
    void DBEdit3Exit();
    void DBEdit51Exit();
    void Button4Click();
    void Button7Click();
    void presetChosen(bool beforeLines, int index);
    void savePresetText(bool beforeLines, bool perCentre);
    void removePresetText(bool beforeLines);

    // Asks for the corrections of the amounts; the confirmed values or nothing.
    std::function<std::optional<DocumentTotals>(const DocumentTotals& stored,
                                                const DocumentTotals& computed, bool lockTotal)>
        askChanges;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether the row is still being edited: a field left as the saved window closes finds
    // it stored already, and its exit then does nothing.
    bool editingRow() const;
    // The line changes of the lines window and the repricing, held in the document's unit of
    // work until its save, count as the window's own.
    bool holdsChanges() const override;
    // False (the reason shown, the field focused) while a number field reads as no number.
    bool numbersValid();
    // An amount the window shows only (grey, passed over by Tab and the mouse) or one the
    // user enters and edits.
    void setAmountReadOnly(const QString& field, bool readOnly);

private:
    void buildPages();
    QHBoxLayout* topRow_ = nullptr;
    int topGroups_ = 0;
    QWidget* basicPage();
    QWidget* textsPage();
    QWidget* appendixPage();
    QWidget* billingPage();
    // An edited text, or a number the window shows only (grey, passed over by Tab): a money
    // amount with its two decimals, or another number (a percentage) as it stands.
    enum class Shown { Text, Amount, Number };
    QLineEdit* addEdit(class QGridLayout* grid, int row, int column, const QString& caption,
                       const QString& field, Shown shown = Shown::Text);
    void reload();
    void markUndelivered();
    void fillPresets();
    void keyF2(QLineEdit* edit);
    bool guarded(const std::function<void()>& action);
    // A step of the lines and summary, written to the main window's log while logging is on.
    static void logLines(const char* step);

    DocumentHeaderLogic logic_;
    FieldBinder fields_;
    DialogService& dialogs_;
    QTabWidget* PageControl1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* BT_prepocet = nullptr;
    QPushButton* bt_kurz = nullptr;
    QPushButton* Button7 = nullptr;
    QList<DocumentHeaderLogic::PresetText> before_;
    QList<DocumentHeaderLogic::PresetText> after_;
};
