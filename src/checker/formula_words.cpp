#include "checker/formula_words.h"

#include "util/text_utils.h"

#include <array>
#include <cctype>
#include <vector>

namespace partcalc::checker {

namespace {

constexpr std::array<std::string_view, 28> kFunctions = {
    "sin",   "cos",   "tan",  "asin",  "acos", "atan", "sinh", "cosh", "tanh", "asinh",
    "acosh", "atanh", "log2", "log10", "log",  "ln",   "exp",  "sqrt", "sign", "rint",
    "abs",   "min",   "max",  "sum",   "avg",  "rad",  "deg",  "pi"};

// The functions whose arguments a comma separates.
bool TakesArguments(std::string_view name) {
    return name == "min" || name == "max" || name == "sum" || name == "avg";
}

bool IsFunction(std::string_view name) {
    for (const std::string_view f : kFunctions) {
        if (f == name && f != "pi") {
            return true;
        }
    }
    return false;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool StartsName(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool InName(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string FunctionList() {
    std::string out;
    for (const std::string_view f : kFunctions) {
        if (f != "pi") {
            out += (out.empty() ? "" : ", ") + std::string(f);
        }
    }
    return out;
}

// The number around position `comma` ("1,5"), and the same with a point.
std::string NumberAround(std::string_view text, std::size_t comma) {
    std::size_t start = comma;
    while (start > 0 && (IsDigit(text[start - 1]) || text[start - 1] == '.')) {
        --start;
    }
    std::size_t end = comma + 1;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    return std::string(text.substr(start, end - start));
}

} // namespace

std::optional<std::string> ExplainFormula(std::string_view formula) {
    // For each open parenthesis: does a comma inside it separate arguments?
    std::vector<bool> arguments;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        const char c = formula[i];
        if (StartsName(c) && (i == 0 || !InName(formula[i - 1]))) {
            std::size_t end = i;
            while (end < formula.size() && InName(formula[end])) {
                ++end;
            }
            const std::string_view name = formula.substr(i, end - i);
            std::size_t next = end;
            while (next < formula.size() && formula[next] == ' ') {
                ++next;
            }
            const bool called = next < formula.size() && formula[next] == '(';
            if (called && !IsFunction(name)) {
                const std::string lower = LowerCase(name);
                if (IsFunction(lower)) {
                    return std::string(name) +
                           " is not a function: function names are written in lower case, " + lower;
                }
                return std::string(name) + " is not a function; the functions are " +
                       FunctionList();
            }
            if (called) {
                arguments.push_back(TakesArguments(name));
                i = next;
                continue;
            }
            i = end - 1;
        } else if (c == '(') {
            arguments.push_back(false);
        } else if (c == ')' && !arguments.empty()) {
            arguments.pop_back();
        } else if (c == ',' && i > 0 && IsDigit(formula[i - 1]) && i + 1 < formula.size() &&
                   IsDigit(formula[i + 1]) && (arguments.empty() || !arguments.back())) {
            std::string number = NumberAround(formula, i);
            std::string withPoint = number;
            withPoint[withPoint.find(',')] = '.';
            return "\"" + number +
                   "\" has a decimal comma; numbers in formulas are written with a decimal "
                   "point, " +
                   withPoint + " (a comma only separates the arguments of min, max, sum and avg)";
        }
    }
    return std::nullopt;
}

} // namespace partcalc::checker
