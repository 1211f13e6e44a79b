#include "shell/help/ui/TDVyberManualuPDF.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "core/files/DesktopPrograms.h"
#include "platform/dialogs/DialogService.h"
#include "shell/help/ManualList.h"

TDVyberManualuPDF::TDVyberManualuPDF(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("..."));
    resize(500, 500);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Manuály k programu v PDF\n(Adobe Acrobat Reader)"), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
    folder_ = new QLabel(this);
    layout->addWidget(folder_);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        openItem(list_->row(item));
    });
}

void TDVyberManualuPDF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QString folder = ManualList::folder();
    folder_->setText(folder);
    list_->clear();
    list_->addItems(ManualList::load(folder));
}

void TDVyberManualuPDF::openItem(int row) {
    QListWidgetItem* item = list_->item(row);
    if (!item) return;
    ShellOpen(ManualList::folder() + u'/' + item->text() + QStringLiteral(".pdf"), &DialogService::instance());
}
