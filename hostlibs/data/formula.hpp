// One formula of a data file, compiled once by muparser and evaluated many
// times over variable slots that the compiled file owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mu {
class Parser;
}

namespace vokcbf {

// Why a formula does not parse or cannot be evaluated, in the author's words.
struct FormulaError {
    std::string text;
    // A function met an argument outside its domain. Such errors depend on the
    // values, so they are no reason to refuse the file when it is compiled.
    bool domain = false;
};

class Formula {
public:
    // Parses the expression; throws FormulaError.
    explicit Formula(const std::string& expression);
    ~Formula();
    Formula(const Formula&) = delete;
    Formula& operator=(const Formula&) = delete;

    // The names the expression uses, as written.
    const std::vector<std::string>& names() const { return names_; }

    // Binds a used name to its slot; the slot must outlive the formula.
    void bind(const std::string& name, double* slot);

    // Builds the byte code once all names are bound; throws FormulaError.
    void compile();

    // Throws FormulaError; the result may be infinite or NaN.
    double evaluate() const;

private:
    std::unique_ptr<mu::Parser> parser_;
    std::vector<std::string> names_;
};

} // namespace vokcbf
