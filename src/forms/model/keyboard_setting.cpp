#include "forms/model/keyboard_setting.h"

#include "util/text_utils.h"

namespace partcalc {

bool EnterMovesToNextRow(const LayeredIni& calcIni) {
    return Trim(calcIni.Read(kKeyboardSection, kEnterNextRowKey, "0")) == "1";
}

} // namespace partcalc
