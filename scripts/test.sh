#!/usr/bin/env bash
# Sets everything up, builds with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, with the fuzz targets) and runs every test, fuzz targets included.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j2
