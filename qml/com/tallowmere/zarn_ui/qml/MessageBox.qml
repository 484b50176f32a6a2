import QtQuick

// A bare 500 x 500 text for longer notices in a window of their own. The text
// breaks only at its own line breaks; what does not fit is not shown.
Item {
    id: messageBox

    property alias text: label.text

    signal close()

    width: 500
    height: 500
    clip: true

    Column {
        anchors.fill: parent

        Text {
            id: label
            objectName: "messageText"
            text: ""
            verticalAlignment: Text.AlignTop
            wrapMode: Text.NoWrap
        }
    }
}
