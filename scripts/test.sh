#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, with the fuzz targets) and runs every test, fuzz targets included.
# The core preset builds and tests everything that has no window (core and host
# libraries, checker) without Qt, so a window header below the windows fails the
# build. The gcc release build is made as well, so both compilers' warnings stay
# clean too.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset core
cmake --build --preset core
ctest --preset core -j2 --label-exclude faults # the sanitize run has them
cmake --preset sanitize
cmake --build --preset sanitize
# The release tree is the one the Debian package is made from (package test).
bash scripts/configure-release.sh
cmake --build --preset release
ctest --preset sanitize -j2
