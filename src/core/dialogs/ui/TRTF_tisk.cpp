/*
 * Gives a plain-text report an editable, fixed-pitch preview window and prints it. The text is
 * held in a TextPreview; setLines, appendLines and loadFile change it there, and showText copies
 * it into the edit and widens the window to the longest line. The orientation lives in the
 * TextPreview, the QPrinter and the radio buttons, and setOrientation sets all three. Font choices
 * reach the edit through applyFont, which every show also runs. present reuses one program-wide
 * instance and takes its modality from the active modal window.
 */
#include "core/dialogs/ui/TRTF_tisk.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/reports/ui/PrintStart.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "platform/ui/WindowCloser.h"
#include "platform/ui/WindowFit.h"

namespace {

// Any value other than Portrait prints landscape.
QPageLayout::Orientation pageOrientation(PrintOrientation orientation) {
    return orientation == PrintOrientation::Portrait ? QPageLayout::Portrait
                                                     : QPageLayout::Landscape;
}

}  // namespace

TRTF_tisk::TRTF_tisk(QWidget* parent)
    : QWidget(parent, Qt::Window), printer_(std::make_unique<QPrinter>()) {
    setWindowTitle(QStringLiteral("Náhled tisku a tisk TXT sestav s možností editace"));
    bt_tiskni = new QPushButton(QStringLiteral("Tisk"), this);
    bt_otevri = new QPushButton(QStringLiteral("Otevři soubor"), this);
    FontComboBox1 = new QFontComboBox(this);
    // Only monospaced, scalable fonts are offered, so the report's columns stay lined up at any
    // size.
    FontComboBox1->setFontFilters(QFontComboBox::MonospacedFonts | QFontComboBox::ScalableFonts);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(TextPreview::fontSizes());
    ComboBox1->setCurrentText(QString::number(TextPreview::kDefaultFontSize));
    Button1 = new QPushButton(QStringLiteral("Nastavení Tisku"), this);
    auto* orientationBox = new QGroupBox(QStringLiteral(" Orientace tisku "), this);
    naVysku = new QRadioButton(QStringLiteral("na výšku"), orientationBox);
    naSirku = new QRadioButton(QStringLiteral("na šířku"), orientationBox);
    rg_orientace = new QButtonGroup(this);
    // The button ids are the PrintOrientation values, so idClicked and setOrientation convert
    // between them with a plain cast.
    rg_orientace->addButton(naVysku, int(PrintOrientation::Portrait));
    rg_orientace->addButton(naSirku, int(PrintOrientation::Landscape));
    auto* orientationLayout = new QHBoxLayout(orientationBox);
    orientationLayout->addWidget(naVysku);
    orientationLayout->addWidget(naSirku);
    Button2 = new QPushButton(QStringLiteral("Vymazat"), this);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{bt_tiskni, bt_otevri, FontComboBox1,
                                                      ComboBox1, Button1, orientationBox, Button2})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget((new WindowCloser(*this))->button());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(RichEdit1);
    resize(1000, 700);

    // Lucida Console when installed, otherwise the system's fixed-pitch font.
    const QString preferred = TextPreview::preferredFont();
    FontComboBox1->setCurrentFont(QFontDatabase::hasFamily(preferred)
                                      ? QFont(preferred)
                                      : QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A new window starts landscape; present then sets whatever orientation its caller asks for.
    setOrientation(PrintOrientation::Landscape);

    connect(FontComboBox1, &QFontComboBox::currentFontChanged, this, &TRTF_tisk::applyFont);
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TRTF_tisk::applyFont);
    connect(rg_orientace, &QButtonGroup::idClicked, this,
            [this](int id) { setOrientation(PrintOrientation(id)); });
    connect(bt_tiskni, &QPushButton::clicked, this, &TRTF_tisk::print);
    connect(bt_otevri, &QPushButton::clicked, this, &TRTF_tisk::openFile);
    // Settings made in this dialog stay in printer_ for later prints, but print applies the
    // checked orientation over them.
    connect(Button1, &QPushButton::clicked, this, [this] {
        QPrintDialog dialog(printer_.get(), this);
        dialog.exec();
    });
    connect(Button2, &QPushButton::clicked, RichEdit1, &QPlainTextEdit::clear);
}

TRTF_tisk::~TRTF_tisk() = default;

TRTF_tisk& TRTF_tisk::global() {
    // QPointer turns null once the window is deleted, so the next call builds a new one, with no
    // parent.
    static QPointer<TRTF_tisk> preview;
    if (!preview) preview = new TRTF_tisk;
    return *preview;
}

void TRTF_tisk::present(const QStringList& lines, PrintOrientation orientation) {
    TRTF_tisk& preview = global();
    preview.setOrientation(orientation);
    preview.setLines(lines);
    // Shown from a modal window (the posting window's protocol), the preview would be blocked
    // by it: it is modal itself then, so that it can be read, printed and closed.
    const Qt::WindowModality modality =
        QApplication::activeModalWidget() && QApplication::activeModalWidget() != &preview
            ? Qt::ApplicationModal
            : Qt::NonModal;
    // Qt applies a modality change only to a hidden window, so the window is hidden here and shown
    // again below.
    if (preview.windowModality() != modality) {
        preview.hide();
        preview.setWindowModality(modality);
    }
    preview.show();
    preview.raise();
}

void TRTF_tisk::setLines(const QStringList& lines) {
    preview_.setLines(lines);
    showText();
}

void TRTF_tisk::appendLines(const QStringList& lines) {
    // The edit's current contents become the base, so text the user typed is kept when lines are
    // appended.
    preview_.setText(RichEdit1->toPlainText());
    preview_.appendLines(lines);
    showText();
}

bool TRTF_tisk::loadFile(const QString& name) {
    if (!preview_.loadFile(name)) return false;
    showText();
    return true;
}

void TRTF_tisk::setOrientation(PrintOrientation orientation) {
    preview_.setOrientation(orientation);
    printer_->setPageOrientation(pageOrientation(orientation));
    rg_orientace->button(int(orientation))->setChecked(true);
}

PrintOrientation TRTF_tisk::orientation() const { return preview_.orientation(); }

void TRTF_tisk::applyFont() {
    FontComboBox1->setEnabled(false);
    ComboBox1->setEnabled(false);
    // preview_ keeps the size read from the box, and the font gets the size preview_ then reports.
    preview_.setFontSize(ComboBox1->currentText().toInt());
    QFont font = FontComboBox1->currentFont();
    font.setPointSize(preview_.fontSize());
    RichEdit1->setFont(font);
    FontComboBox1->setEnabled(true);
    ComboBox1->setEnabled(true);
    widenToText();
}

void TRTF_tisk::widenToText() {
    // A hidden window skips the measuring. The next show runs applyFont, which calls this again.
    if (!isVisible()) return;
    const QFontMetrics metrics(RichEdit1->font());
    int widest = 0;
    for (const QString& line : RichEdit1->toPlainText().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The layout is activated first so that the viewport's width is current when the space around
    // it is taken.
    if (QLayout* l = layout()) l->activate();
    // Besides the text the edit shows its margins and the cursor; the rest of the window's
    // width is what lies around the edit's viewport.
    const int around = width() - RichEdit1->viewport()->width();
    // Example: a widest line of 800, 30 pixels around the viewport, a cursor of 1, the extra 1 and
    // a document margin of 4 on each side give 840. At a width of 1000 nothing changes. At 700 the
    // window grows to 840, and WindowFit then limits it to the screen's free area.
    const int wanted = widest + around + RichEdit1->cursorWidth() + 1 +
                       2 * int(std::ceil(RichEdit1->document()->documentMargin()));
    if (wanted <= width()) return;
    resize(wanted, height());
    WindowFit::fit(*this, WindowFit::availableFor(*this));
}

void TRTF_tisk::print() {
    // The checked radio button decides the orientation, whatever the print dialog set.
    setOrientation(PrintOrientation(rg_orientace->checkedId()));
    printer_->setDocName(TextPreview::printTitle());
    PrintStart::run(printer_, DialogService::instance(), [this](QPrinter& printer) {
        // The edit's text, including the user's own edits, is what gets printed.
        RichEdit1->print(&printer);
        return true;
    });
}

void TRTF_tisk::showEvent(QShowEvent* event) {
    // The print dialog may have changed printer_'s orientation, so the buttons and preview_ follow
    // it before the window shows.
    const bool portrait = printer_->pageLayout().orientation() == QPageLayout::Portrait;
    setOrientation(portrait ? PrintOrientation::Portrait : PrintOrientation::Landscape);
    applyFont();
    QWidget::showEvent(event);
}

void TRTF_tisk::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TRTF_tisk::openFile() {
    const QString name =
        AskOpenFileName(this, {}, openFolder_, QStringLiteral("Textové soubory (*.txt)"));
    // An empty name means the dialog was cancelled. A file that loadFile cannot read leaves the
    // text as it was.
    if (!name.isEmpty()) loadFile(name);
}

void TRTF_tisk::showText() {
    RichEdit1->setPlainText(preview_.text());
    widenToText();
}
