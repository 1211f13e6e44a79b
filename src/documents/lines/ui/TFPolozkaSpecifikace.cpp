/*
 * Builds and drives the dialog that edits one dataset row, the document line. The constructor lays
 * out the edits and maps each data-bound edit to its field name in fields_. begin() must run
 * before any editing, because it sets the row and creates the LineEditorLogic that looks items up,
 * prices the line and saves it. When an edit is left, its text is stored into the row, that
 * field's lookup or repricing runs, and load() shows the whole row again; unreadable numbers are
 * kept as typed and reported instead of stored. Saving stores every edit and accepts only when the
 * logic's save succeeds; the row is never posted here.
 */
#include "documents/lines/ui/TFPolozkaSpecifikace.h"

#include <QToolButton>

#include "shell/help/ui/HelpTopics.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "core/dialogs/ui/TDVolba.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "core/text/Strings.h"
#include "documents/linedialogs/ui/LineFieldPicks.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LinePricing.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/Calculator.h"
#include "platform/ui/NumberInput.h"
#include "shell/list/ui/ChangesQuestion.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/ui/TFPohyby_IDceniku.h"

namespace {

// Fields shown through toString() without trimming and stored through Decimal::parse; a text that
// fails to parse is stored as null, not as zero.
const QStringList kNumericFields{QStringLiteral("KS"),        QStringLiteral("ZAKL_CENA"),
                                 QStringLiteral("SLEVA"),     QStringLiteral("SAZBA_DPH"),
                                 QStringLiteral("JEDN_CENA"), QStringLiteral("CENA_CELKEM"),
                                 QStringLiteral("CENA_S_DPH")};

}  // namespace

TFPolozkaSpecifikace::TFPolozkaSpecifikace(const ModuleOpening::LineParams& params,
                                           LineEditorLogic::Settings settings, QWidget* parent)
    : QDialog(parent), params_(params), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("FPolozkaSpecifikace"));
    setWindowTitle(QStringLiteral("Položka specifikace"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    Edit1 = addEdit(top, 0, 0, QStringLiteral("EAN"), {});
    DBEdit2 = addEdit(top, 0, 2, QStringLiteral("Číslo"), QStringLiteral("ID_CENIK"), 20);
    DBEdit2->setToolTip(QStringLiteral("(F2-propojení do ceníku, F9 pohyby)"));
    DBEdit3 = addEdit(top, 1, 0, QStringLiteral("Název"), QStringLiteral("TEXT"), 120);
    DBEdit4 = addEdit(top, 2, 0, QStringLiteral("MJ"), QStringLiteral("MJ"), 10);
    DBEdit9 = addEdit(top, 2, 2, QStringLiteral("počet"), QStringLiteral("KS"));
    edit3 = addEdit(top, 3, 0, QStringLiteral("DK (F5)"), QStringLiteral("DK"), 20);
    // addEdit puts the caption label in the column before its edit, so cell (3, 0) holds the
    // code's caption, which changes with the code kind (F7).
    lab_dk = qobject_cast<QLabel*>(top->itemAtPosition(3, 0)->widget());
    top->addWidget(new QLabel(QStringLiteral("(Jiný typ F7)")), 3, 2);
    DBEdit8 = addEdit(top, 4, 0, QStringLiteral("Sazba &DPH %"), QStringLiteral("SAZBA_DPH"));
    layout->addLayout(top);

    auto* unit = new QGroupBox(QStringLiteral("  Za jednotku množství ...  "));
    auto* unitGrid = new QGridLayout(unit);
    zakl_cena = addEdit(unitGrid, 0, 0, QStringLiteral("Cena"), QStringLiteral("ZAKL_CENA"));
    Sleva = addEdit(unitGrid, 0, 2, QStringLiteral("Sleva %"), QStringLiteral("SLEVA"));
    Jedn_cena =
        addEdit(unitGrid, 1, 0, QStringLiteral("Cena po slevě"), QStringLiteral("JEDN_CENA"));
    edit2 = addEdit(unitGrid, 1, 2, QStringLiteral("Jednotková cena s DPH"), {});
    unitGrid->addWidget(new QLabel(QStringLiteral("(F3 .. s/bez DPH)")), 2, 2);
    layout->addWidget(unit);
    auto* total = new QGroupBox(QStringLiteral("  Celkem za tento řádek specifikace ...  "));
    auto* totalGrid = new QGridLayout(total);
    Cena_celkem =
        addEdit(totalGrid, 0, 0, QStringLiteral("Cena celkem"), QStringLiteral("CENA_CELKEM"));
    Cena_S_DPh =
        addEdit(totalGrid, 0, 2, QStringLiteral("Celkem s DPH"), QStringLiteral("CENA_S_DPH"));
    // The unit price after discount and both totals are only shown; store() skips read-only edits,
    // so these columns change only through the logic's repricing.
    for (QLineEdit* e : {Jedn_cena, Cena_celkem, Cena_S_DPh}) e->setReadOnly(true);
    for (QLineEdit* e : {zakl_cena, edit2}) Calculator::attach(e);
    layout->addWidget(total);
    DBCheckBox1 =
        new QCheckBox(QStringLiteral("Tuto položku ve skladové evidenci rozpustit do ceny zboží "
                                     "(zůstane v evidenci se slevou = -100%)"));
    layout->addWidget(DBCheckBox1);

    Panel1 = new QWidget;
    auto* p1 = new QGridLayout(Panel1);
    DBEdit1 = addEdit(
        p1, 0, 0,
        QStringLiteral("Pro dobropisované položky pro které není uveden návazný skladový doklad\n"
                       "je nutno uvést zde tento doklad z důvodu přepočtu skladových cen"),
        QStringLiteral("DOBROPIS_DOKLAD"), 20);
    layout->addWidget(Panel1);
    auto* panels = new QGridLayout;
    DBEdit5 = addEdit(panels, 0, 0,
                      QStringLiteral("Pro zakázkovou evidenci zde prosím vyplňte kód zakázky"),
                      QStringLiteral("ZAKAZKA"), 20);
    DBEdit12 = addEdit(panels, 1, 0, QStringLiteral("Upřesnění\núčetní evidence: nákladový účet"),
                       QStringLiteral("UCET_NAKLADY"), 10);
    DBEdit13 =
        addEdit(panels, 1, 2, QStringLiteral("výnosový účet"), QStringLiteral("UCET_VYNOSY"), 10);
    DBEdit14 =
        addEdit(panels, 2, 0,
                QStringLiteral("Evidence výrobních čísel... uvádějte prosím oddělené středníkem"),
                QStringLiteral("VROBNI_CISLA"), 120);
    DBEdit15 = addEdit(panels, 2, 2, QStringLiteral("Měs Zár"), QStringLiteral("ZARUKA_MES"), 120);
    layout->addLayout(panels);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Uložit (F10)"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Zavřít (Esc)"));
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFPolozkaSpecifikace::Button1Click);
    // Button2 does not close the dialog directly; the close goes through ChangesQuestion, which
    // asks first when something was typed since remember().
    question_ = new ChangesQuestion(*this, *this, DialogService::instance());
    connect(Button2, &QPushButton::clicked, question_, &ChangesQuestion::closeAsked);
    connect(new QShortcut(Qt::Key_F10, this), &QShortcut::activated, this,
            &TFPolozkaSpecifikace::Button1Click);
    connect(new QShortcut(Qt::Key_F3, this), &QShortcut::activated, this,
            &TFPolozkaSpecifikace::zmena_typu_dph_vkladaniExecute);
    connect(new QShortcut(Qt::Key_F7, this), &QShortcut::activated, this,
            &TFPolozkaSpecifikace::Zmena_typu_dkExecute);
    connect(new QShortcut(Qt::Key_F9, this), &QShortcut::activated, this,
            &TFPolozkaSpecifikace::POhybyExecute);
    connect(new QShortcut(Qt::Key_F5, this), &QShortcut::activated, this,
            [this] { edit3->setFocus(); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Alt+D")), this), &QShortcut::activated, this,
            [this] {
                // The rate can be reached by Alt+D only for a VAT payer; begin() disables the rate
                // edit for any other firm.
                if (settings_.vatPayer) DBEdit8->setFocus();
            });
    connect(DBCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        // loading_ is set while load() calls setChecked, so showing the stored value never writes
        // it back into the row.
        if (line_ && !loading_)
            line_->setField(QStringLiteral("ROZPUSTIT"),
                            on ? QStringLiteral("T") : QStringLiteral("F"));
    });
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        QString digits;
        // Each typed character is replaced by what eanKey returns for it, and the cursor is put
        // back where it was so that typing in the middle continues in place.
        for (QChar c : text) digits += LineEditorLogic::eanKey(c);
        if (digits != text) {
            const int at = Edit1->cursorPosition();
            Edit1->setText(digits);
            Edit1->setCursorPosition(at);
        }
    });
    for (QLineEdit* e : {DBEdit2, DBEdit5})
        connect(e, &QLineEdit::textEdited, this, [e](const QString& text) {
            QString filtered;
            for (QChar c : text)
                if (const QChar f = IdKeyFilter(c); !f.isNull()) filtered += f;
            if (filtered != text) e->setText(filtered);
        });
    Edit1->installEventFilter(this);
    DBEdit2->installEventFilter(this);
    DBEdit8->installEventFilter(this);
    edit3->installEventFilter(this);
    for (QLineEdit* e : {DBEdit4, DBEdit5, DBEdit9, DBEdit12, DBEdit13, DBEdit14})
        e->installEventFilter(this);
    // The manual's topics; the supplier codes' only while the code is the supplier's.
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    edit3->setObjectName(QStringLiteral("edit3"));
    HelpTopics::attach(DBEdit5, QStringLiteral("MM Jak na zakázkovou evidenci"));
    HelpTopics::attach(DBEdit1, QStringLiteral("MM Jak na dobropisy"));
    // The help button is shown only while no logic exists yet or the code kind is 0; begin() and
    // F7 switch it again.
    codeHelp_ = HelpTopics::attach(edit3, QStringLiteral("MM Jak na dodavatelské kódy"),
                                   [this] { return !logic_ || logic_->codeKind() == 0; });
}

TFPolozkaSpecifikace::~TFPolozkaSpecifikace() {
    // The dialog hides after this class is gone; the field that loses the focus then is not
    // left into a line or lookup that may be gone too.
    line_ = nullptr;
}

QLineEdit* TFPolozkaSpecifikace::addEdit(QGridLayout* grid, int row, int column,
                                         const QString& label, const QString& field,
                                         int maxLength) {
    auto* edit = new QLineEdit;
    // A maxLength of 0 keeps QLineEdit's own limit.
    if (maxLength) edit->setMaxLength(maxLength);
    auto* caption = new QLabel(label);
    caption->setBuddy(edit);  // a "&" in the caption is the field's Alt key, not shown
    grid->addWidget(caption, row, column);
    grid->addWidget(edit, row, column + 1);
    // Only edits with a field name are stored by storeAll(); EAN and the price with VAT (edit2)
    // have none and are handled separately.
    if (!field.isEmpty()) fields_.insert(edit, field);
    // Every edit, bound or not, reacts when it is left, so leave() is the single place where typed
    // text reaches the row.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { leave(edit); });
    return edit;
}

void TFPolozkaSpecifikace::logShow(const char* step) {
    if (Provadet_log)
        MainWindowLink::instance().addLog(QStringLiteral("TFpolozkaSpecifikace.formshow ") +
                                          QLatin1String(step));
}

void TFPolozkaSpecifikace::begin(db::Dataset& line, CenikLookup& lookup) {
    logShow("START");
    // The row is only borrowed: the caller keeps it alive while the dialog is open, and the
    // destructor clears this pointer.
    line_ = &line;
    logic_ = std::make_unique<LineEditorLogic>(line, params_, lookup, DialogService::instance(),
                                               settings_);
    // Choices the logic needs from a list are asked through TDVolba; cancelling the list gives
    // nullopt.
    logic_->setChoose(
        [this](const QString& caption, const QStringList& lines, const QString& preselection) {
            TDVolba volba(DialogService::instance(), this);
            QString chosen;
            return volba.VyberSeznam(caption, lines, preselection, chosen)
                       ? std::optional<QString>(chosen)
                       : std::nullopt;
        });
    logic_->show();
    logShow("point2");
    Edit1->clear();
    // false shows every value as stored, dropping any text left in the edits by a previous line.
    load(false);
    showPriceEntry();
    Panel1->setVisible(logic_->creditNotePanel());
    DBEdit8->setReadOnly(!settings_.vatPayer);
    DBEdit8->setFocusPolicy(Qt::StrongFocus);
    // A firm that pays no VAT has no prices with VAT.
    if (!settings_.vatPayer)
        for (QLineEdit* e : {edit2, Cena_S_DPh, DBEdit8}) e->setEnabled(false);
    lab_dk->setText(LineEditorLogic::codeCaption(logic_->codeKind()));
    if (codeHelp_) codeHelp_->setVisible(logic_->codeKind() == 0);
    // chbEan picks the first field: 0 the EAN, 2 the code, any other value the item number.
    QLineEdit* first = params_.chbEan == 0 ? Edit1 : (params_.chbEan == 2 ? edit3 : DBEdit2);
    first->setFocus();
    // Called after the edits show the line, so the close question compares later typing against
    // this state.
    question_->remember();
    logShow("END");
}

bool TFPolozkaSpecifikace::editLine(db::Dataset& line, CenikLookup& lookup) {
    begin(line, lookup);
    return exec() == QDialog::Accepted;
}

void TFPolozkaSpecifikace::load(bool keepTyped) {
    // While set, leave() and the checkbox handler do nothing, so filling the edits never writes
    // back or triggers lookups.
    loading_ = true;
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const db::Value v = line_->field(it.value());
        // Null values show as empty; text fields are trimmed, numeric ones shown as the value
        // formats itself.
        showValue(it.key(),
                  v.isNull() ? QString()
                             : (kNumericFields.contains(it.value()) ? v.toString() : v.trimmed()),
                  keepTyped);
    }
    showValue(edit2, logic_->unitPriceWithVat(), keepTyped);
    DBCheckBox1->setChecked(line_->field(QStringLiteral("ROZPUSTIT")).trimmed() == u"T");
    loading_ = false;
}

void TFPolozkaSpecifikace::showValue(QLineEdit* edit, const QString& value, bool keepTyped) {
    const bool number = numberEdits().contains(edit);
    // A typed text that is no number survives a reload only while the row still holds what the
    // edit last showed: quantity shown "2", typed "2x", still 2 in the row, so "2x" stays; after a
    // lookup sets 1, "1" replaces it.
    if (keepTyped && number && shown_.value(edit) == value && !NumberInput::readable(edit->text()))
        return;
    if (number) shown_.insert(edit, value);
    edit->setText(value);
}

QList<QLineEdit*> TFPolozkaSpecifikace::numberEdits() const {
    return {DBEdit9, DBEdit8, zakl_cena, Sleva, edit2, Jedn_cena, Cena_celkem, Cena_S_DPh};
}

void TFPolozkaSpecifikace::tellUnreadable(QLineEdit* edit, bool again) {
    // The same unreadable text in the same edit is said once on leaving; Button1Click passes
    // again=true so a save attempt always reports it.
    if (!again && told_ == qMakePair(edit, edit->text())) return;
    told_ = qMakePair(edit, edit->text());
    NumberInput::refuse(edit, DialogService::instance());
}

void TFPolozkaSpecifikace::store(QLineEdit* edit) {
    // A number that cannot be read is never stored (nor taken as zero); its text stays.
    if (numberEdits().contains(edit) && !NumberInput::readable(edit->text())) return;
    if (edit == edit2) {
        logic_->setUnitPriceWithVat(edit2->text());
        return;
    }
    const QString field = fields_.value(edit);
    // Unbound edits and the read-only computed ones are never written to the row.
    if (field.isEmpty() || edit->isReadOnly()) return;
    const QString text = edit->text().trimmed();
    if (kNumericFields.contains(field)) {
        // A numeric text that does not parse stores null.
        const auto d = Decimal::parse(text);
        line_->setField(field, d ? db::Value(*d) : db::Value::null());
    } else {
        line_->setField(field, text.isEmpty() ? db::Value::null() : db::Value(text));
    }
}

void TFPolozkaSpecifikace::storeAll() {
    // Hash order, so the bound fields are stored in no fixed order; edit2 goes last through the
    // logic's own setter.
    for (QLineEdit* e : fields_.keys()) store(e);
    store(edit2);
}

void TFPolozkaSpecifikace::leave(QLineEdit* edit) {
    // No line before begin() or after the destructor, and nothing while load() fills the edits.
    if (!line_ || loading_) return;
    if (numberEdits().contains(edit)) {
        if (!NumberInput::readable(edit->text())) {
            // Said once the focus change has settled, only while the window is open and no
            // box over it (its question or message took the focus) is being answered.
            QTimer::singleShot(0, this, [this, edit] {
                const QWidget* modal = QApplication::activeModalWidget();
                if (isVisible() && (!modal || modal == this) &&
                    !NumberInput::readable(edit->text()))
                    tellUnreadable(edit, false);
            });
            return;
        }
        // Once the edit holds a number again, forgetting the told text lets the same wrong text be
        // reported if typed later.
        if (told_.first == edit) told_ = {};
    }
    store(edit);
    bool filled = false;
    // Leaving the item number, EAN or code runs the lookup; filled is true when the line was taken
    // from an item, and only then does the focus move on to the quantity.
    if (edit == DBEdit2) {
        filled = logic_->lookupById();
    } else if (edit == Edit1) {
        filled = logic_->lookupByEan(Edit1->text());
        // An EAN that finds nothing sends the user to the item number; an empty EAN just moves on.
        if (!filled && !Edit1->text().trimmed().isEmpty()) DBEdit2->setFocus();
    } else if (edit == edit3) {
        filled = logic_->lookupByCode(edit3->text().trimmed());
    } else if (edit == DBEdit8) {
        // A rate outside the firm's list is refused with a message and picked from the list;
        // reprice then uses whatever the row holds.
        if (settings_.vatPayer && !DBEdit8->text().trimmed().isEmpty() &&
            !LinePricing::isValidRate(DBEdit8->text(), settings_.rateList)) {
            DialogService::instance().showMessage(QStringLiteral("Nesprávná sazba DPH"));
            pickRate();
        }
        logic_->reprice();
    } else if (edit == DBEdit14) {
        QString serials = DBEdit14->text();
        // Repeats until no blank touches a semicolon: "a ;  b" becomes "a ; b", then "a; b", then
        // "a;b".
        while (serials.contains(QStringLiteral("; ")) || serials.contains(QStringLiteral(" ;")))
            serials.replace(QStringLiteral("; "), QStringLiteral(";"))
                .replace(QStringLiteral(" ;"), QStringLiteral(";"));
        line_->setField(QStringLiteral("VROBNI_CISLA"), serials);
    } else if (edit == DBEdit9 || edit == zakl_cena || edit == edit2 || edit == DBEdit12 ||
               edit == DBEdit13) {
        // Quantity, prices and accounts reprice, may switch the credit-note panel, and update
        // whether Tab stops at the rate; this branch returns before the quantity focus, since no
        // lookup ran.
        logic_->reprice();
        Panel1->setVisible(logic_->creditNotePanel());
        load();
        rateTabStop();
        return;
    } else if (edit == Sleva) {
        logic_->reprice();
    }
    load();
    // Focus moves only after load(), so the quantity edit already shows the item's proposed value
    // that selectAll covers.
    if (filled) goOnWithQuantity();
}

void TFPolozkaSpecifikace::goOnWithQuantity() {
    // A line filled from its item goes on with the quantity, selected so that the typed
    // quantity replaces the proposed one.
    DBEdit9->setFocus();
    DBEdit9->selectAll();
}

void TFPolozkaSpecifikace::rateTabStop() {
    // Tab passes over a rate that is filled in once the line has its price and quantity.
    if (zakl_cena->text().trimmed().isEmpty() || DBEdit9->text().trimmed().isEmpty()) return;
    // ClickFocus takes the edit out of the Tab chain; an empty rate keeps StrongFocus so it is
    // still reached.
    DBEdit8->setFocusPolicy(DBEdit8->text().trimmed().isEmpty() ? Qt::StrongFocus
                                                                : Qt::ClickFocus);
}

void TFPolozkaSpecifikace::pickRate() {
    TDVolba volba(DialogService::instance(), this);
    QString rate;
    // The list opens on the basic rate; a chosen text that does not parse stores null, and
    // cancelling leaves the rate unchanged. Callers reload the edits afterwards.
    if (volba.VyberText(QStringLiteral("Vyberte sazbu DPH"), settings_.rateList,
                        settings_.basicRate, rate)) {
        const auto d = Decimal::parse(rate);
        line_->setField(QStringLiteral("SAZBA_DPH"), d ? db::Value(*d) : db::Value::null());
    }
}

void TFPolozkaSpecifikace::showPriceEntry() {
    const bool without = logic_->entryWithoutVat();
    // Exactly one price edit is open for typing: the base price without VAT or the unit price with
    // VAT, which is cleared when not used.
    zakl_cena->setEnabled(without);
    edit2->setEnabled(!without);
    if (without) edit2->clear();
}

void TFPolozkaSpecifikace::zmena_typu_dph_vkladaniExecute() {
    // Typed values go into the row before the entry mode changes, so the switch works on what the
    // user sees.
    storeAll();
    logic_->toggleVatEntry();
    load();
    showPriceEntry();
    (logic_->entryWithoutVat() ? zakl_cena : edit2)->setFocus();
}

void TFPolozkaSpecifikace::Zmena_typu_dkExecute() {
    logic_->nextCodeKind();
    lab_dk->setText(LineEditorLogic::codeCaption(logic_->codeKind()));
    if (codeHelp_) codeHelp_->setVisible(logic_->codeKind() == 0);
}

void TFPolozkaSpecifikace::Button1Click() {
    for (QLineEdit* e : numberEdits()) {
        // Disabled and read-only number edits are skipped; the first other one with unreadable
        // text is reported and blocks the save.
        if (!e->isEnabled() || e->isReadOnly() || NumberInput::readable(e->text())) continue;
        tellUnreadable(e, true);
        return;
    }
    storeAll();
    // On a refused save the row is shown again and the dialog stays open.
    if (!logic_->save(edit3->text().trimmed())) {
        load();
        return;
    }
    accept();
}

bool TFPolozkaSpecifikace::eventFilter(QObject* watched, QEvent* event) {
    const bool codeField = watched == DBEdit2 || watched == edit3;
    if (event->type() == QEvent::FocusIn && watched == edit3 && line_) {
        // On entering the code, the logic may propose a text; the cursor goes to its end so typing
        // continues after it.
        const QString proposed = logic_->codeOnEnter(edit3->text());
        if (proposed != edit3->text()) {
            edit3->setText(proposed);
            edit3->setCursorPosition(int(proposed.size()));
        }
    }
    // Enter in the item's number or the supplier code looks the code up and never saves the
    // line.
    if (event->type() == QEvent::FocusIn && codeField && line_) Button1->setDefault(false);
    if (event->type() == QEvent::FocusOut && codeField) {
        // Restored once the Enter that may have moved the focus has passed the window.
        QTimer::singleShot(0, this, [this] {
            // The default button returns only when neither code field has the focus, so moving
            // between them keeps Enter from saving.
            if (!DBEdit2->hasFocus() && !edit3->hasFocus()) Button1->setDefault(true);
        });
    }
    // Entering the quantity or an account drops its blanks; the focus the window moves there
    // itself (a refused number shown again) keeps the text as typed.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason &&
        (watched == DBEdit9 || watched == DBEdit12 || watched == DBEdit13)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        QString text = edit->text();
        // Blanks are removed only when the user moves there; QWidget::setFocus() uses
        // OtherFocusReason, so focus set by this code keeps the text: "1 000" becomes "1000" when
        // tabbing in.
        if (text.contains(u' ')) edit->setText(text.remove(u' '));
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in the EAN moves to the next field (Shift+Enter to the previous) and is consumed, so
    // it never reaches the default button.
    if (watched == Edit1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        focusNextPrevChild(!(key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    // For a VAT payer, F2 in the rate opens the rate list instead of the field picks below.
    if (key->key() == Qt::Key_F2 && watched == DBEdit8 && settings_.vatPayer) {
        pickRate();
        load();
        return true;
    }
    if (key->key() == Qt::Key_F2 && line_) {
        // Unit, job and accounts from their picks; serial numbers from the item's stock.
        const std::pair<QLineEdit*, LineFieldPicks::Field> picks[] = {
            {DBEdit4, LineFieldPicks::Unit},
            {DBEdit5, LineFieldPicks::Job},
            {DBEdit12, LineFieldPicks::CostAccount},
            {DBEdit13, LineFieldPicks::RevenueAccount}};
        for (const auto& [edit, field] : picks) {
            if (watched != edit) continue;
            const QString picked = LineFieldPicks::pick(field);
            // An empty pick leaves the field's text and the row as they are; the key is consumed
            // either way.
            if (!picked.isEmpty()) {
                edit->setText(picked);
                store(edit);
            }
            return true;
        }
        if (watched == DBEdit14) {
            storeAll();
            // Typed values are stored first so the serial pick sees the current line; the edits
            // reload only when a serial was taken.
            if (logic_->pickSerial()) load();
            return true;
        }
    }
    if (key->key() == Qt::Key_F2 && (watched == DBEdit2 || watched == Edit1) &&
        ModuleOpener::program()) {
        const QString picked = ModuleOpener::program()->VyberZCeniku();
        // A price-list pick is applied only while the line has no text; a line that already has
        // one keeps its item, and the key is still consumed.
        if (line_->field(QStringLiteral("TEXT")).trimmed().isEmpty()) {
            line_->setField(QStringLiteral("ID_CENIK"),
                            picked.isEmpty() ? db::Value::null() : db::Value(picked));
            const bool filled = logic_->lookupById();
            load();
            if (filled) goOnWithQuantity();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFPolozkaSpecifikace::POhybyExecute() {
    if (!line_) return;
    // The line editor edits a line of the document open in its transaction.
    const QString centre = line_->field(QStringLiteral("STRED")).trimmed();
    // The item is the number as typed in its edit, the year is the program's current one, and the
    // line's centre, document type and number name the open document for the movements window.
    ZobrazPohybyPolozky(
        line_->database(), line_->transaction(), centre, Akt_program.rok.toInt(),
        DBEdit2->text().trimmed(), line_->field(QStringLiteral("ID_SKLAD")).trimmed(), this,
        ItemMovements::Document{centre, line_->field(QStringLiteral("DOKLAD_TYP")).trimmed(),
                                line_->field(QStringLiteral("CISLO_DOKLADU")).trimmed()});
}
