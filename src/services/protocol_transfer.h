#pragma once

#include <functional>
#include <string>

namespace partcalc {

// The form's side of a transfer: fill the form from a protocol, or store the
// form into one. The main form gives its LoadProtocolValues and
// StoreProtocolValues; tests record the calls.
struct ProtocolTransfer {
    std::function<void(const std::string& protocol)> LoadProtocolValues;
    std::function<void(const std::string& protocol)> StoreProtocolValues;
};

} // namespace partcalc
