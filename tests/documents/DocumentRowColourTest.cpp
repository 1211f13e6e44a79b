/*
 * Tabulates DocumentRowColour, which picks a list row's text colour from the kind's colour rule,
 * the paid amount against the total, the closed and fully-paid flags, and the partner compared
 * with own centre 001.
 */
#include <gtest/gtest.h>

#include "documents/DocumentRowColour.h"
#include "support/DecimalText.h"

namespace {

TEST(DocumentRowColour, ByKindTable) {
    using C = RowTextColour;
    struct Case {
        const char* kind;
        const char* paid;
        const char* total;
        const char* closed;
        const char* fullyPaid;
        const char* partner;
        C expected;
    };
    // Payment rule: paid short by 0.5 is blue, by 5 red, overpaid green, 0.0005 over black; a
    // credit note of negative total paid 0 is green; PRP to centre 001 is red, PRV to 002 black.
    const Case cases[] = {
        {"VFA", "99.5", "100", "", "", "", C::Blue},
        {"VFA", "95", "100", "", "", "", C::Red},
        {"VFA", "105", "100", "", "", "", C::Green},
        {"VFA", "100.0005", "100", "", "", "", C::Black},
        {"DPF", "0", "-50", "", "", "", C::Green},
        {"PHO", "0", "100", "", "", "", C::Red},
        {"PRO", "0", "100", "", "", "", C::Black},  // no colours for proformas
        {"MAL", "0", "100", "T", "F", "", C::Red},  // red wins over closed
        {"MAL", "100", "100", "T", "T", "", C::Blue},
        {"MAL", "100", "100", "F", "T", "", C::Black},
        {"PRP", "0", "0", "", "", "001", C::Red},
        {"PRV", "0", "0", "", "", "002", C::Black},
        {"DL ", "0", "100", "", "", "001", C::Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.paid);
        const DocumentRowState row{dec(c.paid), dec(c.total), QString::fromLatin1(c.closed),
                                   QString::fromLatin1(c.fullyPaid),
                                   QString::fromLatin1(c.partner)};
        EXPECT_EQ(DocumentRowColour(QString::fromLatin1(c.kind), row, QStringLiteral("001")),
                  c.expected);
    }
}

}  // namespace
