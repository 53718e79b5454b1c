#include "qt_application.h"

// gtest owns the environment from here on.
[[maybe_unused]] static ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new partcalc::testing::QtApplicationEnvironment);
