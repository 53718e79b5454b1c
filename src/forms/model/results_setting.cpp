#include "forms/model/results_setting.h"

#include "util/text_utils.h"

#include <algorithm>

namespace partcalc {

bool ResultsPaneShown(const LayeredIni& calcIni) {
    return Trim(calcIni.Read(kResultsSection, kResultsPaneKey, "1")) != "0";
}

TwipRect ResultsPanePlace(const TwipRect& tabStrip, const TwipRect& confirmButton) {
    const int top = tabStrip.Top;
    const int bottom =
        std::max(tabStrip.Top + tabStrip.Height, confirmButton.Top + confirmButton.Height);
    return {tabStrip.Left + tabStrip.Width + tabStrip.Left, top, kResultsPaneWidth, bottom - top};
}

} // namespace partcalc
