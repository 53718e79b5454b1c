#!/usr/bin/env bash
# Configures the release build with Debian's hardening flags. The test command
# and the Debian package (debian/rules) both configure it here, so the package
# is made from the very build the tests ran, without a second compile.
# Usage: configure-release.sh [CMAKE_ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS: the preprocessor's flags (fortify) go with the
# compilers'. Given as cache values, so a tree configured before takes them too.
cppflags=$(dpkg-buildflags --get CPPFLAGS)
exec cmake --preset release \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  "$@"
