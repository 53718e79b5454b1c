#include "catalog/form_registry.h"

#include "util/text_utils.h"
#include "util/trace.h"

#include <exception>

namespace partcalc {

std::uint32_t FindLoadedForm(const FormRegistry& forms, std::string_view name) {
    try {
        for (const auto& form : forms.LoadedForms()) {
            if (EqualsIgnoreCase(form.name, name)) {
                return form.handle;
            }
        }
    } catch (const std::exception& error) {
        TraceStep(std::string("FindLoadedForm: ") + error.what());
    }
    return 0;
}

} // namespace partcalc
