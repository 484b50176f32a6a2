# Shared helpers for every target of the project: warnings, exports, tests, benchmarks.
include(GenerateExportHeader)
include(ZarnTestCosts)

set(ZARN_EXPORT_DIR ${CMAKE_BINARY_DIR}/exports)

function(zarn_apply_sanitizers)
  if(ZARN_SANITIZE STREQUAL "ON")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Named relative to the build folder, where Ninja runs the compiler:
      # ccache hashes this option as it is written, and with the checkout's
      # name in it a build in another checkout could reuse no object.
      set(ignorelist ${PROJECT_SOURCE_DIR}/cmake/ubsan_ignore.txt)
      if(CMAKE_GENERATOR MATCHES "Ninja")
        cmake_path(RELATIVE_PATH ignorelist BASE_DIRECTORY ${CMAKE_BINARY_DIR})
      endif()
      add_compile_options(-fsanitize-ignorelist=${ignorelist})
    endif()
  elseif(ZARN_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread)
    add_link_options(-fsanitize=thread)
  endif()
  # Fuzzing: every library carries libFuzzer's coverage hooks; only the fuzz
  # targets link the fuzzer itself.
  if(ZARN_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Every target of our own: warnings are errors (outside headers come in as
# system headers) and its sources compile in batches (ZarnBuildSpeed).
function(zarn_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  zarn_batch_sources(${target})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${ZARN_EXPORT_DIR}>)
endfunction()

# With ZARN_REUSE_OBJECTS_FROM naming a Ninja build folder of this tree (same
# compiler, build type and options), a library is linked from that build's
# object files instead of compiling its sources again: the consumer test
# builds a parent project this way in seconds. When any object is missing the
# sources are compiled as usual. <out> receives the objects, or nothing.
function(zarn_reused_objects name out)
  set(${out} "" PARENT_SCOPE)
  if(NOT ZARN_REUSE_OBJECTS_FROM)
    return()
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  zarn_expected_objects(${name} ${ZARN_REUSE_OBJECTS_FROM} "${folder}" objects ${ARGN})
  foreach(object IN LISTS objects)
    if(NOT EXISTS ${object})
      return()
    endif()
  endforeach()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()

# zarn_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Shared, hidden visibility; the export macro is <NAME>_API from "<name>_export.h".
function(zarn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  zarn_reused_objects(${name} objects ${ARG_SOURCES})
  if(objects)
    add_library(${name} SHARED ${objects})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  # Our headers need C++20: every user of a library compiles them so, also
  # in a parent project that adds this tree and sets no standard of its own.
  target_compile_features(${name} PUBLIC cxx_std_20)
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    EXPORT_MACRO_NAME ${upper}_API
    EXPORT_FILE_NAME ${ZARN_EXPORT_DIR}/${name}_export.h)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  zarn_strict(${name})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# zarn_add_test(<name> LABEL <label> SOURCES ... LIBS ...)
function(zarn_add_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zarn_strict(${name})
  zarn_compile_as_test_code(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  zarn_register_gtest(${name} LABEL "${ARG_LABEL}")
endfunction()

# Programs whose tests each need a process of their own: they count on state
# that starts with the process (the sound-effect ids start at 0; the
# engine's sound-effect controller lives until the process ends).
set(ZARN_TESTS_PROCESS_EACH sfx_sfx_controller_tests engine_qt_engine_sfx_tests)

# ctest runs a GoogleTest program once, all its tests in one process: under
# the sanitizers starting a process costs more than most tests take. A failure
# names its test in the output; run one test with --gtest_filter. The programs
# of ZARN_TESTS_PROCESS_EACH get a ctest test per GoogleTest test instead.
function(zarn_register_gtest name)
  cmake_parse_arguments(ARG "" "LABEL" "ENVIRONMENT" ${ARGN})
  if(name IN_LIST ZARN_TESTS_PROCESS_EACH)
    gtest_discover_tests(${name} NO_PRETTY_TYPES NO_PRETTY_VALUES
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 120 ENVIRONMENT "${ARG_ENVIRONMENT}")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT 900 ENVIRONMENT "${ARG_ENVIRONMENT}")
    zarn_test_cost(${name})
  endif()
endfunction()

# Every sub-folder of <dir> is one test program labelled by the folder's name:
# adding tests for an area means adding files, not editing CMake. ADDER names
# the function that makes one program (zarn_add_test unless given).
function(zarn_add_test_folders dir prefix)
  cmake_parse_arguments(ARG "" "ADDER" "LIBS" ${ARGN})
  if(NOT ARG_ADDER)
    set(ARG_ADDER zarn_add_test)
  endif()
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${dir}/${child})
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/${child}/*.cpp)
      if(sources)
        cmake_language(CALL ${ARG_ADDER} ${prefix}_${child}_tests LABEL ${child} SOURCES ${sources} LIBS ${ARG_LIBS})
      endif()
    endif()
  endforeach()
endfunction()

# Benchmarks are built with the project and run by hand, never by ctest.
function(zarn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zarn_strict(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
endfunction()
