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
