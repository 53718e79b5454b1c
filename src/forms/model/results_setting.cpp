#include "forms/model/results_setting.h"

#include "util/file_paths.h"
#include "util/ini_file.h"
#include "util/text_utils.h"

#include <algorithm>

namespace partcalc {

bool ResultsPaneShown(const std::filesystem::path& calcIni) {
    const std::string file = ResolveCaseInsensitive(calcIni).string();
    return Trim(ReadIniString(file, kResultsSection, kResultsPaneKey, "1")) != "0";
}

TwipRect ResultsPanePlace(const TwipRect& tabStrip, const TwipRect& confirmButton) {
    const int top = tabStrip.Top;
    const int bottom =
        std::max(tabStrip.Top + tabStrip.Height, confirmButton.Top + confirmButton.Height);
    return {tabStrip.Left + tabStrip.Width + tabStrip.Left, top, kResultsPaneWidth, bottom - top};
}

} // namespace partcalc
