#include <QBuffer>

#include <gtest/gtest.h>

#include "core/objects/Tobj_0.h"
#include "core/objects/XmlRecordReader.h"

namespace {

// Every record of the text, as the reader cuts them.
QStringList records(const QByteArray& text) {
    QByteArray bytes = text;
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    XmlRecordReader reader(input, QStringLiteral("DATA_X"));
    QStringList out;
    QString record;
    while (reader.next(record)) out << record;
    return out;
}

QString record(int n, int padding) {
    return QStringLiteral("<RECORD><ID>%1</ID><T>%2</T></RECORD>").arg(n).arg(QString(padding, u'x'));
}

// Files of several 256 KB chunks: records cut at every chunk boundary, one record longer
// than several chunks, text between records and the closing root near a boundary all come
// out exactly as written, in order.
TEST(XmlRecordReaderTest, RecordsAcrossChunksComeOutWhole) {
    struct Case {
        const char* name;
        std::vector<int> paddings;  // one record per entry
        QString between;            // written between records
    };
    std::vector<int> small(20000, 60), mixed;
    for (int n = 0; n < 300; ++n) mixed.push_back(n % 50 == 7 ? 700000 : n * 37 % 5000);
    const Case cases[] = {
        {"many small records", small, QStringLiteral("\r\n")},
        {"some records larger than a chunk", mixed, QStringLiteral("\n  <!-- x --> ")},
        {"a name that only starts like the record tag", {10, 300000, 10},
         QStringLiteral("<RECORDX/>")},
    };
    for (const Case& c : cases) {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA_X a=\"1\">");
        QStringList expected;
        for (size_t n = 0; n < c.paddings.size(); ++n) {
            const QString r = record(int(n), c.paddings[n]);
            expected << (n == 0 ? QString() : c.between) + r;
            text += expected.last();
        }
        text += QStringLiteral("\n</DATA_X>\n");
        const QStringList got = records(text.toUtf8());
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (int n = 0; n < got.size(); ++n) ASSERT_EQ(got[n], expected[n]) << c.name << " " << n;
    }
}

TEST(XmlRecordReaderTest, CutFilesAreRefusedWhereverTheyEnd) {
    QString text = QStringLiteral("<DATA_X>");
    for (int n = 0; n < 3000; ++n) text += record(n, 100);
    const QByteArray whole = (text + QStringLiteral("</DATA_X>")).toUtf8();
    EXPECT_EQ(records(whole).size(), 3000);
    for (const qsizetype cut : {qsizetype(300000), whole.size() - 20, whole.size() - 5})
        EXPECT_THROW(records(whole.left(cut)), RecordImportError) << cut;
}

}  // namespace
