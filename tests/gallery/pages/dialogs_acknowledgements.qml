import QtQuick
import com.tallowmere.zarn_ui

// The acknowledgements window with the program's own text.
AcknowledgementsWindow {
    id: window

    property int settleMs: 800
    property var probes: [
        { name: "window background", x: 5, y: 470, color: "#202020", tolerance: 1 },
        { name: "Close button", x: 294, y: 444, color: "#26a5de", tolerance: 2 },
        { name: "scroll bar track", x: 615, y: 400, color: "#161616", tolerance: 2 }
    ]

    Component.onCompleted: {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/qt/qml/com/tallowmere/kestrun2_ui/resources/text/acknowledgements.txt", false)
        request.send()
        window.acknowledgementText = request.responseText
    }
}
