# Test kit of the Qt Quick program, shared by every GUI issue.
#
#   zarn_link_qml_modules(<target>)
#       Links the program's three static QML modules (kestrun2_ui, musical_ui,
#       zarn_ui) and registers their plug-ins in <target>; QML then imports
#       them from the resources once the engine has the import path qrc:/qt/qml.
#   zarn_add_quick_test(NAME <name> LABEL <label> QML_DIR <dir> [LIBS ...])
#       A Qt Quick Test runner over the tst_*.qml files of <dir>. Offscreen,
#       software renderer, Basic style; any QML warning fails the test.
#   zarn_add_qml_gtest(<name> LABEL <label> SOURCES ... [LIBS ...])
#       A GoogleTest program with a QApplication (offscreen, software, Basic)
#       that can load the real QML; a QML warning fails the running test unless
#       a zarn::test::AllowQtWarnings scope expects it. ctest runs the program
#       once, all its tests in one process.
#   zarn_add_qml_gtest_folders(<dir> <prefix> [LIBS ...])
#       One zarn_add_qml_gtest per sub-folder of <dir>, labelled by its name.
#   zarn_add_screenshot_test(NAME <name> LABEL <label> COMMAND <program> [args...])
#       Runs the command under `xvfb-run -a` with Mesa's software OpenGL (so
#       Qt5Compat effects draw); the command writes its PNG into
#       ${ZARN_SCREENSHOT_DIR} (build/screenshots/).
#   zarn_add_gallery_test(PAGE <page> LABEL <label> [PNG <file name>])
#       Screenshot test of the gallery page tests/gallery/pages/<page>.qml:
#       writes build/screenshots/<file name> (default zarn_ui_<page>.png) and
#       checks the page's pixel probes.

set(ZARN_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
file(MAKE_DIRECTORY ${ZARN_SCREENSHOT_DIR})
# Every GUI test builds a whole window and tears it down again. With glibc's
# defaults the large blocks of each (frame images, QML heaps) come from fresh
# pages each time, and a page fault is dear on a virtual machine; served from
# the heap they are reused, and the GUI tests took a seventh less processor
# time. Only the allocator's speed changes.
set(ZARN_GUI_TEST_MALLOC
  GLIBC_TUNABLES=glibc.malloc.mmap_threshold=268435456:glibc.malloc.trim_threshold=268435456:glibc.malloc.top_pad=67108864)
set(ZARN_QUICK_TEST_ENVIRONMENT
  QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic ${ZARN_GUI_TEST_MALLOC})
set(ZARN_TEST_QUICK_DIR ${PROJECT_SOURCE_DIR}/tests/support/quick)

function(zarn_link_qml_modules target)
  target_link_libraries(${target} PRIVATE zarn_qml_modules)
endfunction()

function(zarn_add_quick_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL;QML_DIR" "LIBS" ${ARGN})
  get_filename_component(qml_dir ${ARG_QML_DIR} ABSOLUTE)
  # The runner names its documents' folder relative to the checkout, so that
  # its object is the same in every checkout and ccache reuses it; ctest
  # gives the full folder with -input.
  cmake_path(RELATIVE_PATH qml_dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE qml_dir_in_checkout)
  set(runner ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_runner.cpp)
  file(CONFIGURE OUTPUT ${runner} @ONLY CONTENT [[
// Written by zarn_add_quick_test: which runner this is and where its
// documents are, from the checkout's root (elsewhere: -input <folder>).
#include "tests/support/quick/quick_test_runner.h"

const char* const zarn::test::kQuickTestName = R"zarn(@ARG_NAME@)zarn";
const char* const zarn::test::kQuickTestDir = R"zarn(@qml_dir_in_checkout@)zarn";
]])
  add_executable(${ARG_NAME} ${runner})
  zarn_strict(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE zarn_quick_test_main ${ARG_LIBS})
  zarn_link_qml_modules(${ARG_NAME})
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} -input ${qml_dir})
  # Inside a test function Qt Test reports a warning as a QWARN line; outside
  # one the runner's own handler turns it into a non-zero exit code.
  # The time-out only ends a hung runner: the longest runner took over two
  # minutes on two busy processors, so a tighter one fails a sound run.
  set_tests_properties(${ARG_NAME} PROPERTIES
    LABELS "${ARG_LABEL}" TIMEOUT 600
    ENVIRONMENT "${ZARN_QUICK_TEST_ENVIRONMENT}"
    FAIL_REGULAR_EXPRESSION "QWARN  :")
  zarn_test_cost(${ARG_NAME})
endfunction()

function(zarn_add_qml_gtest name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ZARN_TEST_QUICK_DIR}/qml_gtest_main.cpp)
  zarn_strict(${name})
  zarn_compile_as_test_code(${name} QT)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zarn_test_quick GTest::gtest GTest::gmock Threads::Threads)
  zarn_link_qml_modules(${name})
  # Starting Qt and the QML modules costs more than most GUI tests take: a
  # process per test spent nine tenths of the time starting.
  zarn_register_gtest(${name} LABEL "${ARG_LABEL}" ENVIRONMENT ${ZARN_QUICK_TEST_ENVIRONMENT})
endfunction()

function(zarn_add_qml_gtest_folders dir prefix)
  zarn_add_test_folders(${dir} ${prefix} ADDER zarn_add_qml_gtest ${ARGN})
endfunction()

find_program(ZARN_XVFB_RUN xvfb-run)
function(zarn_add_screenshot_test)
  cmake_parse_arguments(ARG "" "NAME;LABEL" "COMMAND" ${ARGN})
  if(NOT ZARN_XVFB_RUN)
    message(WARNING "xvfb-run missing: screenshot test ${ARG_NAME} not registered")
    return()
  endif()
  add_test(NAME ${ARG_NAME}
    COMMAND ${ZARN_XVFB_RUN} -a -s "-screen 0 1920x1200x24 -nolisten tcp" ${ARG_COMMAND})
  # One X server at a time: xvfb-run -a picks its display number racily.
  set_tests_properties(${ARG_NAME} PROPERTIES
    LABELS "${ARG_LABEL}" TIMEOUT 180 RESOURCE_LOCK xvfb
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LIBGL_ALWAYS_SOFTWARE=1;QT_QUICK_CONTROLS_STYLE=Basic;${ZARN_GUI_TEST_MALLOC}"
    ENVIRONMENT_MODIFICATION "QT_QUICK_BACKEND=unset:;WAYLAND_DISPLAY=unset:")
endfunction()

function(zarn_add_gallery_test)
  cmake_parse_arguments(ARG "" "PAGE;LABEL;PNG" "" ${ARGN})
  if(NOT ARG_PNG)
    set(ARG_PNG zarn_ui_${ARG_PAGE}.png)
  endif()
  string(MAKE_C_IDENTIFIER "gallery_${ARG_PAGE}" test_name)
  zarn_add_screenshot_test(NAME ${test_name} LABEL ${ARG_LABEL}
    COMMAND $<TARGET_FILE:zarn_ui_gallery> --page ${ARG_PAGE} --screenshot ${ZARN_SCREENSHOT_DIR}/${ARG_PNG})
endfunction()
