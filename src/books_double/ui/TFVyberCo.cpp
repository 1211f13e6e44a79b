/*
 * Asks to which rows of a list an action applies. The first instance built becomes program_, and
 * its destructor clears program_ only if it still points to itself. Zvolit calls prepare to set up
 * the buttons from the preset and the marked-row count, sets the result to "STORNO", and runs the
 * dialog modally. bt_okClick turns the checked button into a ScopeChoice scope, lets
 * ScopeChoice::chosen adjust it for the marked count, and stores its code in Kod. Cancelling or
 * closing the window leaves "STORNO".
 */
#include "books_double/ui/TFVyberCo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "books_double/ScopeChoice.h"

TFVyberCo::TFVyberCo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FVyberCo"));
    setWindowTitle(QStringLiteral("Volba způsobu provedení"));
    // Later instances do not replace the first one.
    if (!program_) program_ = this;
    auto* all = new QVBoxLayout(this);
    all->addWidget(new QLabel(
        QStringLiteral("Vámi zvolenou akci lze provést několika způsoby.\r\nZde si prosím zvolte "
                       "jak má být provedena.\r\nPokud toto pouze potvrdíte, bude proveden "
                       "implicitní způsob."),
        this));
    rb_all = new QRadioButton(QStringLiteral("&Všechny záznamy"), this);
    rb_from = new QRadioButton(QStringLiteral("Od &aktuálního záznamu dolu"), this);
    rb_vyber = new QRadioButton(QStringLiteral("Vybrané záznamy (označené &modře)"), this);
    rb_jeden = new QRadioButton(QStringLiteral("&Jeden aktuální záznam"), this);
    for (QRadioButton* r : {rb_all, rb_from, rb_vyber, rb_jeden}) all->addWidget(r);
    connect(rb_vyber, &QRadioButton::toggled, this, [this](bool on) {
        // The button is disabled when the marked count does not allow it, so this catches checking
        // it from code, such as prepare choosing Vyber, and moves the choice to the single current
        // row.
        if (on && !ScopeChoice::markedEnabled(marked_)) rb_jeden->setChecked(true);
    });
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Počet vybraných záznamů je:"), this));
    lb_pocet = new QLabel(this);
    lb_pocet->setObjectName(QStringLiteral("lb_pocet"));
    count->addWidget(lb_pocet);
    all->addLayout(count);
    auto* buttons = new QHBoxLayout;
    bt_ok = new QPushButton(QStringLiteral("OK (Enter, F10)"), this);
    bt_ok->setDefault(true);
    bt_zrusit = new QPushButton(QStringLiteral("Zrušit (Esc)"), this);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_zrusit);
    all->addLayout(buttons);
    connect(bt_ok, &QPushButton::clicked, this, &TFVyberCo::bt_okClick);
    connect(bt_zrusit, &QPushButton::clicked, this, &TFVyberCo::bt_zrusitClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            &TFVyberCo::bt_okClick);
}

TFVyberCo::~TFVyberCo() {
    if (program_ == this) program_ = nullptr;
}

void TFVyberCo::prepare(const QString& preset, int marked) {
    marked_ = marked;
    rb_vyber->setEnabled(ScopeChoice::markedEnabled(marked));
    lb_pocet->setText(ScopeChoice::markedText(marked));
    // The default branch covers Jeden and any scope without a case of its own.
    switch (ScopeChoice::initial(preset, marked)) {
        case ScopeChoice::Scope::All:
            rb_all->setChecked(true);
            break;
        case ScopeChoice::Scope::From:
            rb_from->setChecked(true);
            break;
        case ScopeChoice::Scope::Vyber:
            rb_vyber->setChecked(true);
            break;
        default:
            rb_jeden->setChecked(true);
    }
}

QString TFVyberCo::Zvolit(const QString& preset, int marked) {
    prepare(preset, marked);
    // Kod is reset on each call because the shared instance keeps its last code between uses.
    Kod = QStringLiteral("STORNO");
    exec();
    return Kod;
}

void TFVyberCo::bt_okClick() {
    using S = ScopeChoice::Scope;
    // With no button checked, the scope is Jeden.
    const S selected = rb_all->isChecked()     ? S::All
                       : rb_from->isChecked()  ? S::From
                       : rb_vyber->isChecked() ? S::Vyber
                                               : S::Jeden;
    Kod = ScopeChoice::code(ScopeChoice::chosen(selected, marked_));
    accept();
}

void TFVyberCo::bt_zrusitClick() {
    Kod = QStringLiteral("STORNO");
    reject();
}
