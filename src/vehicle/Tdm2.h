#pragma once

// Data module of the vehicle log and work records; created once at start, right after TDM1, and
// kept for the whole run. Its queries join with the vehicle log.
class Tdm2 {
public:
    Tdm2();
};
