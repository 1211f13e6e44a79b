#pragma once

#include <QStringList>

class QMenu;
class TDP_doklady2;

// The statistics recount items of the document lists' "Funkce" menu.
class StatisticsMenu {
public:
    // Adds the items to every document list (after the functions already registered).
    static void Register();
    static void addItems(TDP_doklady2& list, QMenu& menu);
    // "Přepočítej zboží... #": from the current row to the end of the list.
    static void mnu_prepocetzboziClick(TDP_doklady2& list);
    // "přepočet tohoto dokladu s výpisem": the current row only.
    static void pepoettohotodokladusvpisem1Click(TDP_doklady2& list);

private:
    static void recount(TDP_doklady2& list, const QString& centre, const QString& kind,
                        const QStringList& numbers);
};
