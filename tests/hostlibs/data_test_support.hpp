// Helpers for the data library's tests: a handle that closes itself, blank
// buffers like the module's, fixture paths and scratch data files.
#pragma once

#include "vokcbf.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace datatest {

inline std::filesystem::path fixture(std::string_view name) {
    if (const char* root = std::getenv("PARTCALC_TEST_DATA")) {
        const auto dir = std::filesystem::path(root) / "cbf";
        if (std::filesystem::is_directory(dir)) {
            return dir / name;
        }
    }
    return std::filesystem::path(VOKCBF_FIXTURES) / name;
}

// A scratch folder, removed at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ =
            std::filesystem::temp_directory_path() / ("vokcbf-" + std::to_string(::getpid()) + "-" +
                                                      info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string write(std::string_view name, std::string_view content) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return file.string();
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A text result of the library and the status that came with it.
struct Text {
    int16_t status;
    std::string text;
};

// Calls `f(buffer)` with a buffer of `capacity` blanks, as the module does.
template <class F> Text withBuffer(std::size_t capacity, F&& f) {
    std::string buffer(capacity, ' ');
    const int16_t status = f(buffer.data());
    return {status, std::string(buffer.c_str())};
}

class DataHandle {
public:
    DataHandle() {
        int32_t id = 0;
        EXPECT_EQ(Cbf_InitData(&id, 0), CBF_OK);
        id_ = static_cast<int16_t>(id);
    }
    ~DataHandle() { Cbf_CloseData(id_); }
    DataHandle(const DataHandle&) = delete;
    DataHandle& operator=(const DataHandle&) = delete;

    int16_t id() const { return id_; }

    int16_t open(const std::string& path, std::string_view standard = "",
                 std::string_view language = "") {
        const int16_t status = Cbf_SetDataFile(id_, path.c_str());
        openError_ = lastError();
        Cbf_SetStandard(id_, std::string(standard).c_str());
        Cbf_SetLanguage(id_, std::string(language).c_str());
        Cbf_SetCurrPartIdx(id_, 1);
        return status;
    }
    // Why the last open() failed; the calls after it clear the last error.
    const std::string& openError() const { return openError_; }
    std::string lastError() const {
        return withBuffer(255, [&](char* b) { return Cbf_GetLastError(id_, b); }).text;
    }
    int16_t set(int varNo, std::string_view value) const {
        int32_t number = 0;
        return Cbf_SetVarValue(id_, static_cast<int16_t>(varNo), std::string(value).c_str(),
                               &number);
    }
    Text value(int varNo) const {
        return withBuffer(
            40, [&](char* b) { return Cbf_GetVarValue(id_, static_cast<int16_t>(varNo), b); });
    }
    Text value(std::string_view name) const { return value(varNo(name)); }
    int varNo(std::string_view name) const {
        int32_t no = 0;
        EXPECT_EQ(Cbf_GetVarIndex(id_, &no, std::string(name).c_str()), CBF_OK) << name;
        return no;
    }

private:
    int16_t id_ = 0;
    std::string openError_;
};

} // namespace datatest
