#pragma once

// Data module of the VAT control statement; created once at start and kept for the whole run. Its
// queries join with the VAT reporting.
class TDm_kontrolnihlaseni {
public:
    TDm_kontrolnihlaseni();
};
