/*
 * Checks the text building for cash register printouts: ItemLine fills one item template from a
 * ReceiptLine, FillReceipt fills a whole receipt form from a header and its lines, and FillClosing
 * fills a closing form from ClosingValues. Each test compares the returned lines with literal
 * expected text. The expected strings therefore fix the column widths, the order in which codes
 * are replaced and which form lines stay untouched.
 */
#include <gtest/gtest.h>

#include "documents/retail/CashRegisterForm.h"

using namespace CashRegisterForm;

namespace {

// In the expected lines the amounts #j and #c come right-aligned in 10 columns, #K in 11 and the
// rate #D in 4 with a percent sign, so this template always yields 40 characters.
const QString kTemplate = QStringLiteral("  #j#K #c  #D");

// Keeps the quantity both as text and as a parsed Decimal; the parse result is dereferenced
// unchecked, so ks must be a valid number.
ReceiptLine line(const QString& text, const char* ks, int unitPrice, int total, int withVat,
                 const char* rate) {
    return {text,
            QString::fromLatin1(ks),
            QString::fromLatin1(rate),
            *Decimal::parse(QString::fromLatin1(ks)),
            Decimal(unitPrice),
            Decimal(total),
            Decimal(withVat)};
}

}  // namespace

TEST(CashRegisterForm, ItemLinesFollowTheTemplate) {
    struct Case {
        ReceiptLine line;
        QString itemTemplate;
        QString expected;
    };
    // Row one: 121 with VAT over 2 pieces gives 60.50 for #j; the last row shows that uppercase #J
    // and #C take the plain unit price and total, 5.00 and 15.00, instead of the VAT amounts.
    const Case cases[] = {
        {line(u"Rohlík"_qs, "2", 50, 100, 121, "21"), kTemplate,
         u"       60.50          2     121.00   21%"_qs},
        {line(u"Chléb"_qs, "1", 40, 40, 40, "0"), kTemplate,
         u"       40.00          1      40.00    0%"_qs},
        // KS 0: the unit price with VAT shows 0.00 and the receipt goes on.
        {line(u"Vratka"_qs, "0", 10, 0, 12, "12"), kTemplate,
         u"        0.00          0      12.00   12%"_qs},
        {line(u"X"_qs, "3", 5, 15, 18, "21"), u"#K|#J|#C"_qs,
         u"          3|      5.00|     15.00"_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemLine(c.itemTemplate, c.line), c.expected) << c.line.text.toStdString();
}

TEST(CashRegisterForm, SixLineFormKeepsTheLineAfterTheItemsAndTheLastLine) {
    // Each item adds two output lines, its text and then the filled template, so six form lines
    // become seven; "#ESC" becomes the escape character, "#&" itself vanishes, "Celkem #C" pads
    // the total to 10 columns and the last line "#FF" is copied as it is.
    const QStringList form = {u"#ESCx"_qs,      u"Doklad #I"_qs, u"#&"_qs,
                              u"----------"_qs, u"Celkem #C"_qs, u"#FF"_qs};
    ReceiptHeader header;
    header.number = u"000012"_qs;
    header.total = Decimal(121);
    const QStringList out =
        FillReceipt(form, header, {line(u"Rohlík"_qs, "2", 50, 100, 121, "21")}, kTemplate);
    const QStringList expected = {QString(QChar(27)) + u'x',
                                  u"Doklad 000012"_qs,
                                  u"Rohlík"_qs,
                                  u"       60.50          2     121.00   21%"_qs,
                                  u"----------"_qs,
                                  u"Celkem     121.00"_qs,
                                  u"#FF"_qs};
    EXPECT_EQ(out, expected);
}

TEST(CashRegisterForm, ReceiptQuirksFormsRelyOn) {
    ReceiptHeader header;
    header.number = u"7"_qs;
    header.name = u"Firma #C"_qs;  // "#C" is replaced after "#D"
    header.total = Decimal(50);
    header.dph5 = *Decimal::parse(u"12.5");
    struct Case {
        QStringList form;
        std::vector<ReceiptLine> lines;
        QStringList expected;
    };
    const ReceiptLine item = line(u"Item #I"_qs, "1", 50, 50, 50, "0");
    // In the third case "#." prints dph5, 12.5, as "     12.50", while both "#I" lines around it
    // stay unfilled: the one right after the items and the last line.
    const Case cases[] = {
        // A partner name holding "#C" shows the total there.
        {{u"#D"_qs, u"end"_qs}, {}, {u"Firma      50.00"_qs, u"end"_qs}},
        // A receipt without lines: the marker disappears, the next line stays unfilled.
        {{u"#&"_qs, u"#I"_qs, u"#I"_qs, u"end"_qs}, {}, {u"#I"_qs, u"7"_qs, u"end"_qs}},
        // Inserted lines are not searched for codes.
        {{u"#&"_qs, u"#I"_qs, u"#."_qs, u"#I"_qs},
         {item},
         {u"Item #I"_qs, u"       50.00          1      50.00    0%"_qs, u"#I"_qs, u"     12.50"_qs,
          u"#I"_qs}},
        // "#CR" is a carriage return, every occurrence of a code is filled.
        {{u"#I#CR#I"_qs, u""_qs}, {}, {u"7\r7"_qs, u""_qs}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillReceipt(c.form, header, c.lines, kTemplate), c.expected);
}

TEST(CashRegisterForm, ClosingCodesAndTheUnfilledLastLine) {
    // ClosingValues are positional: the eleven strings feed #I, #D, #L, #H, #K, #U, #0 to #3 and
    // #J in that order, and are inserted as given, so "1500,5" keeps its comma.
    ClosingValues v{u"000003"_qs, u"5.3.2026"_qs, u"000120"_qs, u"1500,5"_qs, u"200"_qs,  u"0"_qs,
                    u"100"_qs,    u"1000"_qs,     u"300"_qs,    u"300,5"_qs,  u"Novák"_qs};
    // The last form line "#I" comes out unfilled as on a receipt, and "#ESC@" turns into the
    // escape character followed by "@".
    const QStringList form = {u"#ESC@UZA-#I #D"_qs, u"MAL #L H#H K#K U#U"_qs, u"#0|#1|#2|#3|#J"_qs,
                              u"#I"_qs};
    const QStringList expected = {QString(QChar(27)) + u"@UZA-000003 5.3.2026"_qs,
                                  u"MAL 000120 H1500,5 K200 U0"_qs, u"100|1000|300|300,5|Novák"_qs,
                                  u"#I"_qs};
    EXPECT_EQ(FillClosing(form, v), expected);
}
