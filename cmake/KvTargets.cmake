# One static library per source folder; sources are picked up by glob so that
# adding a file needs no edit here.
function(kv_library name dir)
  cmake_parse_arguments(KV "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/src/pch.cpp)
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${KV_DEPS})
  if(KV_USE_PCH)
    target_precompile_headers(${name} REUSE_FROM kv_pch)
  endif()
endfunction()

# One GoogleTest program per test folder.
function(kv_test name dir)
  cmake_parse_arguments(KV "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${KV_DEPS} kv_testsupport GTest::gtest)
  if(KV_USE_PCH)
    target_precompile_headers(${name} REUSE_FROM kv_test_pch)
  endif()
  # Tests labelled "db" run a second time on PostgreSQL in CI.
  set(_env QT_QPA_PLATFORM=offscreen ${KV_SANITIZER_ENV})
  # One ctest test per test suite (cmake/KvSuiteTests.cmake), found when
  # ctest starts, so the list follows the program without a reconfigure.
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"set(KV_EXE \"$<TARGET_FILE:${name}>\")
set(KV_PREFIX \"${name}\")
set(KV_LIST_FILE \"${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.txt\")
set(KV_LABELS \"${KV_LABELS}\")
set(KV_ENV \"${_env}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/KvSuiteTests.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()
