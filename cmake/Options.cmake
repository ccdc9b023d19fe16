# SPDX-License-Identifier: GPL-2.0-or-later
# Build options, in one place.
option(BUILD_TESTING "Build the unit, simulator and widget tests" ON)
option(BUILD_GUI "Build the screen libraries and the two desktop programs" ON)
option(BUILD_BENCHMARKS "Build the benchmarks" ON)
option(ENABLE_WERROR "Treat compiler warnings as errors" OFF)
option(ENABLE_SANITIZERS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
