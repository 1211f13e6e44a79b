/*
 * Exports the three invoices once and then imports 80 seeded, randomly damaged copies of that
 * file. Each import must show exactly one dialog message. A refused import must leave both tables
 * exactly as they were. An accepted import becomes the new baseline.
 */
#include <gtest/gtest.h>
#include <random>

#include "ExchangeFixture.h"

namespace {

// Seeded, bounded mutations of an exported file imported into a real firm: each import
// either takes the whole file or reports one error and leaves both tables as they were.
class MutatedImportTest : public ExchangeFixture {
protected:
    // Applies 1 to 3 edits, each at a uniform position: overwrite a byte, delete 1–40 bytes,
    // re-insert a 1–60 byte slice copied from elsewhere in the file, truncate at the position, or
    // insert one markup piece. pick(n) draws from [0, n-1]. The loop stops once bytes is empty, so
    // pick(bytes.size()) never sees 0.
    static QByteArray mutated(QByteArray bytes, std::mt19937& rng) {
        static const QByteArray pieces[] = {
            "<RECORD>",  "</RECORD>", "<",    "&",         "]]>", "<MASTER>",
            "</DETAIL>", "&#0;",      "\xFF", "<POLOZKA>", "\"",  "</DATA_DOKLADY>"};
        auto pick = [&](qsizetype n) {
            return qsizetype(std::uniform_int_distribution<qsizetype>(0, n - 1)(rng));
        };
        const int edits = 1 + int(pick(3));
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = pick(bytes.size());
            switch (pick(5)) {
                case 0:
                    bytes[at] = char(pick(256));
                    break;
                case 1:
                    bytes.remove(at, 1 + pick(40));
                    break;
                case 2:
                    bytes.insert(at, bytes.mid(pick(bytes.size()), 1 + pick(60)));
                    break;
                case 3:
                    // Truncating at 0 empties the file, which ends the edit loop early.
                    bytes.truncate(at);
                    break;
                default:
                    bytes.insert(at, pieces[pick(std::size(pieces))]);
            }
        }
        return bytes;
    }
};

TEST_F(MutatedImportTest, EveryMutatedFileIsTakenWholeOrChangesNothing) {
    addInvoices();
    run("update DOKLADY set UZAVRENO = 'F'");
    commit();
    const QByteArray original = readBytes(exportFile(invoices));
    // A fixed seed makes the same 80 files on every run, so a failing iteration (shown by
    // SCOPED_TRACE) can be reproduced.
    std::mt19937 rng(20261212);
    int refused = 0;
    QStringList before = tables();
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        const QByteArray bytes = mutated(original, rng);
        dialogs.clear();
        const XmlImportResult r = importFile(writeBytes(bytes, "mutated.xml"));
        EXPECT_EQ(dialogs.texts().size(), 1);
        if (!r.ok) {
            ++refused;
            EXPECT_FALSE(r.error.isEmpty());
            ASSERT_EQ(rowsText(tables()), rowsText(before)) << bytes.toStdString();
        } else {
            // An accepted import may have rewritten rows, so later refusals are compared against
            // the tables as they now stand.
            before = tables();
        }
    }
    // Most damaged files must be refused, but not every one: some edits leave a file that still
    // imports.
    EXPECT_GT(refused, 40);
    EXPECT_LT(refused, 80);
}

}  // namespace
