#include "clipboard_server.h"

#include "util/file_paths.h"
#include "util/ini_file.h"
#include "util/text_utils.h"
#include "vokcomm.h"

#include <tuple>
#include <vector>

namespace partcalc::host {

namespace {

std::string Buffer(std::size_t size) {
    return std::string(size, ' ');
}

std::string Cleaned(const std::string& buffer) {
    return Trim(std::string(buffer.c_str()));
}

} // namespace

std::int32_t CopyClipboardInto(const std::filesystem::path& tempDirectory,
                               const std::string& clipProtocol, const std::string& target) {
    if (clipProtocol.empty() || target.empty() || NameLeavesDirectory(clipProtocol) ||
        NameLeavesDirectory(target)) {
        return 0;
    }
    const char* clip = clipProtocol.c_str();
    std::int32_t count = 0;
    if (Com_GetDataParamCount(clip, &count) != COM_OK || count <= 0) {
        return 0;
    }
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    for (std::int32_t i = 1; i <= count; ++i) {
        std::string key = Buffer(200);
        std::string value = Buffer(200);
        std::string unit = Buffer(50);
        if (Com_GetDataParamAt(clip, i, key.data(), value.data(), unit.data()) == COM_OK) {
            values.emplace_back(Cleaned(key), Cleaned(value), Cleaned(unit));
        }
    }
    std::string clipName = clipProtocol;
    std::string dataFile = Buffer(500);
    std::string standard = Buffer(100);
    std::string language = Buffer(100);
    if (Com_OpenProtocol(clipName.data()) == COM_OK) {
        Com_GetDataFile(clip, dataFile.data());
        Com_GetGlobalData(clip, "Standard", standard.data());
        Com_GetGlobalData(clip, "Language", language.data());
        Com_CloseProtocol(clip);
    }

    std::string targetName = target;
    if (Com_OpenProtocol(targetName.data()) != COM_OK) {
        return 0;
    }
    const char* to = target.c_str();
    if (!Cleaned(dataFile).empty()) {
        Com_PutDataFile(to, Cleaned(dataFile).c_str());
    }
    for (const auto& [key, text] :
         {std::pair{"Standard", Cleaned(standard)}, std::pair{"Language", Cleaned(language)}}) {
        if (!text.empty()) {
            Com_PutGlobalData(to, key, text.c_str());
        }
    }
    for (const auto& [key, value, unit] : values) {
        Com_PutDataParam(to, key.c_str(), value.c_str(), unit.c_str());
    }
    if (Com_CloseProtocol(to) != COM_OK) {
        return 0;
    }
    const std::string clipFile = JoinPath(tempDirectory.string(), UpperCase(clipProtocol) + ".tmp");
    WriteIniString(clipFile, "Returns", "UsedLinkage", UpperCase(target));
    return 1;
}

} // namespace partcalc::host
