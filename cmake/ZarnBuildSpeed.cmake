# Build-time settings for every target of the project: compiler cache, linker,
# debug information and unity builds. Included once, before any target.
include(CheckLinkerFlag)

# Reuse objects between build folders and worktrees when ccache is there.
# test.sh sets CCACHE_BASEDIR and CCACHE_NOHASHDIR so that two checkouts
# share hits.
find_program(ZARN_CCACHE ccache)
if(ZARN_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZARN_CCACHE})
endif()

# __FILE__ relative to the tree. A batch includes its files by absolute path,
# so __FILE__ (in GoogleTest's TEST, in our exception reports) would name the
# checkout, and ccache could not reuse the object in a second checkout.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# Qt Test gives the targets that link it their source and build folders
# (QT_TESTCASE_SOURCEDIR, QT_TESTCASE_BUILDDIR, for QFINDTESTDATA, which no
# test here uses). With the checkout's name in their command lines, ccache
# could not reuse those objects in another checkout. Qt6::Test found here, at
# the top, is the one every folder below links, without them.
if(ZARN_WITH_QT)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  get_target_property(zarn_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER zarn_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(SOURCE|BUILD)DIR=")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${zarn_qt_test_definitions}")
endif()

# Debug information costs a fifth of the compile time and most of the link
# time; the test script turns it off, developers and ./run.sh keep it.
option(ZARN_DEBUG_INFO "Compile with the build type's debug information" ON)
if(NOT ZARN_DEBUG_INFO)
  add_compile_options(-g0)
endif()

# mold, else lld, links the many test programs in a fraction of ld.bfd's time.
set(ZARN_LINKER "auto" CACHE STRING "Linker for -fuse-ld= (auto: mold, else lld, else the default)")
if(ZARN_LINKER STREQUAL "auto")
  foreach(candidate mold lld)
    check_linker_flag(CXX -fuse-ld=${candidate} ZARN_HAVE_LD_${candidate})
    if(ZARN_HAVE_LD_${candidate})
      add_link_options(-fuse-ld=${candidate})
      break()
    endif()
  endforeach()
elseif(ZARN_LINKER)
  add_link_options(-fuse-ld=${ZARN_LINKER})
endif()

# Unity builds: a target's sources compiled in batches, so the headers they
# share (GoogleTest, Qt, the standard library, our own) are parsed once per
# batch instead of once per file. Every target of ours (zarn_strict) and the
# QML modules' generated sources are batched. Batches of 32 rather than
# CMake's 8: the libraries compiled in 0.58 of the time, and a build has
# targets enough to keep every core busy. A file that defines a file-local
# name another file of its target defines too goes to ZARN_UNITY_ALONE
# (compiled alone, not renamed); a new clash shows as a redefinition error
# naming both files. Turn batching off while editing one file over and over
# (it recompiles its whole batch).
option(ZARN_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(ZARN_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per batch of a unity build")

set(ZARN_UNITY_ALONE
  core/Sources/changelog/editor_queries.cpp
  core/Sources/import/song_log_from_midi.cpp
  core/Sources/std_midi/midi_packet.cpp
  core/Sources/std_midi/midi_track.cpp
  core/tests/midi_import/tracks_test.cpp
  core/tests/showdata/show_file_test.cpp
  core/tests/validation/rules_table_test.cpp
  engine/Sources/kestrun2/qt/sfx_engine_cues.cpp
  engine/tests/engine/song_change_test.cpp
  midi/Sources/buffers/silencing.cpp
  midi/Sources/clocks/standard_midi_clock_impl.cpp
  midi/Sources/output/midi_output.cpp
  midi/Sources/streams/midi_stream.cpp
  midi/tests/midi_clock/scheduling_test.cpp
  midi/tests/midi_clock/timer_service_test.cpp
  midi/tests/midi_input/errors_test.cpp
  midi/tests/midi_output/injected_test.cpp
  musical_ui/controllers/Sources/changelog_manager_controller.cpp
  musical_ui/controllers/Sources/output_paths_manager_controller.cpp
  network_api/tests/download/show_download_test.cpp
  network_api/tests/web_api2/share_logfiles_test.cpp
  player_core/tests/flow_control/cues_test.cpp
  player_core/tests/flow_control/flow_scenarios_test.cpp
  player_core/tests/flow_control/navigation_test.cpp
  player_core/tests/flow_control/seek_test.cpp
  qml/com/tallowmere/zarn_ui/tests/contract/dialogs/input_dialog_controller_test.cpp
  sfx/tests/sfx_controller/proxy_test.cpp
  tests/support/http/multipart_form_data.cpp)

# Test code (the test and screenshot programs, and the test helpers no
# benchmark links) compiles at -O0 with clang where the build's compiler is GCC
# and clang is installed (the sanitizer pass needs it anyway): clang at -O0
# compiles a GoogleTest batch with the Qt Quick headers in half the time GCC
# takes at any level, and a test's speed is not what it measures. The
# libraries, the program and the benchmarks keep the build's compiler and
# level: they are what ships. Both compilers follow the Itanium C++ ABI and
# link libstdc++, so the test objects link with the GCC-built libraries and
# Qt as any clang-built program does. ZARN_TEST_CXX_COMPILER empty: test
# programs use the build's compiler, at -O1 in the optimised build types
# (-O3 made their objects, half of a cold build, take half as long again).
# In the sanitizer pass they compile at -O0 and without libFuzzer's coverage
# hooks (only the libraries are fuzzed): sanitized -O1 code with coverage made
# a test object take three times as long, and the sanitizers check -O0 code
# just as well.
set(zarn_default_test_compiler "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(ZARN_CLANGXX NAMES clang++)
  if(ZARN_CLANGXX)
    set(zarn_default_test_compiler ${ZARN_CLANGXX})
  endif()
endif()
set(ZARN_TEST_CXX_COMPILER "${zarn_default_test_compiler}" CACHE STRING
  "Compiler of the test programs (empty: the build's compiler)")

# Test code compiled with clang also shares precompiled headers: the standard
# library and GoogleTest (zarn_test_pch), and with them the Qt Quick, QML and
# Qt Test headers for the GUI tests (zarn_test_pch_qt, tests/support/pch/).
# A GoogleTest batch with the Qt Quick headers compiled in three quarters of
# the time. Clang refuses a header precompiled with other language options,
# so all test code compiles position-independent, as Qt's users must anyway.
# GCC's precompiled headers load slower than they save here; with GCC as the
# test compiler there are none.
set(zarn_default_test_pch OFF)
if(ZARN_TEST_CXX_COMPILER MATCHES "clang" OR (NOT ZARN_TEST_CXX_COMPILER AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  set(zarn_default_test_pch ON)
endif()
option(ZARN_TEST_PCH "Precompile the outside headers of test code (clang only)" ${zarn_default_test_pch})

# The compiler, level and flags of test code, without the precompiled headers.
function(zarn_test_compiler target)
  if(ZARN_TEST_CXX_COMPILER OR ZARN_TEST_PCH)
    # A launcher runs the test compiler in place of the build's one; ccache
    # still caches its objects, also those using a precompiled header.
    set(cache -)
    if(ZARN_CCACHE)
      set(cache ${ZARN_CCACHE})
    endif()
    set(compiler ${ZARN_TEST_CXX_COMPILER})
    if(NOT compiler)
      set(compiler ${CMAKE_CXX_COMPILER})
    endif()
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${PROJECT_SOURCE_DIR}/cmake/compile_with.sh;${compiler};${cache}")
  endif()
  if(ZARN_TEST_PCH)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  if(ZARN_TEST_CXX_COMPILER)
    target_compile_options(${target} PRIVATE -O0)
    return()
  endif()
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  if(NOT ZARN_SANITIZE STREQUAL "OFF")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  if(ZARN_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# zarn_compile_as_test_code(<target> [QT]): QT for the GUI tests' code, which
# includes Qt Quick and Qt Test.
function(zarn_compile_as_test_code target)
  cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
  zarn_test_compiler(${target})
  if(ZARN_TEST_PCH)
    if(ARG_QT)
      target_precompile_headers(${target} REUSE_FROM zarn_test_pch_qt)
    else()
      target_precompile_headers(${target} REUSE_FROM zarn_test_pch)
    endif()
  endif()
endfunction()

# Sources given relative to the current source folder, as given to the target.
function(zarn_unity_alone source out)
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE full)
  cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
  if(relative IN_LIST ZARN_UNITY_ALONE)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

function(zarn_batch_sources target)
  if(NOT ZARN_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZARN_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    zarn_unity_alone(${source} alone)
    if(alone)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# The object files a Ninja build of this tree made for <target>'s sources:
# one per source, or, where that build batched the target, one per batch of
# that build's ZARN_UNITY_BATCH_SIZE (in the order of the sources) plus one
# per file compiled alone. <reused_build> is that build's folder.
function(zarn_expected_objects target reused_build folder out)
  load_cache(${reused_build} READ_WITH_PREFIX reused_ ZARN_UNITY_BUILD ZARN_UNITY_BATCH_SIZE)
  set(dir ${reused_build}/${folder}/CMakeFiles/${target}.dir)
  set(batched OFF)
  if(reused_ZARN_UNITY_BUILD)
    set(batched ON)
  endif()
  set(objects "")
  set(in_batches 0)
  foreach(source IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    zarn_unity_alone(${source} alone)
    if(batched AND NOT alone)
      math(EXPR in_batches "${in_batches} + 1")
    else()
      list(APPEND objects ${dir}/${source}.o)
    endif()
  endforeach()
  if(in_batches GREATER 0)
    math(EXPR last "(${in_batches} - 1) / ${reused_ZARN_UNITY_BATCH_SIZE}")
    foreach(batch RANGE ${last})
      list(APPEND objects ${dir}/Unity/unity_${batch}_cxx.cxx.o)
    endforeach()
  endif()
  set(${out} ${objects} PARENT_SCOPE)
endfunction()
