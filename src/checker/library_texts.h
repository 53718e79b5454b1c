#pragma once

#include "util/shared_library.h"

#include <cstdint>
#include <string>

namespace partcalc::checker {

// Direct calls of the data library where the module's wrappers say too little:
// texts read through buffers far larger than the module's, so that a text
// longer than the module reads shows its whole length, and the library's own
// reason for the last failure. Missing entry points give empty texts.
class LibraryTexts {
public:
    explicit LibraryTexts(SharedLibrary library) : library_(std::move(library)) {}

    std::string KeyVarName(std::int16_t h, std::int16_t keyPos) const;
    std::string VarName(std::int16_t h, std::int16_t varPos) const;
    std::string Descript(std::int16_t h, std::int16_t varNo) const;
    std::string Symbol(std::int16_t h, std::int16_t varNo) const;
    std::string Unit(std::int16_t h, std::int16_t varNo) const;
    std::string ListItem(std::int16_t h, std::int16_t varNo, std::int16_t item) const;
    std::string Default(std::int16_t h, std::int16_t keyPos) const;
    std::string Picture(std::int16_t h) const;
    std::string Caption(std::int16_t h) const;
    // "file:line: what is wrong" for the last failing call on the handle.
    std::string LastError(std::int16_t h) const;

private:
    SharedLibrary library_;
};

} // namespace partcalc::checker
