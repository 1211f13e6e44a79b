#include "books_double/Tdm_vysledovkarozvaha.h"

Tdm_vysledovkarozvaha::Tdm_vysledovkarozvaha() = default;
