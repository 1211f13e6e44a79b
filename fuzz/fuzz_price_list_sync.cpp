// Feeds any bytes to the price-list synchronisation import as its file: decoded, the header
// checked against the file's columns, every line split and each value converted and checked
// against its CENIK column (an in-memory column set in the database's types). Anything may
// be refused; nothing may crash, hang or read out of bounds.
#include "ColumnSet.h"
#include "FuzzSupport.h"
#include "stock/PriceListSync.h"

namespace {

db::FieldInfo cenikColumn(const QString& name) {
    static const QHash<QString, db::FieldInfo> known = [] {
        QHash<QString, db::FieldInfo> c;
        for (const char* text : {"ID", "EAN", "MJ", "SKUPINA", "DODAVATEL_ID", "ID_REMA", "ZARUKA"})
            c.insert(QString::fromLatin1(text), fuzz::column(text, SQL_VARYING, 0, 20));
        c.insert(QStringLiteral("TYP_POLOZKY"), fuzz::column("TYP_POLOZKY", SQL_TEXT, 0, 3));
        for (const char* text : {"SHODA", "NOT_AVAL"})
            c.insert(QString::fromLatin1(text), fuzz::column(text, SQL_TEXT, 0, 1));
        for (const char* text : {"POZNAMKY", "DOKLADOVA_POZNAMKA"})
            c.insert(QString::fromLatin1(text), fuzz::column(text, SQL_BLOB));
        for (const char* text : {"PC_A", "PC_B", "PC_C", "PC_D", "PC_E_SDPH", "PC_F_SDPH",
                                 "PC_G_SDPH", "PC_H_SDPH"})
            c.insert(QString::fromLatin1(text), fuzz::column(text, SQL_INT64, -6));
        c.insert(QStringLiteral("AP_KC"), fuzz::column("AP_KC", SQL_INT64, -4));
        c.insert(QStringLiteral("SAZBA_DPH"), fuzz::column("SAZBA_DPH", SQL_LONG));
        return c;
    }();
    return known.value(name, fuzz::column("TEXT", SQL_VARYING, 0, 120));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)PriceListSync::read(fuzz::bytes(data, size), [](const QStringList& names) {
        QList<db::FieldInfo> fields;
        for (const QString& name : names) fields << cenikColumn(name);
        return fields;
    });
    return 0;
}
