// Feeds any bytes to the exchange-file reader as a DATA_DOKLADY file: every record is cut,
// decoded, parsed and put through the document record's checks. Anything may be refused
// (RecordImportError); nothing may crash, hang or read out of bounds.
#include <QBuffer>

#include <pugixml.hpp>

#include "core/objects/Tobj_0.h"
#include "core/objects/XmlRecordReader.h"
#include "documents/exchange/TObj_Doklad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    try {
        XmlRecordReader reader(input, QStringLiteral("DATA_DOKLADY"));
        QString record;
        for (int n = 1; reader.next(record); ++n) {
            pugi::xml_document document;
            reader.parse(record, document, n);
            TObj_Doklad::CheckRecord(document);
        }
    } catch (const RecordImportError&) {
    }
    return 0;
}
