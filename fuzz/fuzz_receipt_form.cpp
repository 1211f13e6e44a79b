// Feeds any bytes to the cash register's forms: the form read in either code page (first
// byte), filled as a receipt (its first line also serving as the item template) and as a
// daily closing, then encoded for each printer code page.
#include "FuzzSupport.h"
#include "documents/retail/CashRegisterFiles.h"
#include "documents/retail/CashRegisterForm.h"

namespace {

// Falls back to a zero Decimal when the literal does not parse, so every amount below is defined;
// "3.5", for example, gives 3.5.
Decimal amount(const char* text) { return Decimal::parse(QString::fromLatin1(text)).value_or(Decimal()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the code page, so an empty input has nothing to read.
    if (size == 0) return 0;
    // The form file holds everything after the first byte.
    const auto file = fuzz::file(fuzz::bytes(data + 1, size - 1));
    if (!file) return 0;
    // The low bit of the first byte picks the code page: 0x41 is odd and reads the form as LAT2,
    // while 0x40 reads it as WIN1250.
    const QStringList form = CashRegisterFiles::loadForm(
        file->fileName(), (data[0] & 1) ? QStringLiteral("LAT2") : QStringLiteral("WIN1250"));
    using namespace CashRegisterForm;
    // The texts carry Czech diacritics, so every printer code page below is given characters
    // outside ASCII to encode.
    ReceiptHeader header{QStringLiteral("0001"), QStringLiteral("5.3.2026"),
                         QStringLiteral("hotově"), QStringLiteral("Žluťoučký kůň s.r.o."),
                         QStringLiteral("Dlouhá 1"), QStringLiteral("280 02"),
                         QStringLiteral("Kolín"), QStringLiteral("12345678"),
                         QStringLiteral("CZ12345678"), amount("1210"), amount("0"),
                         amount("0"), amount("1000"), amount("0"), amount("210")};
    // The first line's amounts agree with each other (2 × 3.5 = 7, and 7 × 1.21 = 8.47), while the
    // second has zeros and negative amounts.
    std::vector<ReceiptLine> lines{
        {QStringLiteral("Rohlík"), QStringLiteral("2"), QStringLiteral("21"), amount("2"),
         amount("3.5"), amount("7"), amount("8.47")},
        {QStringLiteral("Sleva"), QStringLiteral("0"), QStringLiteral("0"), amount("0"),
         amount("-1"), amount("-1"), amount("-1")}};
    // QStringList::value returns an empty string when the form has no lines, so an empty form
    // still yields a template without reading out of range.
    const QString itemTemplate = form.value(0);
    const QStringList receipt = FillReceipt(form, header, lines, itemTemplate);
    ClosingValues closing{QStringLiteral("U001"), QStringLiteral("5.3.2026"),
                          QStringLiteral("0042"), QStringLiteral("1000.00"),
                          QStringLiteral("200.00"), QStringLiteral("0.00"),
                          QStringLiteral("500.00"), QStringLiteral("0.00"),
                          QStringLiteral("1500.00"), QStringLiteral("200.00"),
                          QStringLiteral("Pokladní")};
    const QStringList report = FillClosing(form, closing);
    // Each of the four printer code page names is applied to both the filled receipt and the
    // closing.
    for (const char* page : {"WIN1250", "LAT2", "KAM", "OFF"}) {
        (void)CashRegisterFiles::toPrinter(receipt, QString::fromLatin1(page));
        (void)CashRegisterFiles::toPrinter(report, QString::fromLatin1(page));
    }
    return 0;
}
