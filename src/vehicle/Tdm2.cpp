#include "vehicle/Tdm2.h"

Tdm2::Tdm2() = default;
