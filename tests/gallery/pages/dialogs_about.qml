import QtQuick
import com.tallowmere.zarn_ui

// The About popup open over a main window of 1366 x 768.
Window {
    id: mainWindow
    width: 1366
    height: 768
    color: "#202020"

    property int settleMs: 800
    property var probes: [
        { name: "overlay darkens the window", x: 100, y: 100, color: "#0f0f0f", tolerance: 2 },
        { name: "popup background", x: 700, y: 260, color: "#202020", tolerance: 1 },
        { name: "popup outer line", x: 683, y: 241, color: "#303030", tolerance: 4 },
        { name: "Close button", x: 624, y: 470, color: "#525252", tolerance: 2 }
    ]

    AboutWindow {
        id: about
        rootWindow: mainWindow
        version: "2.20.0"
        logoSource: "qrc:/images/kestrun_logo_light_long"
    }
    Component.onCompleted: about.open()
}
