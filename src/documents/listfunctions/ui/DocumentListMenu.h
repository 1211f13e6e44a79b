#pragma once

#include <QString>

#include <functional>

class QMenu;
class TDP_doklady2;
class DocumentListFunctions;
class THZ_doklady;

// The list functions in the "Funkce" menu of every document list: the derive items, the
// spreading of secondary costs (PS, PRP) and the helper functions that renumber one document
// or widen and narrow the numbers of the series.
class DocumentListMenu {
public:
    // Plugs the derive items and the functions into every document list built from now on.
    static void Register();

    static void derive(TDP_doklady2& list, const QString& target);
    static void addItems(TDP_doklady2& list, QMenu& menu);

    static void mnu_rozpustitClick(TDP_doklady2& list);
    static void Peslovatdoklad1Click(TDP_doklady2& list);
    static void Provstaktualizacipotumstsladokladuna7mst1Click(TDP_doklady2& list);
    static void Snenpotumstdtto1Click(TDP_doklady2& list);
    static void HromadnZmnyvdokladech1Click(TDP_doklady2& list);
    // Shows the bulk-change dialog modally (replaceable in tests); true on OK.
    static std::function<bool(THZ_doklady&)>& showBulkDialog();

    // The list functions over the list's database, cost centre, user and the program state.
    static DocumentListFunctions functionsOf(TDP_doklady2& list);
};
