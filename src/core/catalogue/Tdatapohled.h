#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace db {
class Query;
}

// The data-view record: everything a list window needs to know about the view it shows.
// Lists are ";"-separated field names unless said otherwise. A list window works on its own
// copy of the catalogue's record.
//
// The current cost centre and warehouse are never pasted into the SQL texts: the texts name
// them as the parameters :STRED and :ID_SKLAD, and Parametry holds their values; bindTo()
// binds them to a query running one of the texts.
struct Tdatapohled {
    QString SQL_select;          // base SELECT; "*" replaced by the column list when Sloupce is set
    QString Sloupce;             // light column list ("," separated); empty or "*" = all columns
    QString SQL_delete;          // deletes all rows of the view
    QString SQL_delete_detail;   // deletes the detail rows, run after SQL_delete when not empty
    QString Trideni_default;     // default sort preset "label;fields"
    QString Tabulka;             // table of the view
    QString Titulek;             // title; caption "Přehled databáze " + title; last fallback code
    QString Kod;                 // view code
    QString Databaze;            // "F" firm database, anything else ("S") system database
    QString OrderBy;             // current ORDER BY chosen by the user
    QString Pole_hlavni;         // main field
    std::uint8_t Priznak1 = 0;   // flag, 0 only for the cash desks
    QString Pole_ID;             // ID field rewritten by a copy
    std::uint8_t Rezim = 0;      // 0 browse, 1 pick one row, 2 pick several rows
    QString Vybrano;             // picked value(s) in mode 1, joined by 0xDF
    QStringList Vybrane_seznam;  // picked rows in mode 2
    QString Kod_nahradni;        // fallback code when Kod is empty (document kind)
    QString Rozlozeni_default;   // default grid layout "count;FIELD/width;..."
    QString Posledni_pozice;     // last position of the current user
    QString Pole_pozice;         // position fields, pick result, go-to field
    QString Klicova_pole;        // key fields located again after a re-query
    QString Pole_vzdy;           // fields always in the column list
    QString Zakazane_akce;       // letters of disabled actions (Z F R T D O S K H N J)
    std::uint8_t Na_konec = 0;   // go to the last row when no position is remembered
    QString Pole_jdi_velka;      // go-to upper-cases A-Z in these fields
    QString Pole_jdi_ceska_velka;  // go-to upper-cases Czech letters in these fields
    std::uint8_t Novy = 0;         // 1 after new or copy, 0 after edit
    std::uint8_t Ma_detail = 0;    // the view has detail rows selected by SQL_detail
    QString SQL_detail;            // SELECT of the detail rows
    QString Podminka;              // condition choosing the posting templates for the view's rows
    // Table of the rows that belong to a row of the view (a document's lines); a detail row
    // belongs to the row whose Klicova_pole values it carries in columns of the same names.
    QString Tabulka_detail;

    QMap<QString, QString> Parametry;  // values of :STRED / :ID_SKLAD in the texts above
    QString Zaznam;                    // name of the catalogue record it was copied from

    // Kod, else Kod_nahradni, else Titulek.
    QString kodPohledu() const;
    bool jeZakazano(QChar action) const { return Zakazane_akce.contains(action); }
    bool jeFirma() const { return Databaze == QLatin1String("F"); }
    // The view's rows have detail rows of their own (lines, items).
    bool maDetail() const {
        return Ma_detail != 0 || !Tabulka_detail.isEmpty() ||
               !SQL_delete_detail.trimmed().isEmpty();
    }
    // Binds each of Parametry that the query's text uses.
    void bindTo(db::Query& query) const;
};
