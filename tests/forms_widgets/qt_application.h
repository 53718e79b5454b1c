#pragma once

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>
#include <memory>

namespace partcalc::testing {

// The one application object of a widget test run, made before the first test
// and gone after the last; the tests run without a display unless told
// otherwise.
class QtApplicationEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
        }
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "partcalc-widget-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

} // namespace partcalc::testing
