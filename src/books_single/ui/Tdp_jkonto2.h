#pragma once

#include "books_single/ui/Tdp_jpohyby2.h"

// The entry types ("JKONTO"): a new one starts as no transit item; changing an ID rewrites
// the journal, the documents' templates and, in a single-entry firm, the bank lines.
class Tdp_jkonto2 : public Tdp_jpohyby2 {
    Q_OBJECT
public:
    Tdp_jkonto2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr)
        : Tdp_jpohyby2(std::move(env), view, parent, true) {}
};
