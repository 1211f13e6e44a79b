#pragma once

#include <QString>

namespace db {
class Dataset;
}

// The partner of a stock transfer is another cost centre of the firm: its name, address and
// contact are taken from STRED into the header. The ID is bound.
class TransferPartner {
public:
    enum class Result { OwnCentre, Filled, NotFound };
    static Result fill(db::Dataset& header, const QString& id, const QString& ownCentre);
    static QString ownCentreMessage() {
        return QStringLiteral("Nelze vytvořit tento doklad na VLASTNÍ středisko !!!");
    }
    static QString notFoundMessage(const QString& id) {
        return QStringLiteral("Edit3Exit: Nepodařilo se najít v dm1.q_stred záznam s ID=") + id;
    }
};
