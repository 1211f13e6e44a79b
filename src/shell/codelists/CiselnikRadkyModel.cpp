/*
 * Holds the rows of one CISELNIK group read through InterniCiselniky and keeps them in step with
 * the database. Each change is sent to the rules first, and the grid's list changes only after
 * that write succeeded, so a refused write leaves the view as it was. Database errors thrown by
 * the rules are caught in attempt and shown through the dialog service. setSkupina has to run
 * before appendRow, since a new row takes the current group as its ID.
 */
#include "shell/codelists/CiselnikRadkyModel.h"

#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Maps a text column to its member of the row; any column past Hodnota2 yields hodnota3, so
// callers must handle Poradi, which is an int, before getting here.
QString& field(InterniCiselniky::Row& r, int column) {
    switch (column) {
        case CiselnikRadkyModel::Id:
            return r.id;
        case CiselnikRadkyModel::Hodnota:
            return r.hodnota;
        case CiselnikRadkyModel::Typ:
            return r.typ;
        case CiselnikRadkyModel::Hodnota2:
            return r.hodnota2;
        default:
            return r.hodnota3;
    }
}

}  // namespace

CiselnikRadkyModel::CiselnikRadkyModel(InterniCiselniky& rules, DialogService& dialogs,
                                       QObject* parent)
    : QAbstractTableModel(parent), rules_(rules), dialogs_(dialogs) {}

// Runs the work and turns a db::Error into a shown message and false; any other exception passes
// through to the caller.
template <typename F>
bool CiselnikRadkyModel::attempt(F&& work) {
    try {
        work();
        return true;
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return false;
    }
}

void CiselnikRadkyModel::setSkupina(const QString& skupina) {
    // Read before the reset: a failed read shows the error and leaves the group empty.
    QList<InterniCiselniky::Row> rows;
    // A null group (no current item) skips the read, so the grid empties without a query.
    if (!skupina.isNull()) attempt([&] { rows = rules_.Radky(skupina); });
    beginResetModel();
    skupina_ = skupina;
    rows_ = rows;
    endResetModel();
}

bool CiselnikRadkyModel::appendRow() {
    InterniCiselniky::Row r;
    r.id = skupina_;
    // The next PORADI is taken and the row inserted within one attempt, and rows_ is touched only
    // when both succeed; for example, a group holding PORADI 1, 2 and 5 gets a new row with 6.
    if (!attempt([&] {
            r.poradi = rules_.DalsiPoradi(skupina_);
            rules_.Pridej(r);
        }))
        return false;
    beginInsertRows({}, int(rows_.size()), int(rows_.size()));
    rows_ << r;
    endInsertRows();
    return true;
}

bool CiselnikRadkyModel::removeRowAt(int index) {
    // An index outside the list returns false without touching the database.
    if (index < 0 || index >= rows_.size()) return false;
    if (!attempt([&] { rules_.Smaz(rows_.at(index)); })) return false;
    beginRemoveRows({}, index, index);
    rows_.removeAt(index);
    endRemoveRows();
    return true;
}

int CiselnikRadkyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int CiselnikRadkyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CiselnikRadkyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    InterniCiselniky::Row r = rows_.at(index.row());
    // PORADI is returned as an int; every other column is read through field.
    if (index.column() == Poradi) return r.poradi;
    return field(r, index.column());
}

QVariant CiselnikRadkyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[] = {"ID", "PORADI", "HODNOTA", "TYP", "HODNOTA2", "HODNOTA3"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

Qt::ItemFlags CiselnikRadkyModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool CiselnikRadkyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const InterniCiselniky::Row old = rows_.at(index.row());
    InterniCiselniky::Row changed = old;
    if (index.column() == Poradi) {
        bool ok = false;
        // PORADI must parse as an integer after trimming: " 12 " gives 12, while "12a" rejects the
        // edit before anything is written.
        changed.poradi = value.toString().trimmed().toInt(&ok);
        if (!ok) return false;
    } else {
        field(changed, index.column()) = value.toString();
    }
    if (!attempt([&] { rules_.Uloz(old, changed); })) return false;
    // Both sides are trimmed, so changing ID "A" to "A " keeps the row in group "A", while
    // changing it to "B" removes it from this grid.
    if (changed.id.trimmed() != skupina_.trimmed()) {
        // The row now belongs to another group: it leaves this one.
        beginRemoveRows({}, index.row(), index.row());
        rows_.removeAt(index.row());
        endRemoveRows();
        Q_EMIT skupinyChanged();
        return true;
    }
    rows_[index.row()] = changed;
    Q_EMIT dataChanged(index, index);
    return true;
}
