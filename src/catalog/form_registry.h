#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc {

struct LoadedForm {
    std::string name;
    std::uint32_t handle = 0;
};

// The forms the process has loaded, in load order. The windows provide it.
class FormRegistry {
public:
    virtual ~FormRegistry() = default;
    virtual std::vector<LoadedForm> LoadedForms() const = 0;
};

// The handle of the first loaded form whose name equals `name` ignoring case,
// or 0. It never loads a form.
std::uint32_t FindLoadedForm(const FormRegistry& forms, std::string_view name);

} // namespace partcalc
