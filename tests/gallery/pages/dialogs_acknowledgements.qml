import QtQuick
import com.tallowmere.zarn_ui

// The acknowledgements window with the program's own text.
AcknowledgementsWindow {
    id: window

    property int settleMs: 800
    property var probes: []

    Component.onCompleted: {
        const request = new XMLHttpRequest()
        request.open("GET", "qrc:/qt/qml/com/tallowmere/kestrun2_ui/resources/text/acknowledgements.txt", false)
        request.send()
        window.acknowledgementText = request.responseText
    }
}
