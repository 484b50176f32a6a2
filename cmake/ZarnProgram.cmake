# The program kestrun2: its three static QML modules, the image resources, the
# program library and the programs, with the test kit every GUI test uses.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets Qml Quick QuickControls2 QuickTest Svg Test)

# Every QML module lands in build/qml/<URI path> so the QML tooling finds the
# modules that import one another.
set(QT_QML_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml)
# Qt's QML tooling needs moc on every target from here on.
set(CMAKE_AUTOMOC ON)

include(ZarnQtTests)

add_subdirectory(images)
add_subdirectory(qml)
add_subdirectory(kestrun2)
add_subdirectory(musical_ui)
add_subdirectory(tests/support/quick)
add_subdirectory(tests/gallery)

# The modules' generated sources (one per QML document) compile in batches.
# qmlcachegen's C++ translation of bindings costs seconds per document to
# compile and, in Qt 6.4, differs from run to run, so no compiler cache can
# reuse it; bytecode runs the same bindings through the QML engine.
option(ZARN_QML_NATIVE_CODE "Translate the QML modules' bindings to C++ (else bytecode only)" OFF)
foreach(module zarn_ui musical_ui kestrun2_ui)
  zarn_batch_sources(${module})
  if(NOT ZARN_QML_NATIVE_CODE)
    set_property(TARGET ${module} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
endforeach()
