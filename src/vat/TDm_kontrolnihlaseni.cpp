/*
 * Defines the default constructor of the control-statement data module.
 */
#include "vat/TDm_kontrolnihlaseni.h"

TDm_kontrolnihlaseni::TDm_kontrolnihlaseni() = default;
