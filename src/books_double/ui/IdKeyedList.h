#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"

// A list window whose rows are keyed by their ID and whose ID can be changed everywhere (the
// chart of accounts, the posting templates): it asks for the new ID and stands on a row by ID.
class IdKeyedList : public TDataPohledSeznam {
    Q_OBJECT
public:
    using TDataPohledSeznam::TDataPohledSeznam;

    // Answers the new-ID prompt in tests (empty: cancelled); the dialog when not set.
    std::function<QString()> askNewId;

protected:
    // The new ID typed into "Změna ID v databázi" (at most 8 characters); empty when cancelled.
    QString newIdFromUser();
};
