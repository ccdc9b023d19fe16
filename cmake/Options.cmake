# SPDX-License-Identifier: GPL-2.0-or-later
# Build options, in one place.
option(BUILD_TESTING "Build the unit, simulator and widget tests" ON)
option(BUILD_GUI "Build the screen libraries and the two desktop programs" ON)
option(BUILD_BENCHMARKS "Build the benchmarks" ON)
option(ENABLE_WERROR "Treat compiler warnings as errors" OFF)
option(ENABLE_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ENABLE_FUZZING "Build the libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer (clang; scripts/fuzz.sh)" OFF)

# ccache, when present, keeps objects across build folders and clones: paths under the
# checkout are hashed relative to it, so a fresh clone elsewhere reuses the same objects.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_pellorin_launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_MAXSIZE=5G ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_pellorin_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_pellorin_launcher})
endif()
