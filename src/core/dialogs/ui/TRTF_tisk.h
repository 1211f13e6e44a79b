#pragma once

#include <QWidget>

#include <memory>

#include "core/dialogs/TextPreview.h"

class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

// "Náhled tisku a tisk TXT sestav s možností editace": preview of a plain-text report that
// the user may edit, set in another fixed-pitch font and print.
class TRTF_tisk : public QWidget {
    Q_OBJECT
public:
    explicit TRTF_tisk(QWidget* parent = nullptr);
    ~TRTF_tisk() override;

    // The one preview of the program, created on first use.
    static TRTF_tisk& global();
    // Shows lines of a text report in the one preview, brought to the front; over a modal
    // window it is modal itself.
    static void present(const QStringList& lines,
                        PrintOrientation orientation = PrintOrientation::Portrait);

    void setLines(const QStringList& lines);
    void appendLines(const QStringList& lines);
    bool loadFile(const QString& name);
    void setOrientation(PrintOrientation orientation);
    PrintOrientation orientation() const;
    // Where "Otevři soubor" starts.
    void setOpenFolder(const QString& folder) { openFolder_ = folder; }
    void applyFont();
    // "Tisk": the text on the printer (or into the PDF file) set by "Nastavení Tisku"; a print
    // that cannot start says why and leaves the settings ready for the next one.
    void print();
    // The printer and its settings, as "Nastavení Tisku" edits them.
    QPrinter& printer() { return *printer_; }

    QPushButton* bt_tiskni = nullptr;
    QPushButton* bt_otevri = nullptr;
    QFontComboBox* FontComboBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QRadioButton* naVysku = nullptr;
    QRadioButton* naSirku = nullptr;
    QPushButton* Button2 = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openFile();
    void showText();
    // The window grows (never shrinks) until its widest line shows whole, as far as its
    // screen's free area allows: a wide report keeps its last column in view.
    void widenToText();

    TextPreview preview_;
    std::unique_ptr<QPrinter> printer_;
    QButtonGroup* rg_orientace = nullptr;
    QString openFolder_;
};
