#pragma once

#include "platform/db/Database.h"

// Data module over the price list of another firm database (usually the previous year's):
// its own connection, not opened when the program starts. The price-list reader
// Tobj_OLDcenik holds one for each database it reads.
class Tdm_oldcenik {
public:
    Tdm_oldcenik();
    ~Tdm_oldcenik();
    Tdm_oldcenik(const Tdm_oldcenik&) = delete;
    Tdm_oldcenik& operator=(const Tdm_oldcenik&) = delete;

    db::Database Database_firma;
};
