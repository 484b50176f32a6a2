import QtQuick
import com.tallowmere.zarn_ui

// The About popup open over a main window of 1366 x 768.
Window {
    id: mainWindow
    width: 1366
    height: 768
    color: "#202020"

    property int settleMs: 800
    property var probes: []

    AboutWindow {
        id: about
        rootWindow: mainWindow
        version: "2.20.0"
        logoSource: "qrc:/images/kestrun_logo_light_long"
    }
    Component.onCompleted: about.open()
}
