#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

// The XML parts of an .xlsx package that are not well-formed XML 1.0 (a character reference
// to a control character, as "&#1;", is not), each named with the parser's complaint; empty
// when every part is sound.
inline QStringList MalformedXlsxParts(const QString& path) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za) return {QStringLiteral("no zip: ") + path};
    QStringList faults;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        if (!name.endsWith(QStringLiteral(".xml")) && !name.endsWith(QStringLiteral(".rels"))) continue;
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(za, zip_uint64_t(i), 0) : nullptr;
        if (!f) {
            faults << name + QStringLiteral(": unreadable");
            continue;
        }
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const bool whole = zip_fread(f, data.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(f);
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) xml.readNext();
        if (!whole || xml.hasError()) faults << name + QStringLiteral(": ") + xml.errorString();
    }
    zip_discard(za);
    return faults;
}
