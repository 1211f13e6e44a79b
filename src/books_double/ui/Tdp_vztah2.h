#pragma once

#include <functional>

#include "books_double/ui/IdKeyedList.h"

class TZamek;
class Tzaz_dvztah;

// "Předkontace" (view VZTAH): the posting templates, also the template pick list. New and
// edit in the record window Tzaz_dvztah; copies with their rows; the functions "Změna ID
// položky" and "Kontrola existence účtů v účetní osnově"; the marked templates exported as
// XML ("Export vybraných položek do XML"). A template is edited and renamed under its edit
// lock: one another user has open is refused with the holder named.
class Tdp_vztah2 : public IdKeyedList {
    Q_OBJECT
public:
    Tdp_vztah2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    Tzaz_dvztah* record() const { return record_; }

    void bt_dalsiClick() override;
    void bt_opravaClick() override;
    void Kopie_detailu(const QString& oldId, const QString& newId) override;
    void ZmenaIDpolozky1Click();
    void KontrolaUctu1Click();
    void ExportXML1Click();

    // The folder of the XML export (ExportFolder unless set).
    QString exportFolder;
    // The edit locks (the main window's unless set).
    TZamek* locks = nullptr;

private:
    bool editCurrent();
    TZamek* editLocks() const;

    Tzaz_dvztah* record_;
};
