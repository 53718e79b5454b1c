#!/usr/bin/env bash
# Sets everything up, builds, and runs the module on the sample installation.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release
echo "Built: $(ls build/release/bin | tr '\n' ' ')"
