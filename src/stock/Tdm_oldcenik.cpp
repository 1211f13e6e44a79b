#include "stock/Tdm_oldcenik.h"

Tdm_oldcenik::Tdm_oldcenik() = default;
