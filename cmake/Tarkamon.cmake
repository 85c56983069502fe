# Helpers shared by every directory: one directory = one library target.

function(tarkamon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports -Wrestrict and -Wmaybe-uninitialized on std::string code inlined at -O2/-O3 (known false
    # positives in its own headers).
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-maybe-uninitialized)
  endif()
  if(TARKAMON_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tarkamon_library(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [PARTS <subdirectories...>])
# Builds every .cpp in the current directory (and in the PARTS subdirectories, folders of one library whose classes
# reach each other both ways) into a static library.
function(tarkamon_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;PARTS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(part ${ARG_PARTS})
    file(GLOB part_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${part}/*.cpp)
    list(APPEND sources ${part_sources})
  endforeach()
  if(NOT sources)
    # A directory whose sources are not written yet must not break everyone's configure.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// no sources yet\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  tarkamon_warnings(${name})
endfunction()

# tarkamon_test(<name> [LABEL unit|integration|e2e] [DEPS <targets...>] [TIMEOUT s])
# Builds every *.cpp in the current directory into one GoogleTest program and registers its tests with CTest.
function(tarkamon_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tarkamon_test_support GTest::gmock GTest::gtest_main)
  tarkamon_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

# Adds every immediate or nested directory below <root> that holds a CMakeLists.txt, shallowest first.
function(tarkamon_add_subdirectories root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(dir ${l} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
