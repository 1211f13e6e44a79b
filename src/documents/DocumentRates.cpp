/*
 * Builds the three-rate set a document is summed with and sorts each line's rate into a VAT class
 * against it; a document's own SAZBY_DPH list wins over the domestic rates of its tax date.
 */
#include "documents/DocumentRates.h"

#include <QStringList>

#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"

std::optional<DocumentRates> DocumentRates::fromList(const QString& list) {
    const QString text = list.trimmed();
    if (text.isEmpty() || text == QStringLiteral("-")) return std::nullopt;
    const QStringList fields = text.split(u';');
    // Field 0 of the list is skipped; fields 1 to 3 give rate1, rate2 and rate3.
    return DocumentRates{SazbaZeSeznamu(fields, 1), SazbaZeSeznamu(fields, 2),
                         SazbaZeSeznamu(fields, 3)};
}

DocumentRates DocumentRates::ofDocument(const QString& list, const QDate& taxDate,
                                        Tobj_dph& rates) {
    if (auto own = fromList(list)) return *own;
    const Tobj_dph::Rates& r = rates.ratesOn(Tobj_dph::Domestic, taxDate);
    return {r.sazba1, r.sazba2, r.sazba3};
}

VatClass DocumentRates::classify(std::optional<Decimal> lineRate) const {
    if (!lineRate) return VatClass::Unknown;
    if (lineRate->isZero()) return VatClass::Zero;
    const QString text = SazbaText(*lineRate);
    // Rates compare by their SazbaText form and the reduced test runs first: with "0;12;21" a line
    // at 21 is basic, at 12 reduced.
    if (text == SazbaText(rate1) || text == SazbaText(rate3)) return VatClass::Reduced;
    if (text == SazbaText(rate2)) return VatClass::Basic;
    return VatClass::Unknown;
}
