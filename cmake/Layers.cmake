# What AddressSanitizer must be told for a sanitized program to run with the garbage collector: no
# leak check at exit (what the collector and the libraries keep for the whole run is never freed piece
# by piece) and no fake stacks for returning frames (the collector would not see their pointers).
# The test registration uses it; the end-to-end harness reads it from asan_options.txt in the build.
set(OSTRAVEL_ASAN_OPTIONS "detect_leaks=0:detect_stack_use_after_return=0")
file(WRITE ${CMAKE_BINARY_DIR}/asan_options.txt "${OSTRAVEL_ASAN_OPTIONS}\n")

# ostravel_layer(<name> <dir> [DEPS <libs...>])
# Builds every .cpp below <dir> into the static library <name>; headers are included
# relative to the repository root ("framework/base/data.h").
function(ostravel_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# The most a single test may take, in seconds: the slowest case takes about 25 s under the
# sanitizers on a loaded machine; one that runs past this has hung, and CTest stops it and fails it
# ("***Timeout") with its name.
set(OSTRAVEL_TEST_TIMEOUT 300)

# ostravel_tests(<name> <dir> STARTUP_HEADER <h> STARTUP <fn> [DEPS <libs...>])
# One GoogleTest executable per layer from every .cpp below tests/<dir>, with the shared main,
# which runs each case in a folder of its own below testrun/<name>/ and starts the layer's modules
# through <fn> (declared in <h>) before the first case. Its CTest tests are named "<dir>." + the case's
# name: a case name used by two executables would otherwise make one CTest test whose properties
# (the working folder among them) both take.
function(ostravel_tests name dir)
  cmake_parse_arguments(T "" "STARTUP_HEADER;STARTUP" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE OSTRAVEL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                             OSTRAVEL_STARTUP_HEADER="${T_STARTUP_HEADER}" OSTRAVEL_STARTUP=${T_STARTUP})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX ${dir}. WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testrun/${name}
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=${OSTRAVEL_ASAN_OPTIONS}" TIMEOUT ${OSTRAVEL_TEST_TIMEOUT})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testrun/${name})
endfunction()
