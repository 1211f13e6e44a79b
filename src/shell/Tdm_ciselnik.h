#pragma once

// Data module of the code lists; created once at start and kept for the whole run. Its queries
// join with the code-list object.
class Tdm_ciselnik {
public:
    Tdm_ciselnik();
};
