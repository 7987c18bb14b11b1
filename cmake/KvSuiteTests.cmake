# Run by ctest before it runs anything (a directory's TEST_INCLUDE_FILES):
# lists a GoogleTest program's test cases and adds one ctest test per test
# suite, so a program starts once per suite instead of once per test case
# (each start builds a QApplication and a test database template). The list is
# kept beside the program and made again only when the program changed.
#
# Set by the caller: KV_EXE, KV_PREFIX, KV_LIST_FILE, KV_LABELS, KV_ENV (";"-list).
if(NOT EXISTS "${KV_EXE}")
  add_test("${KV_PREFIX}_NOT_BUILT" "${KV_PREFIX}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${KV_LIST_FILE}" OR "${KV_EXE}" IS_NEWER_THAN "${KV_LIST_FILE}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${KV_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc
                  TIMEOUT 120)
  if(NOT _rc EQUAL 0)
    message(WARNING "${KV_EXE} --gtest_list_tests failed (${_rc}): ${_err}")
    add_test("${KV_PREFIX}_LIST_FAILED" "${KV_EXE}" --gtest_list_tests)
    return()
  endif()
  set(_suites "")
  string(REPLACE "\n" ";" _lines "${_out}")
  foreach(_line IN LISTS _lines)
    # Suite lines start in column one and end with "." (a typed or
    # parameterised suite carries a "# TypeParam = ..." comment after it).
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      list(APPEND _suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${KV_LIST_FILE}" "${_suites}")
endif()
file(READ "${KV_LIST_FILE}" _suites)
foreach(_suite IN LISTS _suites)
  set(_name "${KV_PREFIX}.${_suite}")
  add_test("${_name}" "${KV_EXE}" "--gtest_filter=${_suite}.*" --gtest_brief=1)
  set_tests_properties("${_name}" PROPERTIES ENVIRONMENT "${KV_ENV}" LABELS "${KV_LABELS}")
endforeach()
