# Warnings for the project's own targets; third-party headers come in as system headers.
add_library(partcalc_warnings INTERFACE)
target_compile_options(partcalc_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wimplicit-fallthrough)
if(PARTCALC_WERROR)
  target_compile_options(partcalc_warnings INTERFACE -Werror)
endif()
# GCC 12 reports false -Wrestrict overlaps inside libstdc++'s string code at -O2
# and above (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(partcalc_warnings INTERFACE -Wno-restrict)
endif()
