#include "checker/access_key_check.h"

#include "forms/model/menu_tree.h"
#include "session/messages.h"
#include "util/ini_file.h"
#include "util/number_text.h"
#include "util/text_utils.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace partcalc::checker {

std::optional<char> AccessLetter(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') {
            continue;
        }
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return LowerCase(std::string(1, caption[i + 1])).front();
    }
    return std::nullopt;
}

void CheckAccessKeys(const ProofFile& proofs, const MessageTable& messages, Findings& findings) {
    if (proofs.document == nullptr) {
        return;
    }
    // Who holds each letter, in the words of the finding.
    std::vector<std::pair<char, std::string>> taken;
    const auto take = [&](const std::string& caption, const std::string& who) {
        if (const auto letter = AccessLetter(caption)) {
            taken.emplace_back(*letter, who + " \"" + caption + "\"");
        }
    };
    for (const MenuItem& menu : DesignMenuTree()) {
        if (!menu.parent && menu.message) {
            take(MessageText(messages, *menu.message), "the menu");
        }
    }
    take(MessageText(messages, kCheckMessage), "the check button");
    take(MessageText(messages, kAcceptMessage), "the confirm button");
    for (int n = 1; n < std::numeric_limits<std::int16_t>::max(); ++n) {
        const std::string number = std::to_string(n);
        const std::string settings = ReadIniValue(proofs.document, "Extender", number, "");
        if (settings.empty()) {
            break;
        }
        const auto written = WholeNumberValue(GetPiece(settings, 0, ";"));
        if (!written || !(std::fabs(*written) <= std::numeric_limits<std::int16_t>::max())) {
            continue; // said where the caption is checked
        }
        const std::string caption =
            MessageText(messages, static_cast<int>(std::nearbyint(*written)));
        const auto letter = AccessLetter(caption);
        if (!letter) {
            continue;
        }
        for (const auto& [held, who] : taken) {
            if (held == *letter) {
                findings.Warning(proofs.path, proofs.document->KeyLine("Extender", number),
                                 "[Extender] " + number + ": the caption \"" + caption +
                                     "\" takes Alt+" + UpperCase(std::string(1, *letter)) +
                                     ", which " + who +
                                     " already takes; choose another letter of the caption");
                break;
            }
        }
        taken.emplace_back(*letter, "button " + number + " \"" + caption + "\"");
    }
}

} // namespace partcalc::checker
