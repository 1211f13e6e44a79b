/*
 * Builds the manual chooser: a header with a link-styled button for PDF viewer download pages, the
 * list of manuals, and a label with the folder path. The list is rebuilt from ManualList on every
 * show, which can also delete unlisted PDFs. A double click maps the item to its row and opens the
 * file through ShellOpen. The viewer button lets ContactLinks pick one of the configured pages
 * through a TDVolba line choice and opens the chosen page.
 */
#include "shell/help/ui/TDVyberManualuPDF.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/ui/TDVolba.h"
#include "core/files/DesktopPrograms.h"
#include "platform/dialogs/DialogService.h"
#include "shell/help/ManualList.h"
#include "shell/masterdata/ContactLinks.h"

TDVyberManualuPDF::TDVyberManualuPDF(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("..."));
    resize(500, 500);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Manuály k programu v PDF\n(Adobe Acrobat Reader)"), this), 1);
    viewer_ = new QPushButton(QStringLiteral("Zde je možno stáhnout\nbezplatně prohlížeč PDF"), this);
    viewer_->setFlat(true);
    viewer_->setCursor(Qt::PointingHandCursor);
    // A flat button with this style sheet looks like a hyperlink.
    viewer_->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    connect(viewer_, &QPushButton::clicked, this, &TDVyberManualuPDF::openViewerDownload);
    top->addWidget(viewer_);
    layout->addLayout(top);
    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
    folder_ = new QLabel(this);
    layout->addWidget(folder_);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The row of the clicked item is passed on, and openItem reads the item back; this lets
        // callers also open a manual by row.
        openItem(list_->row(item));
    });
}

void TDVyberManualuPDF::showEvent(QShowEvent* event) {
    // Refilled on every show, so reopening the dialog reflects files added or removed since;
    // clear() first prevents duplicate rows.
    QDialog::showEvent(event);
    const QString folder = ManualList::folder();
    folder_->setText(folder);
    list_->clear();
    list_->addItems(ManualList::load(folder));
}

void TDVyberManualuPDF::openViewerDownload() {
    DialogService& dialogs = DialogService::instance();
    const QUrl page = ContactLinks::OpenWebPage(
        ManualList::viewerPages(), dialogs, [this, &dialogs](const QString& caption, const QStringList& lines) {
            return TDVolba::pickLine(dialogs, this, caption, lines);
        });
    // An empty URL means no page was chosen; FullyEncoded escapes the address before it is handed
    // on.
    if (!page.isEmpty()) ShellOpen(page.toString(QUrl::FullyEncoded), &dialogs);
}

void TDVyberManualuPDF::openItem(int row) {
    QListWidgetItem* item = list_->item(row);
    // A row out of range gives a null item, and nothing is opened.
    if (!item) return;
    // The item text is the name without extension; file() adds the extension back in the case
    // found on disk.
    ShellOpen(ManualList::file(ManualList::folder(), item->text()), &DialogService::instance());
}
