#pragma once

#include <cstdint>

namespace db {
class Database;
}

// The ID of a new postal code (PSC of the system database): the next value of GEN_PSC_ID
// that no row holds yet, as the table's insert trigger takes it, so rows imported with their
// own IDs never make "Další" fail on the key.
class PostalCodeIds {
public:
    static std::int64_t next(db::Database& system);
};
