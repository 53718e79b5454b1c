#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, with the fuzz targets) and runs every test, fuzz targets included.
# The gcc release build is made as well, so both compilers' warnings stay clean.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset sanitize
cmake --build --preset sanitize
cmake --preset release
cmake --build --preset release
ctest --preset sanitize -j2
