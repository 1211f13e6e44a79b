/*
 * Shows a template's text in a fixed-width editor and writes it back only after it parses and a
 * renderer can be built from it. A successful save is the only way the dialog is accepted; Zavrit
 * rejects without writing. The bytes written are exactly the UTF-8 bytes that were checked, stored
 * under the name given to the constructor.
 */
#include "core/reports/ui/TFNavrhSestavy.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reports/ReportFiles.h"
#include "core/reports/ReportRenderer.h"
#include "core/reports/ReportTemplate.h"
#include "platform/dialogs/DialogService.h"

TFNavrhSestavy::TFNavrhSestavy(const ReportFiles& files, QString nazevPts,
                               const QByteArray& content, DialogService& dialogs, QWidget* parent)
    : QDialog(parent), files_(files), name_(std::move(nazevPts)), dialogs_(dialogs) {
    setObjectName(QStringLiteral("NavrhSestavy"));
    setWindowTitle(QStringLiteral("Návrh sestavy ") + name_);
    resize(900, 650);
    Editor = new QPlainTextEdit(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The content is decoded as UTF-8, the same encoding save writes back.
    Editor->setPlainText(QString::fromUtf8(content));
    Ulozit = new QPushButton(QStringLiteral("&Uložit"), this);
    Ulozit->setObjectName(QStringLiteral("Ulozit"));
    Zavrit = new QPushButton(QStringLiteral("&Zavřít"), this);
    Zavrit->setObjectName(QStringLiteral("Zavrit"));
    connect(Ulozit, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a successful save; on failure it stays open with the text
        // intact, so the user can correct it.
        if (save()) accept();
    });
    connect(Zavrit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Ulozit);
    buttons->addWidget(Zavrit);
    auto* all = new QVBoxLayout(this);
    all->addWidget(Editor, 1);
    all->addLayout(buttons);
}

bool TFNavrhSestavy::save() {
    const QByteArray bytes = Editor->toPlainText().toUtf8();
    try {
        const ReportTemplate t = ReportTemplate::parse(bytes, name_);
        ReportRenderer check(t, {}, {}, {}, {});  // Mustache errors before anything is written
    } catch (const ReportTemplate::Error& e) {
        dialogs_.error(e.message());
        return false;
    }
    // dialogs_ is also passed to the write, and the write's result decides whether the dialog is
    // accepted.
    return files_.save(name_, bytes, dialogs_);
}
