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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
