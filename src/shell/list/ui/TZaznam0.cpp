#include "shell/list/ui/TZaznam0.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dbhelpers/DB_Support.h"
#include "core/files/ProfilIni.h"
#include "core/catalogue/TZamek.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FieldLabels.h"
#include "platform/ui/PopupEscapeGuard.h"
#include "platform/ui/ScreenBoundScrollArea.h"
#include "platform/ui/WindowFit.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/list/ui/ChangesQuestion.h"

TZaznam0::TZaznam0(QWidget* parent) : QDialog(parent), dialogs_(DialogService::instance()) {
    setObjectName(QStringLiteral("Zaznam0"));
    setWindowTitle(QStringLiteral("Záznam databáze"));
    resize(728, 414);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    bt_ok = new QPushButton(QStringLiteral("Uložit (F10)"), panel);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_ok->setDefault(true);
    bt_zrusit = new QPushButton(QStringLiteral("Zavřít (Esc)"), panel);
    bt_zrusit->setObjectName(QStringLiteral("bt_zrusit"));
    bt_zrusit->setAutoDefault(false);
    // Tab goes round the fields only, from the last back to the first; the buttons have F10
    // and Esc.
    bt_ok->setFocusPolicy(Qt::ClickFocus);
    bt_zrusit->setFocusPolicy(Qt::ClickFocus);
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch(1);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_zrusit);
    auto* layout = new QVBoxLayout(this);
    // The fields scroll where a small screen has no room for them all; the buttons stay. The
    // height kept free is the title bar, the buttons and a desktop panel.
    auto* scroll = new ScreenBoundScrollArea(QSize(40, 140), this);
    scroll->setObjectName(QStringLiteral("bodyScroll"));
    scroll->setWidget(body_);
    layout->addWidget(scroll, 1);
    layout->addWidget(panel);
    connect(bt_ok, &QPushButton::clicked, this, &TZaznam0::bt_okClick);
    connect(bt_zrusit, &QPushButton::clicked, this, &TZaznam0::closeAsked);
    popupEscape_ = new PopupEscapeGuard(this);
    question_ = new ChangesQuestion(*this, *body_, dialogs_);
    question_->setHeld([this] { return holdsChanges(); });

    auto add = [this](const char* name, const QKeySequence& key, void (TZaznam0::*handler)()) {
        addKeyAction(QString::fromLatin1(name), {key}, [this, handler] { (this->*handler)(); });
    };
    add("Ulozeni_zaznamu", QKeySequence(Qt::Key_F10), &TZaznam0::bt_okClick);
    add("Zavreni_zaznamu", QKeySequence(Qt::Key_Escape), &TZaznam0::escapePressed);
    add("Import_record_z_txt", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4),
        &TZaznam0::Import_record_z_txtExecute);

    Timer1 = new QTimer(this);
    Timer1->setInterval(RecordWindowLogic::kRenewMs);
    connect(Timer1, &QTimer::timeout, this, &TZaznam0::Timer1Timer);
}

TZaznam0::~TZaznam0() { Timer1->stop(); }

QAction* TZaznam0::addKeyAction(const QString& name, const QList<QKeySequence>& keys,
                                std::function<void()> run) {
    auto* a = new QAction(name, this);
    a->setObjectName(name);
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, std::move(run));
    addAction(a);
    return a;
}

bool TZaznam0::editRow(db::Dataset& dataset) {
    setDataset(&dataset);
    const bool saved = exec() == QDialog::Accepted;
    // The row is its opener's and may be freed once the edit is over; the window keeps none.
    setDataset(nullptr);
    RecordWindowLogic::finish(dataset);
    return saved;
}

void TZaznam0::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (!sized_) {
        // The first show opens the window as large as its layout wants, up to the screen.
        sized_ = true;
        // The scroll area's hint was taken before the descendant filled the body: asked anew.
        if (auto* scroll = findChild<QWidget*>(QStringLiteral("bodyScroll"))) scroll->updateGeometry();
        resize(size().expandedTo(sizeHint()));
        WindowFit::fit(*this, WindowFit::availableFor(*this));
    }
    limitEditsToColumns();
    FormShow();
    question_->remember();
}

void TZaznam0::limitEditsToColumns() {
    if (!dataset_) return;
    for (const db::FieldInfo& f : dataset_->fieldInfos()) {
        if (!f.isText() || f.charLength <= 0) continue;
        if (auto* e = qobject_cast<QLineEdit*>(columnControl(f.name)); e && !qobject_cast<DateEdit*>(e))
            e->setMaxLength(std::min(e->maxLength(), f.charLength));
    }
}

QWidget* TZaznam0::columnControl(const QString& column) const {
    if (column.isEmpty()) return nullptr;
    for (QWidget* w : body_->findChildren<QWidget*>())
        if (w->objectName().compare(column, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

void TZaznam0::tellSaveError(const db::Error& error) {
    const auto caption = [this](const QString& column) {
        const QWidget* w = columnControl(column);
        return w ? FieldCaption::of(w) : QString();
    };
    dialogs_.error(RecordWindowLogic::errorText(error, caption));
    if (QWidget* w = columnControl(RecordWindowLogic::emptyColumn(error))) w->setFocus();
}

bool TZaznam0::hasChanges() const { return question_->hasChanges(); }

void TZaznam0::fieldsSaved() { question_->remember(); }

void TZaznam0::escapePressed() {
    // An Esc that closed an open drop-down list closes nothing else.
    if (popupEscape_->takeClosedPopup()) return;
    closeAsked();
}

void TZaznam0::closeAsked() { question_->closeAsked(); }

void TZaznam0::FormShow() {
    Timer1->start();
    applyFirmProfile();
}

void TZaznam0::done(int result) {
    // A closed window renews no lock any more.
    Timer1->stop();
    QDialog::done(result);
}

void TZaznam0::bt_okClick() {
    if (!dataset_) {
        accept();
        return;
    }
    if (!datesValid()) return;
    try {
        dataset_->post();
    } catch (const db::Error& e) {
        tellSaveError(e);
        return;
    }
    if (!saveWork || saveWork()) accept();
}

bool TZaznam0::datesValid() {
    for (DateEdit* d : findChildren<DateEdit*>()) {
        if (d->isReadOnly() || d->isValidInput()) continue;
        dialogs_.warning(QStringLiteral("\"%1\" není platné datum.").arg(d->text().trimmed()));
        d->setFocus();
        return false;
    }
    return true;
}

void TZaznam0::Timer1Timer() {
    if (!locks_ || Klic_zamku.isEmpty()) return;
    try {
        if (locks_->RenewLock(Klic_zamku, RecordWindowLogic::kLockSeconds)) return;
        // Expired while the program was busy, or taken over: said at once, and only once.
        Timer1->stop();
        dialogs_.warning(RecordWindowLogic::lostLockText());
    } catch (const db::Error& e) {
        // The lock cannot be renewed any more: said once, not at every tick.
        Timer1->stop();
        dialogs_.error(e.message());
    }
}

void TZaznam0::Import_record_z_txtExecute() {
    if (!dataset_) return;
    QString name = userName_;
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    if (!PasteRecordFromFile(*dataset_, name))
        dialogs_.error(QStringLiteral("Soubor záznamu record%1.R0 nebyl nalezen").arg(name));
}

void TZaznam0::applyFirmProfile() {
    // A label is named after the field it captions, the name the profile's entries use.
    FieldLabels::nameAll(*this);
    const IniFile* profile = firmProfile_ ? firmProfile_ : Ini_firma.get();
    if (!profile) return;
    for (const RecordWindowLogic::ProfileProp& p :
         RecordWindowLogic::profileProps(*profile, objectName())) {
        auto* label = findChild<QLabel*>(p.component);
        if (!label) continue;  // missing components and other kinds are ignored
        if (p.property == QLatin1String("caption"))
            label->setText(p.value);
        else if (p.property == QLatin1String("visible"))
            label->setVisible(p.value == QLatin1String("1"));
    }
}
