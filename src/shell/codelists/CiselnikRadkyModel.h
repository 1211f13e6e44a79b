#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "shell/codelists/InterniCiselniky.h"

// The rows of one code-list group for the editable grid of the internal code-list dialog.
// An edited cell is saved at once (only its column, where the row found by its old ID and
// PORADI still holds what the grid shows); a change the database refuses, or a row another
// user changed or removed meanwhile, is shown and the cell keeps its old value.
class CiselnikRadkyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Id, Poradi, Hodnota, Typ, Hodnota2, Hodnota3, ColumnCount };

    CiselnikRadkyModel(InterniCiselniky& rules, DialogService& dialogs, QObject* parent = nullptr);

    void setSkupina(const QString& skupina);  // reloads
    const QString& skupina() const { return skupina_; }
    const InterniCiselniky::Row& row(int index) const { return rows_.at(index); }

    // Appends a row with the next PORADI of the group; false when refused.
    bool appendRow();
    bool removeRowAt(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A row was moved into another group (its ID changed): the list of groups has changed.
    void skupinyChanged();

private:
    template <typename F>
    bool attempt(F&& work);

    InterniCiselniky& rules_;
    DialogService& dialogs_;
    QString skupina_;
    QList<InterniCiselniky::Row> rows_;
};
