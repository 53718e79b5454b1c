#!/usr/bin/env bash
# Fails when a source file differs from what clang-format makes of it with the
# project's .clang-format, and names the file and line.
# Usage: check_format.sh ROOT [CLANG_FORMAT]
set -euo pipefail
cd "$1"
find src host hostlibs tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) |
  sort | xargs "${2:-clang-format}" --dry-run --Werror
