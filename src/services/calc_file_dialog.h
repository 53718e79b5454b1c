#pragma once

#include <optional>
#include <string>

namespace partcalc {

// How Open and Save set up the file dialog before showing it.
struct CalcFileDialogSettings {
    bool save = false;            // Save As, else Open
    std::string fileName;         // LastCalcFileName, or "*.cal" while that is empty
    std::string initialDirectory; // empty: the dialog's own choice
    std::string defaultExtension; // appended to a name typed without extension
    std::string filter;           // one pattern, no description
};

// What a completed dialog reports.
struct CalcFileChoice {
    std::string fileName;         // a full path
    std::string initialDirectory; // the folder the dialog ended in
};

// The file dialog of the calculation files; the window shows a real one,
// tests answer from a script. Empty when the user cancelled.
class CalcFileDialog {
public:
    virtual ~CalcFileDialog() = default;
    virtual std::optional<CalcFileChoice> Show(const CalcFileDialogSettings& settings) = 0;
};

} // namespace partcalc
