/*
 * The code-list data module's constructor does only default setup.
 */
#include "shell/Tdm_ciselnik.h"

Tdm_ciselnik::Tdm_ciselnik() = default;
