#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "platform/decimal/Decimal.h"

class DialogService;

// Text and number helpers shared by every module. Plain functions without state.
// Positions count from 1; an empty text and a missing text are the same thing.
// A "delimiter set" or "character set" is a text each of whose characters belongs to the set.

// --- Fields of delimited texts ---------------------------------------------------------

// Field n (from 1) of the text cut at any character of the set; adjacent delimiters give
// empty fields, there is no quoting. "" for a missing field, an empty text or an empty set.
QString GetStrPart(QStringView text, int n, QStringView delimiters);
// Field n cut at `delimiter`, delimiters between `quote` characters ignored; one pair of
// enclosing quotes is removed from the field.
QString GetQuotedPart(QStringView text, int n, QChar delimiter, QChar quote);
// Number of ";"-separated fields, separators inside double quotes not counted; 0 for "".
int CountCsvFields(QStringView line);
int CountCsvFieldsSep(QStringView line, QChar separator);
// Fills `list` with the non-empty pieces of the blank-trimmed text; false (list untouched)
// when the text is blank, otherwise true when a piece was found.
bool SplitToList(QStringView text, QStringView delimiters, QStringList& list);
// The first ten ";"-fields of a line (GetStrPart), always ten entries; further fields ignored.
QStringList LineToVarArray(QStringView line);
QString StripQuotes(const QString& text);
QString ListToTextCR(const QStringList& lines);         // each line followed by "\r"
QString ListToTextSemicolon(const QStringList& lines);  // each line followed by ";"
// The characters after the last character of the set; the whole text when none occurs.
QString TailAfterLast(QStringView text, QStringView delimiters);

// --- Search and replace ----------------------------------------------------------------

// Replaces every occurrence of `searched`. When the replacement is shorter, occurrences
// that a replacement forms with its neighbours are replaced too; otherwise each occurrence
// present is replaced once, left to right (so a replacement containing the searched text
// cannot make it loop). An empty searched text changes nothing. Returns `text`.
QString& ReplaceAll(QString& text, QStringView searched, QStringView replacement);
// Position of the first occurrence at or after `start` (below 1 counts as 1); 0 when none.
int PosFrom(QStringView searched, QStringView text, int start);
int CountOccurrences(QStringView searched, QStringView text);  // non-overlapping
int CountChar(QStringView text, QChar c);
int CountCharsInSet(QStringView text, QStringView set);

// --- Cutting, filling and trimming -----------------------------------------------------

QString LeftPart(QStringView text, int n);
QString LeftPart2(QStringView text, int n);
// Characters from position start to end inclusive (end clamped to the text).
QString SubStrPos(QStringView text, int start, int end);
// "" when the text is shorter than `skip`; otherwise `count` characters after the first `skip`.
QString SubStrAfter(QStringView text, int count, int skip);
// Blanks are added while the length is not greater than n: a text of at most n characters
// comes out with n + 1 (fixed-width reports rely on the extra blank); n <= 0 or a longer
// text: unchanged.
QString PadLeftBlanks(const QString& text, int n);
QString PadRightBlanks(const QString& text, int n);
// The character added until the text has exactly n characters.
QString PadLeftChar(const QString& text, int n, QChar c);
QString PadRightChar(const QString& text, int n, QChar c);
QString& TrimBlanks(QString& text);       // blanks (code 32) only, in place
QString& TrimRightBlanks(QString& text);  // in place
// Leading (trailing) characters of the set removed while the text is longer than minLength.
QString StripLeadingChars(const QString& text, QStringView set, int minLength);
QString StripTrailingChars(const QString& text, QStringView set, int minLength);
QString StripTrailingChar(QChar c, const QString& text);

// --- Numbers ---------------------------------------------------------------------------

// "," read as ".", blanks removed; the default when the text is no whole number.
int TextToIntDef(const QString& text, int defaultValue);
// "," read as ".", blanks removed, "." the decimal point; the default when no number.
// For amounts use TextToDecimalDef.
double TextToFloatDef(const QString& text, double defaultValue);
Decimal TextToDecimalDef(const QString& text, Decimal defaultValue);
// "." or "," as decimal point; throws std::invalid_argument when the text is no number.
double DotTextToFloat(const QString& text);
// Fixed point with "." and exactly `decimals` decimals, right-aligned to `width` (0: none).
QString FloatToStrWD(double value, int width, int decimals);
QString FloatToStrWD(Decimal value, int width, int decimals);
QString FloatToStrWD2(long double value, int width, int decimals);
QString TwoDigits(int value);  // "07", "10"
// The exact value rounded to a multiple of `step`, halves away from zero;
// throws std::invalid_argument for a step that is not above zero.
Decimal RoundToStep(Decimal value, Decimal step);

// --- Booleans, case and key filters ----------------------------------------------------

QString BoolToTF(bool value);
QString BoolToAnoNe(bool value);
QString BoolToAnoNe2(bool value);
// a-z and the 16 Czech/Slovak lower-case letters š ť ž ľ á č é ě í ď ň ó ř ů ú ý to capitals;
// every other character unchanged.
QChar CzechUpChar(QChar c);
QString CzechUpperCase(QStringView text);
// Key filter of identifier fields: control characters, "*-./:_", digits and A-Z pass,
// a-z become capitals, a blank becomes "_", anything else gives QChar(0) (key dropped).
QChar IdKeyFilter(QChar c);

// --- Other -----------------------------------------------------------------------------

// Upper-cased name with a final ".CSV" turned into "-DETAIL.CSV".
QString DetailCsvName(const QString& fileName);
// "20240315" -> "15.03.2024" (characters 7-8, 5-6 and 1-4).
QString YmdToDmyText(QStringView ymd);
// Serial of the file system holding `path`: "XXXX - XXXX" in upper-case hex.
QString GetVolumeSerial(const QString& path);

// --- Amounts in words ------------------------------------------------------------------

// One group of three digits in words, written together; "" for 0.
QString StovkySlovy(int value, bool masculine);
// A whole number in words written together, followed by one blank; 0 gives "nula Kč. ".
// Throws std::out_of_range for |n| of 1 000 000 000 or more.
QString CisloSlovy(qint64 n);
// "mínus " when negative, the crowns in words, a blank, the currency word, a blank, then the
// fraction units in digits and `fractionWord` when the rounded fraction is not zero.
// Throws std::out_of_range for amounts of 1 000 000 000 or more.
QString CastkaSlovy(const QString& currency, const QString& fractionWord, int denominator,
                    Decimal value);
// "1 den", "2 dny", "5 dnů". Throws std::out_of_range for the lowest int, which has no
// positive counterpart.
QString GetDaysText(int n);

// --- Money texts -----------------------------------------------------------------------

// Two decimals, "." between thousands, "," before the decimals: 1.234,50
QString FormatKc(Decimal amount);
// The same with ",-" for ",00": 1.234,-
QString FormatKcDash(Decimal amount);
// An amount as lists and prints show it: a blank between thousands, two decimals at least and
// more when the value has them: 1 234,50, -8 409,50, 12,3456.
QString FormatAmount(Decimal amount);
// A money amount as it is kept where it is typed and stored: rounded to hellers, halves away
// from zero (1500,555 -> 1500,56).
Decimal RoundMoney(Decimal amount);
// A money amount as the user reads it: RoundMoney, then as FormatAmount: 1 234,50.
QString FormatMoney(Decimal amount);

// --- Accents and code pages ------------------------------------------------------------

// Lower case without Czech and Slovak accents ("Český" -> "cesky").
QString FoldToLowerAscii(QStringView text);
// Accented letters to plain capitals (š and Š to S ...); everything else unchanged.
QString& DiacriticsToUpperAscii(QString& text);
// The character of `target` at the position of c's first occurrence in `source`; otherwise a
// blank for a non-ASCII c when blankForOthers is set, else c. Throws std::invalid_argument
// when the two tables differ in length.
QChar GetProperChar(QChar c, QStringView source, QStringView target, bool blankForOthers);
// 852 bytes to text; the box lines 0xCD and 0xC4 read as "=" and "-".
QString Latin2ToWin(const QByteArray& latin2);
// Text to 852 bytes for receipt printers; "=" and "-" become the box lines 0xCD and 0xC4.
QByteArray WinToLatin2(QStringView text);
// Text with the Czech letters folded to ASCII (case kept); other non-ASCII characters -> blank.
QString WinToAscii(QStringView text);
QByteArray WinToKamenicky(QStringView text);

// --- Checks ----------------------------------------------------------------------------

// The first twelve digits followed by the EAN-13 check digit; "" for a code that is not
// 12 or 13 characters long or has a non-digit among its first twelve.
QString AddEAN13CheckDigit(QStringView code);
// True when the code equals AddEAN13CheckDigit of itself (an empty code counts as valid).
bool IsValidEAN13(QStringView code);
// One at-sign, a ".", no blank, no character 1 to 31, none of the accented letters that
// DiacriticsToUpperAscii turns (č, š, á ...); other letters (ö, ł) pass.
bool IsValidEmail(QStringView address);
// IsValidEmail; when false shows "E-mailová adresa pravděpodobně nemá správný tvar ! ...".
bool CheckEmail(const QString& address, DialogService& dialogs);
// Class "0": a digit; class "a": a capital A-Z; any other class: false.
bool MatchCharClass(QChar c, QChar charClass);
// Mask per position: "-" anything, "P" the pattern's character, "r" its class.
bool MatchCodeMask(QStringView code, QStringView pattern, QStringView mask, int minLength,
                   int maxLength);
// Czech account number as prefix "-" number without leading zeros.
QString NormalizeBankAccount(QStringView account);
// "123 456/55", 4 -> "123456/0055".
QString PadBankCode(QStringView account, int width);
