#include "checker/rounded_fraction_check.h"

#include "util/number_text.h"

#include <cmath>

namespace partcalc::checker {

namespace {

int SignificantDigits(std::string_view text) {
    int digits = 0;
    bool leading = true;
    for (const char c : text) {
        if (c == 'e' || c == 'E') {
            break;
        }
        if (c >= '1' && c <= '9') {
            leading = false;
        }
        if (c >= '0' && c <= '9' && !leading) {
            ++digits;
        }
    }
    return digits;
}

} // namespace

std::optional<std::string> RoundedFraction(std::string_view constant) {
    std::string text(constant);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.erase(0, 1);
    }
    NormalizeDecimalPoint(text);
    const std::optional<double> value = WholeNumberValue(text);
    if (!value || *value == 0.0 || SignificantDigits(text) < 7) {
        return std::nullopt;
    }
    // The smallest q that fits gives the fraction in lowest terms.
    for (int q = 2; q <= 16; ++q) {
        const double p = std::round(*value * q);
        const double exact = p / q;
        if (std::fmod(p, q) != 0.0 && exact != *value &&
            std::fabs(exact - *value) <= 1e-6 * std::fabs(exact)) {
            return std::to_string(static_cast<long long>(p)) + "/" + std::to_string(q);
        }
    }
    return std::nullopt;
}

void CheckProofConstant(std::string_view token, const OperandSite& site, Findings& findings) {
    const std::optional<std::string> fraction = RoundedFraction(token);
    if (!fraction) {
        return;
    }
    findings.Warning(site.file, site.line,
                     site.what + " \"" + std::string(token) + "\" is " + *fraction +
                         " rounded, and proofs compare exactly: entries that meet the limit "
                         "exactly are judged by the rounding. Write the proof with a factor that "
                         "is exact (the reciprocal, on the other side), or compute the limit in "
                         "the data file and read it with $NAME");
}

} // namespace partcalc::checker
