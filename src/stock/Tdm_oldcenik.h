#pragma once

// Data module over an older price list; created once at start, its connection is not opened then.
// Its queries join with the price list and stock.
class Tdm_oldcenik {
public:
    Tdm_oldcenik();
};
