/*
 * Builds the modal login dialog and reads back the chosen name and the typed password. The
 * constructor lays out the title, the picture, a fixed list of names and a masked password edit.
 * ask() runs it modally and returns the pair only when OK closed it, so a cancel yields no
 * credentials at all.
 */
#include "shell/users/ui/TDLogin.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/startup/ui/StartupPicture.h"
#include "platform/dialogs/DialogService.h"

TDLogin::TDLogin(const QStringList& names, QWidget* parent, const QString& splashFolder)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TDLogin"));
    setWindowTitle(QStringLiteral("Přihlášení do V-ORKA SQL"));
    auto* title = new QLabel(DialogService::applicationTitle(), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    VER = new QLabel(QStringLiteral("2026.01a"), this);
    VER->setObjectName(QStringLiteral("VER"));
    // The program's picture, as the start-up screen shows it, at half its size.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // A fixed size with scaled contents makes any loaded picture fill exactly 226 by 136 pixels,
    // whatever its own size.
    Image1->setFixedSize(226, 136);
    Image1->setScaledContents(true);
    Image1->setPixmap(StartupPicture::load(splashFolder));

    ejmeno = new QComboBox(this);
    ejmeno->setObjectName(QStringLiteral("ejmeno"));
    // The sort works on a copy, so the caller's list keeps its order; for example "bob", "Anna"
    // are shown as "Anna", "bob".
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    ejmeno->addItems(sorted);
    // Not editable, so currentText() can only return one of the listed names.
    ejmeno->setEditable(false);
    eheslo = new QLineEdit(this);
    eheslo->setObjectName(QStringLiteral("eheslo"));
    eheslo->setEchoMode(QLineEdit::Password);
    // Another name clears what was typed for the previous one.
    connect(ejmeno, &QComboBox::currentIndexChanged, eheslo, &QLineEdit::clear);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    // As the default button, OK takes Enter pressed in the password edit.
    OK->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Zrušit"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Jméno"), ejmeno);
    form->addRow(QStringLiteral("Heslo"), eheslo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(VER);
    layout->addWidget(Image1, 0, Qt::AlignHCenter);
    layout->addWidget(
        new QLabel(QStringLiteral("Zadejte prosím své uživatelské jméno a heslo"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    ejmeno->setFocus();
}

std::optional<Tobj_user::Credentials> TDLogin::ask(const QStringList& names, QWidget* parent) {
    TDLogin dialog(names, parent, StartupPicture::splashFolder());
    // Any close other than OK, including the window's own close, counts as a cancel.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    Tobj_user::Credentials typed{dialog.ejmeno->currentText(), dialog.eheslo->text()};
    // The password edit is emptied once its text has been copied, so the typed password remains
    // only in the returned value.
    dialog.eheslo->clear();
    return typed;
}
