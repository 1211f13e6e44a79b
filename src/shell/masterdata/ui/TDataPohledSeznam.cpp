#include "shell/masterdata/ui/TDataPohledSeznam.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListQueryBuilder.h"
#include "shell/masterdata/RecordRow.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"

db::Transaction& TDataPohledSeznam::tx() { return *logic().env().tx; }

bool TDataPohledSeznam::isEnabled(const char* buttonName) const {
    const QPushButton* b = button(QString::fromLatin1(buttonName));
    return b && b->isEnabled();
}

std::unique_ptr<db::Dataset> TDataPohledSeznam::currentRecord() {
    const int row = currentRow();
    if (row < 0) return nullptr;
    auto record = RecordRow::open(database(), tx(), Datapohled().Tabulka, Datapohled().Klicova_pole,
                                  logic().keyOf(row));
    if (record->eof()) return nullptr;
    return record;
}

std::unique_ptr<db::Dataset> TDataPohledSeznam::newRecord() {
    return RecordRow::append(database(), tx(), Datapohled().Tabulka, Datapohled().Klicova_pole);
}

QStringList TDataPohledSeznam::markedOrCurrent(const QString& field) {
    QStringList values;
    for (const QVector<db::Value>& row : markedOrCurrentRows({field})) values << row.value(0).trimmed();
    return values;
}

QList<QVector<db::Value>> TDataPohledSeznam::markedOrCurrentRows(const QStringList& fields) {
    QList<int> rows = markedRows();
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    QList<QVector<db::Value>> values;
    for (int r : rows) values << logic().model().values(r, fields);
    return values;
}

QString TDataPohledSeznam::currentValue(const QString& field) {
    return currentRow() < 0 ? QString() : logic().model().value(currentRow(), field).trimmed();
}

bool TDataPohledSeznam::standOn(const QString& id) {
    const int row = logic().findRow({QStringLiteral("ID")}, {db::Value(id)});
    if (row >= 0) setCurrentRow(row);
    return row >= 0;
}

QAction* TDataPohledSeznam::addFunction(const QString& caption, const QString& name,
                                        std::function<void()> run, const QKeySequence& key) {
    QAction* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        QWidget::addAction(a);
    }
    // Before the separator above "Databázové funkce", in the order they are added.
    QAction* before = nullptr;
    for (QAction* item : functionsMenu()->actions())
        if (item->isSeparator()) {
            before = item;
            break;
        }
    functionsMenu()->insertAction(before, a);
    // A function asked for under a running action is refused, as the main menu's items are.
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        if (!BusyScope::refuse(logic().dialogs())) run();
    });
    return a;
}

bool TDataPohledSeznam::editNewIn(TZaznamPolozky& record, const Prepare& prepare) {
    auto row = newRecord();
    // A list chosen by the values of some columns (the bank movement types of a pick) gives
    // its new rows those values, so a new row shows in the list it was added from.
    const QHash<QString, db::Value> params = logic().params();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (row->fieldIndex(it.key()) >= 0 && row->field(it.key()).trimmed().isEmpty())
            row->setField(it.key(), it.value());
    if (prepare) prepare(*row);
    record.setFieldReadOnly(QStringLiteral("ID"), false);
    return editInRecordWindow(record, *row);
}

bool TDataPohledSeznam::editCurrentIn(TZaznamPolozky& record, const Prepare& prepare,
                                      IdOnEdit id) {
    auto row = currentRecord();
    if (!row) return false;
    row->edit();
    if (prepare) prepare(*row);
    // A record's key is not changed by editing, unless the view allows it; an ID that is no
    // part of the key (a trip's route) stays writable.
    const bool idIsKey = ListQueryBuilder::splitFields(Datapohled().Klicova_pole)
                             .contains(QStringLiteral("ID"), Qt::CaseInsensitive);
    record.setFieldReadOnly(QStringLiteral("ID"), idIsKey && id == IdOnEdit::Fixed);
    const bool saved = editInRecordWindow(record, *row);
    record.setFieldReadOnly(QStringLiteral("ID"), false);
    return saved;
}
