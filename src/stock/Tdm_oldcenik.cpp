#include "stock/Tdm_oldcenik.h"

Tdm_oldcenik::Tdm_oldcenik() = default;
Tdm_oldcenik::~Tdm_oldcenik() = default;  // the connection closes with it
