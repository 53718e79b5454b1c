#pragma once

#include "catalog/form_registry.h"

namespace partcalc {

// The module's loaded forms: its top-level widgets that carry a name, shown or
// hidden. The handle is the form's place in the list, from 1.
class TopLevelForms final : public FormRegistry {
public:
    std::vector<LoadedForm> LoadedForms() const override;
};

} // namespace partcalc
