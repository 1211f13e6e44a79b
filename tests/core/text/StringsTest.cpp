/*
 * Checks the text helpers of Strings.h case by case: field splitting, replacing and cutting,
 * number and money formatting, Czech number words and plural forms, code-page folding, and EAN-13,
 * e-mail, code-mask and bank-account checks. Values that need exact decimals go through Decimal,
 * built from text by dec. Helpers that report problems to the user are checked with a
 * RecordingDialogService, which collects the texts of the dialogs shown.
 */
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

#include "core/text/Strings.h"
#include "support/RecordingDialogService.h"

namespace {

// Dereferences the parse result, so every text passed here must parse.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

// Fields count from 1 and the delimiters form a set of characters: in "a;b;;c" field 3 is the
// empty one between the two semicolons and field 4 is "c"; n of 0, a field past the end or an
// empty delimiter set give an empty string.
TEST(StringsFieldsTest, GetStrPartCountsFieldsFromOne) {
    struct Case {
        QString text;
        int n;
        QString delimiters;
        QString expected;
    } cases[] = {
        {"", 1, ";", ""},        {"abc", 1, "", ""},      {"abc", 1, ";", "abc"},
        {"abc", 2, ";", ""},     {"abc", 0, ";", ""},     {"a;", 2, ";", ""},
        {"a;b;;c", 3, ";", ""},  {"a;b;;c", 4, ";", "c"}, {"a-b/c", 2, "-/", "b"},
        {"a-b/c", 3, "-/", "c"}, {"a;b;;c", 5, ";", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetStrPart(c.text, c.n, c.delimiters), c.expected) << c.text.toStdString() << c.n;
}

TEST(StringsFieldsTest, QuotedFieldsKeepTheirDelimiters) {
    const QString line = QStringLiteral("\"a;b\";c");
    // Delimiters inside the quotes stay in the field, and the quotes are removed.
    EXPECT_EQ(GetQuotedPart(line, 1, u';', u'"'), "a;b");
    EXPECT_EQ(GetQuotedPart(line, 2, u';', u'"'), "c");
    EXPECT_EQ(GetQuotedPart(line, 3, u';', u'"'), "");
    // A doubled quote inside a field is kept as two quotes.
    EXPECT_EQ(GetQuotedPart(QStringLiteral("\"x\"\"y\""), 1, u';', u'"'), "x\"\"y");
    EXPECT_EQ(CountCsvFields(line), 2);
    EXPECT_EQ(CountCsvFields(u""), 0);
    // A lone delimiter separates two empty fields, while empty text has none.
    EXPECT_EQ(CountCsvFields(u";"), 2);
    // The comma inside quotes doesn't split, so there are three fields.
    EXPECT_EQ(CountCsvFieldsSep(u"\"a,b\",c,d", u','), 3);
}

TEST(StringsFieldsTest, SplitToListSkipsEmptyPiecesAndKeepsListOnBlankText) {
    QStringList list{"old"};
    // Blank text returns false and leaves the list untouched; any other text replaces the list
    // with its non-empty pieces, and ";;" returns false with the list emptied.
    EXPECT_FALSE(SplitToList(u"  ", u";", list));
    EXPECT_EQ(list, QStringList{"old"});
    EXPECT_TRUE(SplitToList(u"a;;b;", u";", list));
    EXPECT_EQ(list, (QStringList{"a", "b"}));
    EXPECT_FALSE(SplitToList(u";;", u";", list));
    EXPECT_TRUE(list.isEmpty());
}

TEST(StringsFieldsTest, SmallListAndTailHelpers) {
    // Missing fields come back empty, and 11 fields give a list of 10.
    EXPECT_EQ(LineToVarArray(u"a;b").mid(0, 3), (QStringList{"a", "b", ""}));
    EXPECT_EQ(LineToVarArray(u"1;2;3;4;5;6;7;8;9;10;11").size(), 10);
    EXPECT_EQ(StripQuotes("\"ab\""), "ab");
    // A single quote character is no quoted pair and stays.
    EXPECT_EQ(StripQuotes("\""), "\"");
    // Each item is followed by the separator, the last one too.
    EXPECT_EQ(ListToTextCR({"a", "b"}), "a\rb\r");
    EXPECT_EQ(ListToTextSemicolon({"a", "b"}), "a;b;");
    // The separators form a set; text without one comes back whole, and a trailing one leaves
    // nothing.
    EXPECT_EQ(TailAfterLast(u"c:\\dir/file.txt", u"\\/"), "file.txt");
    EXPECT_EQ(TailAfterLast(u"file", u"\\/"), "file");
    EXPECT_EQ(TailAfterLast(u"dir/", u"/"), "");
}

TEST(StringsReplaceTest, ReplaceAllReplacesWhatItsReplacementsForm) {
    struct Case {
        QString text, searched, replacement, expected;
    } cases[] = {
        {",", ",", ".", "."},
        {"aaaa", "aa", "a", "a"},
        {"a,b,,c", ",", "", "abc"},
        {"abc", "", "x", "abc"},
        // Replacements that contain the searched text end after one pass.
        {"a.b", ".", "..", "a..b"},
        {"&<&", "&", "&amp;", "&amp;<&amp;"},
        {"aa", "a", "aa", "aaaa"},
        // Occurrences formed with the neighbours are replaced too, whatever the lengths.
        {"abb", "ab", "xa", "xxa"},
        {"abb", "ab", "xya", "xyxya"},
        {"abab", "ab", "ba", "bbaa"},
    };
    // Traced: "aaaa" becomes "aa" and then "a"; "abab" becomes "baba", whose middle "ab" then
    // gives "bbaa"; an empty searched text changes nothing.
    for (Case c : cases) {
        ReplaceAll(c.text, c.searched, c.replacement);
        EXPECT_EQ(c.text, c.expected) << c.searched.toStdString() << c.replacement.toStdString();
    }
}

TEST(StringsReplaceTest, PositionsAndCounts) {
    // Positions count from 1 and 0 means not found; a start past the text finds nothing, and a
    // negative start searches from the beginning.
    EXPECT_EQ(PosFrom(u"a", u"ba", 2), 2);
    EXPECT_EQ(PosFrom(u"a", u"ba", 3), 0);
    EXPECT_EQ(PosFrom(u"a", u"ab", -4), 1);
    // Occurrences don't overlap: "aa" fits twice in "aaaaa", and an empty pattern counts 0.
    EXPECT_EQ(CountOccurrences(u"aa", u"aaaaa"), 2);
    EXPECT_EQ(CountOccurrences(u"", u"aaaaa"), 0);
    EXPECT_EQ(CountChar(u"a;b;c", u';'), 2);
    EXPECT_EQ(CountCharsInSet(u"a\tb\nc", u"\t\n"), 2);
}

TEST(StringsCutTest, CuttingAndFilling) {
    EXPECT_EQ(LeftPart(u"abc", 2), "ab");
    EXPECT_EQ(LeftPart(u"abc", 0), "");
    EXPECT_EQ(LeftPart2(u"abc", 9), "abc");
    // Both positions count from 1 and are included; the end is clipped to the text, and a start
    // past the end or an end before the start gives nothing.
    EXPECT_EQ(SubStrPos(u"abcdef", 2, 4), "bcd");
    EXPECT_EQ(SubStrPos(u"abcdef", 5, 99), "ef");
    EXPECT_EQ(SubStrPos(u"abc", 4, 5), "");
    EXPECT_EQ(SubStrPos(u"abc", 3, 2), "");
    // Takes 2 characters after position 6, the seventh and eighth of "20240315", so "15".
    EXPECT_EQ(SubStrAfter(u"20240315", 2, 6), "15");
    EXPECT_EQ(SubStrAfter(u"abc", 2, 4), "");
    EXPECT_EQ(PadLeftBlanks("ab", 5), "    ab");
    EXPECT_EQ(PadRightBlanks("ab", 5), "ab    ");
    EXPECT_EQ(PadLeftBlanks("abcdef", 5), "abcdef");
    EXPECT_EQ(PadLeftBlanks("ab", 0), "ab");
    // PadLeftChar fills to exactly the width, and a longer text stays whole.
    EXPECT_EQ(PadLeftChar("ab", 5, u'0'), "000ab");
    EXPECT_EQ(PadRightChar("abcdef", 5, u'0'), "abcdef");
}

TEST(StringsCutTest, TrimmingAndStripping) {
    QString text = "  a b \t ";
    // Only blanks are trimmed, so the tab stays; the argument itself is changed as well as
    // returned.
    EXPECT_EQ(TrimBlanks(text), "a b \t");
    EXPECT_EQ(text, "a b \t");
    QString right = " x  ";
    TrimRightBlanks(right);
    EXPECT_EQ(right, " x");
    EXPECT_EQ(StripLeadingChars("000120", u"0", 0), "120");
    // The last argument keeps that many characters, so "0000" with 1 leaves one zero.
    EXPECT_EQ(StripLeadingChars("0000", u"0", 1), "0");
    EXPECT_EQ(StripTrailingChars("1,500", u"0", 2), "1,5");
    // Every trailing backslash is removed, not just one.
    EXPECT_EQ(StripTrailingChar(u'\\', "c:\\dir\\\\"), "c:\\dir");
}

TEST(StringsNumberTest, TextConversions) {
    // Blanks between digit groups are ignored, while a comma makes the text no integer and gives
    // the default.
    EXPECT_EQ(TextToIntDef(" 1 234", -1), 1234);
    EXPECT_EQ(TextToIntDef("1,5", -1), -1);
    EXPECT_EQ(TextToIntDef("", 7), 7);
    EXPECT_DOUBLE_EQ(TextToFloatDef("1 234,5", 0), 1234.5);
    // Only the comma acts as decimal point here; a dot between groups makes the text fail and
    // gives the default.
    EXPECT_DOUBLE_EQ(TextToFloatDef("1.234,5", 0), 0);
    EXPECT_DOUBLE_EQ(TextToFloatDef("abc", 3), 3);
    EXPECT_EQ(TextToDecimalDef("1 234,56", Decimal(0)), dec("1234.56"));
    EXPECT_EQ(TextToDecimalDef("1.234,5", Decimal(9)), Decimal(9));
    EXPECT_DOUBLE_EQ(DotTextToFloat("12.5"), 12.5);
    // DotTextToFloat accepts either a dot or a comma and throws invalid_argument for text that is
    // no number.
    EXPECT_DOUBLE_EQ(DotTextToFloat("12,5"), 12.5);
    EXPECT_THROW(DotTextToFloat("x"), std::invalid_argument);
}

TEST(StringsNumberTest, FixedWidthTexts) {
    // Width 8 right-aligns "3.14" with four blanks; width 0 adds none.
    EXPECT_EQ(FloatToStrWD(3.14159, 8, 2), "    3.14");
    EXPECT_EQ(FloatToStrWD(3.14159, 0, 3), "3.142");
    // The Decimal overload rounds the exact -1.005 half away from zero to -1.01.
    EXPECT_EQ(FloatToStrWD(dec("-1.005"), 7, 2), "  -1.01");
    EXPECT_EQ(FloatToStrWD2(2.5L, 0, 1), "2.5");
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(10), "10");
}

TEST(StringsNumberTest, RoundToStepRoundsTheExactValueHalfAwayFromZero) {
    struct Case {
        const char *value, *step, *expected;
    } cases[] = {
        {"2.5", "1", "3"},         {"-2.5", "1", "-3"},
        {"1.234", "0.01", "1.23"}, {"1.005", "0.01", "1.01"},
        {"0.145", "0.01", "0.15"}, {"-0.145", "0.01", "-0.15"},
        {"7.25", "0.5", "7.5"},    {"0.0000005", "0.000001", "0.000001"},
    };
    // Worked case: 7.25 lies at 14.5 steps of 0.5, which rounds half away from zero to 15 steps,
    // giving 7.5; exact decimals make 1.005 round up to 1.01.
    for (const Case& c : cases)
        EXPECT_EQ(RoundToStep(dec(c.value), dec(c.step)), dec(c.expected))
            << c.value << " " << c.step;
    // A step of zero or below throws invalid_argument.
    EXPECT_THROW(RoundToStep(Decimal(1), Decimal(0)), std::invalid_argument);
    EXPECT_THROW(RoundToStep(Decimal(1), Decimal(-1)), std::invalid_argument);
}

TEST(StringsCaseTest, CzechUpperCaseAndKeyFilter) {
    EXPECT_EQ(CzechUpperCase(u"příliš žluťoučký kůň ďábel ľ"),
              QStringLiteral(u"PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ĎÁBEL Ľ"));
    // Letters outside the converted set stay as they are, lowercase included.
    EXPECT_EQ(CzechUpperCase(u"äöüôĺŕź"), QStringLiteral(u"äöüôĺŕź"));
    // Small letters become capitals and the blank becomes an underscore; accented letters and
    // other characters give QChar(0).
    EXPECT_EQ(IdKeyFilter(u'a'), QChar(u'A'));
    EXPECT_EQ(IdKeyFilter(u' '), QChar(u'_'));
    EXPECT_EQ(IdKeyFilter(u'č'), QChar(0));
    EXPECT_EQ(IdKeyFilter(u'+'), QChar(0));
    // Backspace, *, -, ., /, the digit and capital bounds, : and _ pass unchanged.
    for (QChar c : QStringView(u"\b*-./09:AZ_")) EXPECT_EQ(IdKeyFilter(c), c);
    EXPECT_EQ(BoolToTF(true), "T");
    EXPECT_EQ(BoolToAnoNe(false), "Ne");
}

TEST(StringsOtherTest, DetailCsvNameAndVolumeSerial) {
    // Only a .csv name gets "-DETAIL" before its extension, and every name is set to capitals.
    EXPECT_EQ(DetailCsvName("export.csv"), "EXPORT-DETAIL.CSV");
    EXPECT_EQ(DetailCsvName("data.txt"), "DATA.TXT");
    // Only the form is checked: two groups of four hex digits joined by " - ".
    EXPECT_TRUE(
        QRegularExpression("^[0-9A-F]{4} - [0-9A-F]{4}$").match(GetVolumeSerial("/")).hasMatch());
}

TEST(StringsWordsTest, NumbersInWords) {
    struct Case {
        qint64 n;
        QString expected;
    } cases[] = {
        {0, u"nula Kč. "_qs},
        {-5, u"minus-pět "_qs},
        {200, u"dvěstě "_qs},
        {121, u"stodvacetjedna "_qs},
        {342, u"třistačtyřicetdvě "_qs},
        {1001, u"jedentisícjedna "_qs},
        {2000, u"dvatisíce "_qs},
        {5000, u"pěttisíc "_qs},
        {12000, u"dvanácttisíc "_qs},
        {1000000, u"jedenmilion "_qs},
        {11000000, u"jedenáctmilionu "_qs},
        {2021001, u"dvamilionydvacetjedentisícjedna "_qs},
        {999999999,
         u"devětsetdevadesátdevětmilionudevětsetdevadesátdevěttisícdevětsetdevadesátdevět "_qs},
    };
    // The words are written together and end in one blank; zero adds the currency, and negatives
    // start with "minus-".
    for (const Case& c : cases) EXPECT_EQ(CisloSlovy(c.n), c.expected) << c.n;
    EXPECT_EQ(StovkySlovy(121, true), u"stodvacetjeden"_qs);
    // StovkySlovy adds no trailing blank and gives nothing for 0.
    EXPECT_EQ(StovkySlovy(0, true), "");
    // Numbers from -999 999 999 to 999 999 999 are accepted; a billion either way throws
    // out_of_range, and so does the smallest qint64.
    EXPECT_THROW(CisloSlovy(1'000'000'000), std::out_of_range);
    EXPECT_THROW(CisloSlovy(-1'000'000'000), std::out_of_range);
    EXPECT_THROW(CisloSlovy(std::numeric_limits<qint64>::min()), std::out_of_range);
}

TEST(StringsWordsTest, AmountsInWordsKeepEveryHalerAndNameTheCurrencyOnce) {
    struct Case {
        const char* value;
        QString expected;
    } cases[] = {
        {"125.50", u"stodvacetpět  Kč 50 hal"_qs},
        {"-3.25", u"mínus tři  Kč 25 hal"_qs},
        {"19.99", u"devatenáct  Kč 99 hal"_qs},
        {"7.01", u"sedm  Kč 1 hal"_qs},
        {"0.29", u"nula  Kč 29 hal"_qs},
        {"0.5", u"nula  Kč 50 hal"_qs},
        {"0", u"nula  Kč "_qs},
        {"1000", u"jedentisíc  Kč "_qs},
    };
    // The whole part goes into words, then two blanks and the currency, then the hundredths as a
    // plain number with their name: 7.01 gives "1 hal", and a zero fraction leaves that part out
    // but keeps the blank after the currency.
    for (const Case& c : cases)
        EXPECT_EQ(CastkaSlovy(u"Kč"_qs, "hal", 100, dec(c.value)), c.expected) << c.value;
    // An empty subunit name still leaves its blank after 50.
    EXPECT_EQ(CastkaSlovy("EUR", "", 100, dec("2.5")), u"dvě  EUR 50 "_qs);
    EXPECT_THROW(CastkaSlovy(u"Kč"_qs, "hal", 100, dec("1000000000")), std::out_of_range);
}

TEST(StringsWordsTest, DaysText) {
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"1 den"},     {2, u"2 dny"},       {5, u"5 dnů"},     {11, u"11 dnů"},
        {21, u"21 den"},   {22, u"22 dny"},     {101, u"101 den"}, {111, u"111 dnů"},
        {112, u"112 dnů"}, {1004, u"1004 dny"}, {0, u"0 dnů"},
    };
    // Last two digits 11 to 14 take "dnů"; otherwise a last digit of 1 takes "den", 2 to 4 take
    // "dny" and the rest "dnů": 112 ends in 12, 1004 in 4.
    for (auto [n, text] : cases) EXPECT_EQ(GetDaysText(n), QString::fromUtf16(text)) << n;
    // The smallest int throws out_of_range.
    EXPECT_THROW(GetDaysText(std::numeric_limits<int>::min()), std::out_of_range);
}

TEST(StringsMoneyTest, CzechMoneyTexts) {
    EXPECT_EQ(FormatKc(dec("1234.5")), "1.234,50");
    EXPECT_EQ(FormatKc(dec("-1234567.891")), "-1.234.567,89");
    // Rounding to two decimals carries into the next group: 999.999 becomes 1.000,00.
    EXPECT_EQ(FormatKc(dec("999.999")), "1.000,00");
    EXPECT_EQ(FormatKc(dec("-12")), "-12,00");
    EXPECT_EQ(FormatKc(Decimal(0)), "0,00");
    // A whole amount ends in ",-", and any fraction shows two decimals.
    EXPECT_EQ(FormatKcDash(dec("1234")), "1.234,-");
    EXPECT_EQ(FormatKcDash(dec("1234.1")), "1.234,10");
    // Lists and prints: blanks between thousands, no decimal dropped.
    const std::pair<const char*, const char*> amounts[] = {
        {"8409.5", "8 409,50"},     {"-1234567.891", "-1 234 567,891"},
        {"0", "0,00"},              {"-0.5", "-0,50"},
        {"123", "123,00"},          {"12.3456", "12,3456"},
        {"100000", "100 000,00"},
    };
    // Fractions shorter than two digits are filled to two, and longer ones are kept whole, as in
    // 12,3456.
    for (const auto& [value, text] : amounts) EXPECT_EQ(FormatAmount(dec(value)), text) << value;
}

TEST(StringsCodePageTest, FoldingTables) {
    EXPECT_EQ(FoldToLowerAscii(u"Český ĎÁBEL Ĺ ľ ň"), "cesky dabel l l n");
    QString text = QStringLiteral(u"Šťastný Ŕ ôä ó abc");
    // Only accented letters change, each to its plain capital; plain letters keep their case, and
    // the argument itself is changed.
    EXPECT_EQ(DiacriticsToUpperAscii(text), "STastnY R OA O abc");
    EXPECT_EQ(text, "STastnY R OA O abc");
}

TEST(StringsCodePageTest, TablesOfUnequalLengthAreNamedAndTheConversionGoesOn) {
    RecordingDialogService dialogs;
    // The tables differ in length: 'a' still maps to 'x', 'b' has no counterpart and stays, and
    // each call shows one dialog.
    EXPECT_EQ(GetProperChar(u'a', u"ab", u"x", false), u'x');
    EXPECT_EQ(GetProperChar(u'b', u"ab", u"x", false), u'b');
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts().front(), "CHYBA Strings.GetProperChar #12");
}

TEST(StringsCodePageTest, ReceiptPrinterCodePages) {
    EXPECT_EQ(WinToLatin2(u"=-"), QByteArray("\xCD\xC4"));
    EXPECT_EQ(WinToLatin2(u"ô"), QByteArray("\x93"));
    EXPECT_EQ(WinToLatin2(u"Řízek"), QByteArray("\xFC\xA1zek"));
    // Latin2ToWin maps the bytes produced by WinToLatin2 back to the same characters.
    EXPECT_EQ(Latin2ToWin(QByteArray("\xCD\xC4\xFC")), QStringLiteral(u"=-Ř"));
    EXPECT_EQ(WinToAscii(u"Příliš žluťoučký"), "Prilis zlutoucky");
    // Characters without a plain ASCII form become blanks.
    EXPECT_EQ(WinToAscii(u"a€ô"), "a  ");
    EXPECT_EQ(WinToKamenicky(u"Čí=-"), QByteArray("\x80\xA1=-"));
    // Empty text gives an empty byte array.
    EXPECT_EQ(WinToKamenicky(u""), QByteArray());
}

TEST(StringsCheckTest, Ean13) {
    // Twelve digits get the check digit appended: weights 1 and 3 alternate from the left,
    // 4+0+3+1+3+9 = 20 plus 3×(0+6+8+3+3+3) = 69 makes 89, and 10 − 9 = 1; thirteen digits have
    // the last one recomputed, and other lengths or a non-digit give an empty string.
    EXPECT_EQ(AddEAN13CheckDigit(u"400638133393"), "4006381333931");
    EXPECT_EQ(AddEAN13CheckDigit(u"4006381333930"), "4006381333931");
    EXPECT_EQ(AddEAN13CheckDigit(u"12345"), "");
    EXPECT_EQ(AddEAN13CheckDigit(u"40063813339a"), "");
    EXPECT_TRUE(IsValidEAN13(u"4006381333931"));
    EXPECT_FALSE(IsValidEAN13(u"4006381333932"));
    EXPECT_FALSE(IsValidEAN13(u"400638133393"));
    EXPECT_FALSE(IsValidEAN13(u"40063813339a1"));
    // Empty text counts as valid.
    EXPECT_TRUE(IsValidEAN13(u""));
}

// Refused are only addresses without one at-sign or a point, with a blank, a character 1 to
// 31 or an accented letter that the folding to plain capitals turns (Czech, Slovak, ä, ü, ë);
// the letters of other languages belong to real addresses.
TEST(StringsCheckTest, EmailCheckShowsItsMessageOnlyWhenRefused) {
    RecordingDialogService dialogs;
    for (const char16_t* bad :
         {u"a@b@c.cz", u"a b@c.cz", u"ab@ccz", u"jan.č@firma.cz", u"a\t@b.cz", u"\x01" u"a@b.cz",
          u"a\x1f@b.cz", u"Šimon@firma.cz", u"anna@müller.de", u"zoë@firma.fr"}) {
        dialogs.clear();
        EXPECT_FALSE(CheckEmail(QString::fromUtf16(bad), dialogs)) << QString::fromUtf16(bad).toStdString();
        // Each refused address shows exactly one dialog, whose text starts with the message and
        // ends with the address.
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts()[0].startsWith(
            u"E-mailová adresa pravděpodobně nemá správný tvar !"_qs));
        EXPECT_TRUE(dialogs.texts()[0].endsWith(QString::fromUtf16(bad)));
    }
    for (const char16_t* good : {u"jan.novak2@firma.cz", u"jörg@firma.de", u"łukasz@firma.pl",
                                 u"señor@firma.es", u"straße@firma.de", u"a-b_c+d@x.y"}) {
        dialogs.clear();
        EXPECT_TRUE(CheckEmail(QString::fromUtf16(good), dialogs)) << QString::fromUtf16(good).toStdString();
        // Accepted addresses show nothing.
        EXPECT_TRUE(dialogs.texts().isEmpty());
    }
}

TEST(StringsCheckTest, CodeMasks) {
    // The cases compare the mask and the second pattern position by position with a length of 8 to
    // 8: a '-' where the pattern has P, a letter where the mask has 0, and seven characters each
    // make the check fail.
    EXPECT_TRUE(MatchCodeMask(u"311.0100", u"000.0000", u"rrrPrrrr", 8, 8));
    EXPECT_FALSE(MatchCodeMask(u"311-0100", u"000.0000", u"rrrPrrrr", 8, 8));
    EXPECT_FALSE(MatchCodeMask(u"311.01A0", u"000.0000", u"rrrPrrrr", 8, 8));
    EXPECT_FALSE(MatchCodeMask(u"311.010", u"000.0000", u"rrrPrrrr", 8, 8));
    EXPECT_TRUE(MatchCodeMask(u"AB-9", u"aa00", u"rr-r", 1, 10));
    // Class 'a' takes the capital Q but not the small q, and '1' doesn't fit class 'x'.
    EXPECT_TRUE(MatchCharClass(u'Q', u'a'));
    EXPECT_FALSE(MatchCharClass(u'q', u'a'));
    EXPECT_FALSE(MatchCharClass(u'1', u'x'));
}

TEST(StringsCheckTest, BankAccounts) {
    // Leading zeros go; a 16-digit form splits into a 6-digit prefix and a 10-digit number, each
    // without leading zeros, so 000019 and 0000123457 give "19-123457", and a zero prefix is
    // dropped.
    EXPECT_EQ(NormalizeBankAccount(u"0000123456"), "123456");
    EXPECT_EQ(NormalizeBankAccount(u"0000190000123457"), "19-123457");
    EXPECT_EQ(NormalizeBankAccount(u"000000-0123456789"), "123456789");
    EXPECT_EQ(NormalizeBankAccount(u"19-0000123457"), "19-123457");
    // Dashes inside the number after the first one are removed.
    EXPECT_EQ(NormalizeBankAccount(u"19-12-34-56"), "19-123456");
    // Blanks go and the bank code after the slash is zero-filled to 4 digits; without a slash the
    // text stays as it is, blanks included.
    EXPECT_EQ(PadBankCode(u"123 456/55", 4), "123456/0055");
    EXPECT_EQ(PadBankCode(u"123 456", 4), "123 456");
    EXPECT_EQ(PadBankCode(u"12/0800", 4), "12/0800");
}

}  // namespace
