/*
 * Loads the catalogue of the source tree's sample installation once, through the real data
 * library. A temporary profile's host ini points at the sample data, and the message file is read
 * first. The data library is opened, the sheet list is loaded with a cursor that shows nothing,
 * and the data handle is closed after loading returns. The messages, the sheets and whether
 * loading succeeded stay in the fields.
 */
#pragma once

#include "catalog/catalog_loading.h"
#include "catalog/data_binding.h"
#include "catalog/sheet_model.h"
#include "session/message_table.h"
#include "session/messages.h"
#include "session/wait_cursor.h"
#include "support/host_ini.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <filesystem>

namespace partcalc::testing {

// The sample installation's catalogue, loaded once through the real data
// library as the module loads it (ISO, English), with its message file.
struct SampleCatalogue {
    SampleCatalogue(const std::filesystem::path& sourceDir,
                    const std::filesystem::path& dataLibrary) {
        const std::filesystem::path sample = sourceDir / "sample";
        WriteHostIni(profile.path(), sample / "data");
        // TESSARON_HOME points at the profile only while the constructor runs; the caller's value,
        // or its absence, returns when the constructor returns.
        ScopedEnv home{"TESSARON_HOME", profile.path().string()};
        LoadMessages(messages, sample / "program" / "partcalc.msg");
        std::int16_t status = 0;
        std::int16_t handle = 0;
        DataLibrary data{SharedLibrary(dataLibrary), status};
        data.Lib_Cbf_InitData(handle);
        NoCursor cursor;
        CatalogFiles files;
        CatalogContext context{
            data, handle, "ISO", "en", messages, cursor, sample / "program" / "partcalc.ini"};
        // loaded keeps LoadSheets' result as it is; tests using sheets depend on it.
        loaded = LoadSheets(sheets, files, context);
        data.Lib_Cbf_CloseData(handle);
    }

    // Declared first and kept alive with the object, so the profile directory and its ini file
    // exist for the constructor body.
    TempDir profile;
    MessageTable messages;
    KDDBSheets sheets;
    bool loaded = false;
};

} // namespace partcalc::testing
