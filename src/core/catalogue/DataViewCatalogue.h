#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "core/catalogue/Tdatapohled.h"

// The catalogue of data views: one Tdatapohled per view, built in code for the current cost
// centre and warehouse. Records are named after their view (Datapohled_ADR is "ADR",
// Datapohled_MAJETEK is "MAJETEK", the document views are their kinds such as "VFA").
// A list window takes a copy of its record when it is created.
class DataViewCatalogue {
public:
    DataViewCatalogue();  // built for an empty cost centre and warehouse

    // (Re)builds every record for the cost centre and warehouse.
    void InitDataViews(const QString& costCentre, const QString& warehouse);

    // The record of that name; throws std::out_of_range for an unknown name.
    const Tdatapohled& Datapohled(const QString& name) const;
    bool contains(const QString& name) const { return views_.contains(name); }
    // Replaces the record of that name by a window's copy (a pick hands back what the user
    // changed in the window, such as the sort); throws std::out_of_range for an unknown name.
    void putBack(const QString& name, const Tdatapohled& record);
    QStringList names() const;  // sorted
    const Tdatapohled& vzor() const { return vzor_; }
    QString costCentre() const { return stred_; }
    QString warehouse() const { return sklad_; }
    // Grows with every rebuild: a window compares it with the value it saw to notice a change
    // of cost centre and then calls FollowCostCentre.
    int generation() const { return generation_; }

    // Brings a window's copy to the catalogue's current cost centre and warehouse: the
    // parameter values change, the window's own state (sort, mode, picks, position) stays.
    // False when the copy does not come from this catalogue.
    bool FollowCostCentre(Tdatapohled& copy) const;

    // The 17 document kinds with a view of their own, in menu order.
    static const QStringList& documentKinds();

private:
    void addOtherViews();
    void addDocumentViews();
    Tdatapohled& add(const QString& name);

    QHash<QString, Tdatapohled> views_;
    Tdatapohled vzor_;
    QString stred_;
    QString sklad_;
    int generation_ = 0;
};

// The program's catalogue.
DataViewCatalogue& DataViews();
