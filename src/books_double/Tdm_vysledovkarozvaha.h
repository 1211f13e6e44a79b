#pragma once

// Data module of the income statement and balance sheet; created last at start and kept for the
// whole run. Its queries join with the double-entry books.
class Tdm_vysledovkarozvaha {
public:
    Tdm_vysledovkarozvaha();
};
