# SPDX-License-Identifier: GPL-2.0-or-later
# pellorin_add_test(NAME <exe> SOURCES ... LIBS ... [LABELS unit|sim|widget] [TIMEOUT s] [WIDGET])
#
# One GoogleTest executable per library. Every test gets a label and a time-out; widget tests
# run on the offscreen platform. TEST_DATA_DIR points at tests/data, PELLORIN_SOURCE_DIR at the
# repository (for the shipped data files) and PELLORIN_BIN_DIR at the built programs.
find_package(GTest REQUIRED)
include(GoogleTest)

function(pellorin_add_test)
  cmake_parse_arguments(T "WIDGET" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    PELLORIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PELLORIN_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  set(env "")
  if(T_WIDGET)
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
