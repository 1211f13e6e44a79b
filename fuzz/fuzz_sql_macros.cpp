// Feeds any text to the macros of report and filter SQL: the request made of the parameter
// dialog and the expansion with every input filled, so each macro becomes a parameter.
#include <QDate>

#include "FuzzSupport.h"
#include "core/reports/ParameterDialog.h"
#include "core/reports/SqlMacros.h"

namespace {

// Answers every request with the same values, as a user pressing OK would.
class FilledDialog : public ParameterDialog {
public:
    bool ask(const ParameterRequest&, ParameterValues& values) override {
        values.from = QStringLiteral("1.1.2026");
        values.to = QStringLiteral("31.12.2026");
        values.date = QStringLiteral("5.3.2026");
        values.firm = QStringLiteral("F001");
        values.check[0] = true;
        values.text1 = QStringLiteral("a'b");
        values.text2 = QStringLiteral("ßVSTR1");
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    QStringList lines = text.split(u'\n');
    fuzz::QuietDialogs dialogs;
    FilledDialog dialog;
    const MacroContext context{QStringLiteral("001"), QStringLiteral("1"), QDate(2026, 3, 5)};
    (void)SqlMacros::request(lines, dialogs);
    if (const auto expanded = SqlMacros::expand(text.split(u'\n'), context, &dialog, dialogs)) {
        // No macro is left in the statement: each became a bound parameter.
        if (expanded->sql.contains(SqlMacros::sharpS() + QStringLiteral("STR"))) __builtin_trap();
    }
    return 0;
}
