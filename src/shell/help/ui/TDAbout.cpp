/*
 * Builds the about dialog: a large bold title, then a form with the program name and the running
 * version and date from VersionCheck. Maker, web and mail rows follow, read from the [Internet]
 * section of the ini file and shown only when set. A licence button is shown only when the licence
 * PDF exists under the base directory. Links and the licence open through ShellOpen, which is
 * given the dialog service.
 */
#include "shell/help/ui/TDAbout.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/files/DesktopPrograms.h"
#include "core/files/IniFile.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/help/VersionCheck.h"

QString TDAbout::licencePath() {
    QString base = Akt_program.basedir;
    // A slash is appended only when missing, as for the manuals folder.
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    return base + QStringLiteral("Dokumenty/Licenční smlouva k V-ORKA SQL.pdf");
}

TDAbout::TDAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("O programu ..."));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("V-ORKA SQL 2026"), this);
    QFont big = title->font();
    // Doubles the default size, e.g. 9 pt becomes 18 pt.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Program:"), new QLabel(QStringLiteral("V-ORKA SQL 2026"), this));
    lab_verze_ = new QLabel(VersionCheck::runningVersion() + QStringLiteral("  (") +
                                VersionCheck::runningDate() + QStringLiteral(") "),
                            this);
    form->addRow(QStringLiteral("Verze:"), lab_verze_);
    const IniFile ini(IniFilePath());
    // Unlike web and mail, the maker is not trimmed, so a value of only blanks still adds a row.
    const QString maker = ini.readString(QStringLiteral("Internet"), QStringLiteral("Vyrobce"), {});
    const QString web = ini.readString(QStringLiteral("Internet"), QStringLiteral("WWW"), {}).trimmed();
    const QString mail = ini.readString(QStringLiteral("Internet"), QStringLiteral("Email"), {}).trimmed();
    if (!maker.isEmpty()) form->addRow(QStringLiteral("Výrobce:"), new QLabel(maker, this));
    auto link = [this](const QString& text, const QString& target) {
        // The text is HTML-escaped so characters such as & or < show as written; the href is a
        // placeholder and the real target is captured in the slot.
        auto* label = new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"), this);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(label, &QLabel::linkActivated, this,
                [target] { ShellOpen(target, &DialogService::instance()); });
        return label;
    };
    if (!web.isEmpty()) form->addRow(QStringLiteral("WWW:"), link(web, web));
    // The mail row opens a mailto: target built from the address.
    if (!mail.isEmpty()) form->addRow(QStringLiteral("E-mail:"), link(mail, QStringLiteral("mailto:") + mail));
    layout->addLayout(form);
    auto* modules = new QLabel(QStringLiteral("Moduly"), this);
    QFont bold = modules->font();
    bold.setBold(true);
    modules->setFont(bold);
    layout->addWidget(modules);
    licence_ = new QPushButton(QStringLiteral("Zobrazit licenční ujednání (PDF)"), this);
    // Existence is checked once, at construction; a file added while the dialog is open does not
    // make the button appear.
    licence_->setVisible(QFileInfo::exists(licencePath()));
    connect(licence_, &QPushButton::clicked, this, [] { ShellOpen(licencePath(), &DialogService::instance()); });
    layout->addWidget(licence_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    UseCzechButtonCaptions(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
