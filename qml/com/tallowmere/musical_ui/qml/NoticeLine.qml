import QtQuick
import QtQuick.Layouts

// A red line under the banner that says what does not work and what to do.
// It wraps, so it reads whole at any window width and font size; it shows
// only while it has something to say.
Rectangle {
    id: notice

    property alias text: noticeText.text
    // The line's text item is found by this name.
    property alias textObjectName: noticeText.objectName

    visible: text !== ""
    Layout.fillWidth: true
    Layout.preferredHeight: noticeText.implicitHeight + 8
    color: "#8b1a1a"
    radius: 3

    Text {
        id: noticeText
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: Text.AlignVCenter
        color: "white"
        font.bold: true
        wrapMode: Text.WordWrap
    }
}
