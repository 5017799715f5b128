# Unity builds: each library and each test program compiles its sources in
# batches, one translation unit per batch, so that the headers every file
# includes (GoogleTest's above all) are read once per batch, not once per file.
# A library's batches take files from anywhere in its folder; a test program's
# take files from one folder only, since each test folder has fixture headers
# of its own whose helpers may share names with another folder's.
#
# The rule this asks of every source file: its file-scope names (in an
# anonymous namespace or static too) differ from those of every other file of
# the same library, or, for a test, of the same test folder. Name a file's
# helpers after what they are for, not a generic Probe or kW, and never write
# `using namespace` at file scope in a header. A file that cannot follow the
# rule is left out of its batch with
#   set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# ZOR_UNITY=OFF builds file by file.
option(ZOR_UNITY "Compile libraries and test programs in batches of sources" ON)
# Larger batches read the shared headers fewer times: a test folder in one
# batch compiles in a third less time than in batches of 8, a library in
# batches of 24 in a sixth less than of 12.
set(ZOR_UNITY_BATCH_LIB 24 CACHE STRING "Sources per unity batch in a library")
set(ZOR_UNITY_BATCH_TEST 40 CACHE STRING "Sources per unity batch in a test program")

# zor_library(NAME DIR [DEPS ...]): a library made of every source below DIR.
# Each folder is one library; new files are picked up on the next build.
function(zor_library name)
  cmake_parse_arguments(Z "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/CMakeLists\\.txt$")
  add_library(${name} STATIC ${srcs} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${Z_DEPS} PRIVATE ${Z_PRIVATE_DEPS})
  if(ZOR_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZOR_UNITY_BATCH_LIB})
  endif()
  if(ZOR_FUZZ)
    # Coverage, so that the fuzz targets can steer into the library. Only the
    # libraries: the tests and tools would pay for it and never use it.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# zor_test(NAME DIR [COMPOSED] LIBS...): one GoogleTest executable from every source
# below DIR, headless (tests/headless_main.cpp). COMPOSED programs read projects:
# they link the composition root, which registers every family before the first
# test (tests/register_all_environment.cpp).
function(zor_test name dir)
  cmake_parse_arguments(Z "COMPOSED" "" "" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(libs ${Z_UNPARSED_ARGUMENTS})
  if(Z_COMPOSED)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/register_all_environment.cpp)
    list(APPEND libs zor_composition)
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/headless_main.cpp)
  target_link_libraries(${name} PRIVATE ${libs} zor_testsupport GTest::gtest GTest::gmock)
  if(ZOR_UNITY)
    # Batches of up to ZOR_UNITY_BATCH_TEST files of one folder each.
    list(SORT srcs)
    set(folder_before "")
    foreach(src ${srcs})
      get_filename_component(folder ${src} DIRECTORY)
      if(NOT folder STREQUAL folder_before)
        set(n 0)
        set(folder_before ${folder})
      endif()
      math(EXPR batch "${n} / ${ZOR_UNITY_BATCH_TEST}")
      math(EXPR n "${n} + 1")
      file(RELATIVE_PATH group ${PROJECT_SOURCE_DIR} ${folder})
      string(MAKE_C_IDENTIFIER "${group}_${batch}" group)
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
    endforeach()
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
  # A test program's own code is GoogleTest's assertions and small fixtures:
  # at -O1 it compiles in a quarter less time than at -O2 and runs as fast,
  # since the code under test comes optimised from the libraries. (The
  # sanitizer build is at -O1 throughout.)
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
  # GoogleTest and the standard headers most tests include, parsed once per program.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <algorithm> <cmath> <cstring>
                            <functional> <limits> <memory> <string> <vector>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
