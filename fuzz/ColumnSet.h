// An in-memory column set for the import targets: the columns as the engine describes them
// (type, scale, length), one of each kind the import converts, so the readers reach the
// import of values without a database.
#pragma once

#include <QList>

#include <ibase.h>

#include "platform/db/Query.h"

namespace fuzz {

inline db::FieldInfo column(const char* name, unsigned type, int scale = 0, int chars = 0) {
    db::FieldInfo f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.scale = scale;
    f.charLength = chars;
    f.length = unsigned(chars * 4);
    return f;
}

// One column of every kind the import reads: texts (varying, fixed, blob), whole numbers,
// exact numerics, doubles, dates, times and timestamps.
inline QList<db::FieldInfo> everyKind() {
    return {column("VARCHAR8", SQL_VARYING, 0, 8),     column("CHAR1", SQL_TEXT, 0, 1),
            column("BLOBTEXT", SQL_BLOB),              column("SMALLINT", SQL_SHORT),
            column("INTEGER", SQL_LONG),               column("BIGINT", SQL_INT64),
            column("NUMERIC18_4", SQL_INT64, -4),      column("NUMERIC9_2", SQL_LONG, -2),
            column("DOUBLE", SQL_DOUBLE),              column("FLOAT", SQL_FLOAT),
            column("DATE", SQL_TYPE_DATE),             column("TIME", SQL_TYPE_TIME),
            column("TIMESTAMP", SQL_TIMESTAMP)};
}

// The document headers and lines as the firm database holds them (the columns the import
// looks at by name, and one of every other kind).
inline QList<db::FieldInfo> documentHeaders() {
    QList<db::FieldInfo> c = {column("STRED", SQL_VARYING, 0, 8),
                              column("DOKLAD_TYP", SQL_TEXT, 0, 3),
                              column("CISLO_DOKLADU", SQL_VARYING, 0, 10),
                              column("DATUM_DPH", SQL_TYPE_DATE),
                              column("NAZEV", SQL_VARYING, 0, 90),
                              column("CELKEMKC", SQL_INT64, -4),
                              column("POZNAMKA", SQL_BLOB),
                              column("ID_SKLAD", SQL_VARYING, 0, 8),
                              column("UZAVRENO", SQL_TEXT, 0, 1)};
    return c + everyKind();
}

inline QList<db::FieldInfo> documentLines() {
    QList<db::FieldInfo> c = {column("CISLO_DOKLADU", SQL_VARYING, 0, 10),
                              column("DOKLAD_TYP", SQL_TEXT, 0, 3),
                              column("STRED", SQL_VARYING, 0, 8),
                              column("PORADI", SQL_LONG),
                              column("TEXT", SQL_VARYING, 0, 120),
                              column("JEDN_CENA", SQL_INT64, -6),
                              column("KS", SQL_INT64, -4),
                              column("ID_CENIK", SQL_VARYING, 0, 20)};
    return c + everyKind();
}

}  // namespace fuzz
