/*
 * Implements the record-window base. The add* helpers create controls and bind them by column name
 * into a list of bindings; values then move between those controls and the window's dataset row.
 * showRow copies the row into the controls and remembers both the row value and what each control
 * reads back. storeFields writes back only the controls whose reading differs, turning blank text
 * into null and Czech-formatted numbers into decimals. bt_okClick and saveRowThrough check dates
 * and store the fields before saving; changeRow lets other code change the row during editing and
 * then shows it again. eventFilter serves per-field key actions.
 */
#include "shell/masterdata/ui/TZaznamPolozky.h"

#include "shell/help/ui/HelpTopics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/NumberInput.h"
#include "shell/masterdata/ui/TypedKeyFilter.h"

TZaznamPolozky::TZaznamPolozky(QWidget* parent) : TZaznam0(parent) {}

// Upper-cases one character, for example 'a' to 'A'.
QChar TZaznamPolozky::upperKey(QChar c) { return c.toUpper(); }

void TZaznamPolozky::bind(const QString& field, QWidget* widget, const QStringList& values) {
    widget->setObjectName(field);
    // The field name is stored upper-cased, so control(), value() and setValue() find it in any
    // case; the other Binding members start empty.
    bindings_ << Binding{field.toUpper(), widget, values, {}};
}

QLineEdit* TZaznamPolozky::addEdit(QFormLayout* form, const QString& label, const QString& field,
                                   int maxLength, KeyFilter filter) {
    auto* e = new QLineEdit(this);
    // A maxLength of zero or less keeps the line edit's own limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    filterTypedKeys(e, std::move(filter));
    form->addRow(label, e);
    bind(field, e);
    return e;
}

void TZaznamPolozky::addEdits(QFormLayout* form, std::initializer_list<EditRow> rows) {
    for (const EditRow& r : rows)
        addEdit(form, QString::fromUtf8(r.label), QString::fromLatin1(r.field), r.maxLength);
}

QTabWidget* TZaznamPolozky::addPages(QFormLayout* top) {
    auto* pages = new QTabWidget(body());
    pages->setObjectName(QStringLiteral("PageControl1"));
    // Tab goes from the fields above straight into the fields of the page shown: the tab bar
    // is no Tab stop (pages change by mouse or the window's keys), so nothing typed is lost.
    pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The layout is set on body(); Qt does not install a second layout on a widget, so body() must
    // have none before this call.
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(top);
    layout->addWidget(pages, 1);
    return pages;
}

QFormLayout* TZaznamPolozky::addPage(QTabWidget* pages, const QString& caption,
                                     std::initializer_list<EditRow> rows) {
    auto* page = new QWidget(pages);
    pages->addTab(page, caption);
    auto* form = new QFormLayout(page);
    addEdits(form, rows);
    return form;
}

void TZaznamPolozky::focusFirstFieldOnPage(QTabWidget* pages, const QStringList& firstFields) {
    // firstFields is indexed by page number; a page without an entry, or with an empty name,
    // leaves the focus where it is.
    connect(pages, &QTabWidget::currentChanged, this, [this, firstFields](int page) {
        const QString field = firstFields.value(page);
        if (field.isEmpty()) return;
        if (QWidget* w = control(field)) w->setFocus();
    });
}

DateEdit* TZaznamPolozky::addDate(QFormLayout* form, const QString& label, const QString& field) {
    auto* e = new DateEdit(this);
    form->addRow(label, e);
    bind(field, e);
    return e;
}

QCheckBox* TZaznamPolozky::addCheck(QFormLayout* form, const QString& caption,
                                    const QString& field) {
    auto* c = new QCheckBox(caption, this);
    form->addRow(QString(), c);
    bind(field, c);
    return c;
}

QCheckBox* TZaznamPolozky::addCheck(QGridLayout* grid, int row, int column,
                                    const QString& caption, const QString& field) {
    auto* c = new QCheckBox(caption, this);
    grid->addWidget(c, row, column);
    bind(field, c);
    return c;
}

QPlainTextEdit* TZaznamPolozky::addMemo(QFormLayout* form, const QString& label,
                                        const QString& field) {
    auto* m = new QPlainTextEdit(this);
    m->setTabChangesFocus(true);
    m->setMaximumHeight(90);
    form->addRow(label, m);
    bind(field, m);
    return m;
}

QComboBox* TZaznamPolozky::addCombo(QFormLayout* form, const QString& label, const QString& field,
                                    const QStringList& captions, const QStringList& values) {
    auto* c = new QComboBox(this);
    c->addItems(captions);
    form->addRow(label, c);
    bind(field, c, values);
    return c;
}

QWidget* TZaznamPolozky::control(const QString& field) const {
    for (const Binding& b : bindings_)
        if (b.field == field.toUpper()) return b.widget;
    return nullptr;
}

QLineEdit* TZaznamPolozky::edit(const QString& field) const {
    return qobject_cast<QLineEdit*>(control(field));
}

QString TZaznamPolozky::widgetValue(const Binding& b) const {
    // A date goes to its column with a four-digit year.
    if (auto* d = qobject_cast<DateEdit*>(b.widget)) return d->dateText();
    if (auto* e = qobject_cast<QLineEdit*>(b.widget)) return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget)) return m->toPlainText();
    // Check boxes read as T or F.
    if (auto* c = qobject_cast<QCheckBox*>(b.widget))
        return c->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    // A combo reads the value at its index in values, not its caption; index -1, or one beyond the
    // list, gives an empty string.
    if (auto* c = qobject_cast<QComboBox*>(b.widget)) return b.values.value(c->currentIndex());
    return {};
}

void TZaznamPolozky::setWidgetValue(const Binding& b, const QString& value) {
    if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
        // A display function set by setDisplay formats the row value for the line edit; the cursor
        // goes to the start so the beginning of long text shows.
        e->setText(b.display ? b.display(value) : value);
        e->setCursorPosition(0);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget)) {
        m->setPlainText(value);
    } else if (auto* c = qobject_cast<QCheckBox*>(b.widget)) {
        // Only T, after trimming, ticks the box; F, empty or anything else clears it.
        c->setChecked(value.trimmed() == QLatin1String("T"));
    } else if (auto* c = qobject_cast<QComboBox*>(b.widget)) {
        // A value not found in values gives index -1, which shows no item.
        c->setCurrentIndex(std::max<int>(-1, b.values.indexOf(value.trimmed())));
    }
}

QString TZaznamPolozky::value(const QString& field) const {
    for (const Binding& b : bindings_)
        if (b.field == field.toUpper()) return widgetValue(b);
    return {};
}

// Unlike value(), this sets every binding with that name, not just the first.
void TZaznamPolozky::setValue(const QString& field, const QString& value) {
    for (const Binding& b : bindings_)
        if (b.field == field.toUpper()) setWidgetValue(b, value);
}

void TZaznamPolozky::setFieldReadOnly(const QString& field, bool readOnly) {
    QWidget* w = control(field);
    // Line edits and memos become read-only, so their text can still be selected; any other
    // control is disabled instead.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setReadOnly(readOnly);
    else if (w)
        w->setEnabled(!readOnly);
}

void TZaznamPolozky::setDisplay(const QString& field, const Display& display) {
    for (Binding& b : bindings_) {
        auto* e = qobject_cast<QLineEdit*>(b.widget);
        // Only line edits take a display; other bindings with the name are skipped.
        if (b.field != field.toUpper() || !e) continue;
        b.display = display;
        // When editing ends, the typed text is formatted the same way and set again only when the
        // result differs.
        connect(e, &QLineEdit::editingFinished, this, [e, display] {
            const QString shown = display(e->text());
            if (shown != e->text()) e->setText(shown);
        });
    }
}

void TZaznamPolozky::helpTopic(const QString& field, const QString& topic) {
    if (QWidget* w = control(field)) HelpTopics::attach(w, topic);
}

void TZaznamPolozky::onKey(const QString& field, QKeyCombination key,
                           std::function<void()> action) {
    if (QWidget* w = control(field)) {
        // Actions are kept per control under the combined key code; the filter is installed on the
        // control so eventFilter sees its key presses first.
        keys_[w].insert(key.toCombined(), std::move(action));
        w->installEventFilter(this);
    }
}

bool TZaznamPolozky::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto actions = keys_.constFind(watched);
        if (actions != keys_.constEnd()) {
            const auto run = actions->constFind(key->keyCombination().toCombined());
            if (run != actions->constEnd()) {
                (*run)();
                // A handled key is consumed: returning true keeps it from the control.
                return true;
            }
        }
    }
    return TZaznam0::eventFilter(watched, event);
}

QSet<QString> TZaznamPolozky::numberFields() const {
    QSet<QString> numbers;
    // Without a dataset, no field counts as a number.
    if (db::Dataset* row = dataset())
        for (const db::FieldInfo& f : row->fieldInfos())
            if (f.isNumber()) numbers.insert(f.name.toUpper());
    return numbers;
}

// Reloading this way keeps typed numbers that could not be read (see showRow).
void TZaznamPolozky::loadFields() { showRow(true); }

void TZaznamPolozky::showRow(bool keepTyped) {
    db::Dataset* row = dataset();
    // With keepTyped false, numbers stays empty and every control takes its row value.
    const QSet<QString> numbers = keepTyped ? numberFields() : QSet<QString>();
    for (Binding& b : bindings_) {
        const bool has = row && row->fieldIndex(b.field) >= 0;
        QString value = has ? row->field(b.field).toString() : QString();
        const auto* e = qobject_cast<QLineEdit*>(b.widget);
        // Text columns keep their padding in the row; the control shows the text.
        if (e) value = value.trimmed();
        // A number field whose row value has not changed since the last show keeps its text when
        // that text is no readable number. This way invalid input survives a reload after a
        // refused store; for example, with 10 in the row and "abc" typed, the control still shows
        // "abc".
        if (e && numbers.contains(b.field) && value == b.rowValue &&
            !NumberInput::readable(e->text()))
            continue;
        b.rowValue = value;
        setWidgetValue(b, value);
        // loaded holds what the control reads back, not the raw row value, so storeFields compares
        // like with like; for example, a row value X in a check box loads as F.
        b.loaded = widgetValue(b);
    }
}

bool TZaznamPolozky::storeFields(bool tellInvalid) {
    db::Dataset* row = dataset();
    // With no row there is nothing to store, and that counts as success.
    if (!row) return true;
    const QSet<QString> numbers = numberFields();
    const Binding* unread = nullptr;
    for (Binding& b : bindings_) {
        if (row->fieldIndex(b.field) < 0) continue;
        const QString now = widgetValue(b);
        // Controls unchanged since the last show are not written, so untouched columns keep their
        // exact row values, padding and nulls included.
        if (now == b.loaded) continue;
        // Blank text becomes null in any column, number or text.
        if (now.trimmed().isEmpty()) {
            row->setField(b.field, db::Value::null());
        } else if (numbers.contains(b.field)) {
            // A number is typed as a Czech user writes it ("1 234,50"); it reaches its
            // column as a number, and text that is no number keeps the window on the field
            // (the other fields are stored all the same).
            const std::optional<Decimal> number = Decimal::parse(now);
            if (number) {
                row->setField(b.field, db::Value(*number));
            } else {
                // Only the first unreadable number is reported; each unreadable one keeps its
                // loaded value, so it is tried again on the next store.
                if (!unread) unread = &b;
                continue;
            }
        } else {
            row->setField(b.field, db::Value(now));
        }
        // What the row holds now: a field emptied after a refused save reaches the row too.
        b.loaded = now;
    }
    // With tellInvalid false, an unreadable number is left out and the call still reports success.
    if (!unread || !tellInvalid) return true;
    dialogs().warning(NumberInput::refusal(unread->widget, widgetValue(*unread)));
    // The field's page is brought forward so that setFocus can reach it.
    showPageOf(unread->widget);
    unread->widget->setFocus();
    return false;
}

bool TZaznamPolozky::requireFields(const QStringList& fields) {
    const db::Dataset* row = dataset();
    for (const QString& field : fields) {
        QWidget* w = control(field);
        // The row as it is to be saved, where it has the column.
        const bool empty = row && row->fieldIndex(field) >= 0 ? row->field(field).trimmed().isEmpty()
                                                              : value(field).trimmed().isEmpty();
        // A field without a control is skipped, even when its row column is empty.
        if (!w || !empty) continue;
        dialogs().warning(QStringLiteral("Pole \"%1\" nesmí být prázdné").arg(FieldCaption::of(w)));
        showPageOf(w);
        w->setFocus();
        return false;
    }
    return true;
}

// A field on a page that is not shown brings its page forward, so that it can take the focus.
void TZaznamPolozky::showPageOf(QWidget* field) {
    // Walks from the field up to the window. Each ancestor whose parent's parent is a QTabWidget
    // holding it as a page is made the current page, so nested tab widgets are all opened.
    for (QWidget* w = field; w && w != this; w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* pages = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
        if (pages && pages->indexOf(w) >= 0) pages->setCurrentWidget(w);
    }
}

void TZaznamPolozky::FormShow() {
    TZaznam0::FormShow();
    // false here: on showing, every control takes its row value, number fields included.
    showRow(false);
    focusFirstField();
}

void TZaznamPolozky::focusFirstField() {
    // The window is kept between records: without this the next record would open in the
    // field the last one was left in.
    QWidget* w = body();
    // The guard caps the walk along the focus chain at 1000 steps; coming back to body() ends it
    // with no field focused.
    for (int guard = 0; guard < 1000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == body()) return;
        // Skipped: widgets outside the body, ones Tab cannot reach, and disabled or hidden ones,
        // as are read-only line edits and memos below.
        if (!body()->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(this))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) continue;
        if (auto* m = qobject_cast<QPlainTextEdit*>(w); m && m->isReadOnly()) continue;
        w->setFocus();
        return;
    }
}

db::Dataset* TZaznamPolozky::editedRow() const {
    db::Dataset* row = dataset();
    // Only a row in Edit or Insert state is handed out; a browsing row gives null.
    const bool editing =
        row && (row->state() == db::DatasetState::Edit || row->state() == db::DatasetState::Insert);
    return editing ? row : nullptr;
}

bool TZaznamPolozky::changeRow(const std::function<void(db::Dataset&)>& work, bool tellInvalid) {
    db::Dataset* row = editedRow();
    // Refused while saveRowThrough has saving_ set, so work cannot change a row in the middle of a
    // save.
    if (!row || saving_) return false;
    // Typed values are stored first so work sees them; the result is ignored, and unreadable
    // numbers stay out of the row.
    storeFields(tellInvalid);
    try {
        work(*row);
    } catch (const db::Error& e) {
        // A database error in work is shown, yet the row is still shown again and true is
        // returned.
        dialogs().error(e.message());
    }
    loadFields();
    return true;
}

bool TZaznamPolozky::saveRowThrough(const std::function<bool(db::Dataset&)>& save) {
    db::Dataset* row = dataset();
    if (!row) return false;
    // saving_ stays true for the rest of this call and is restored on every return.
    const QScopedValueRollback<bool> guard(saving_, true);
    // Unlike bt_okClick, this does not call checkBeforeSave; the save function decides.
    if (!datesValid() || !storeFields()) return false;
    bool saved = false;
    try {
        saved = save(*row);
    } catch (const db::Error& e) {
        tellSaveError(e);
    }
    // A saved row closes the window with accept; otherwise the row is shown again, keeping typed
    // numbers that could not be read.
    if (saved) {
        accept();
        return true;
    }
    loadFields();
    return false;
}

void TZaznamPolozky::bt_okClick() {
    // Order matters: dates are checked and fields are stored into the row, so checkBeforeSave sees
    // the stored row before the base's OK handling runs.
    if (!datesValid()) return;
    if (!storeFields()) return;
    if (!checkBeforeSave()) return;
    TZaznam0::bt_okClick();
}
