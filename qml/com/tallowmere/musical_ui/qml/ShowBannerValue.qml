import QtQuick
import QtQuick.Layouts

// A caption and its value side by side, on an optional rounded background
// that shows only while there is text. The cell is as large as its texts.
Item {
    id: control

    property int spaceAroundText: 0
    property color labelColor: "#959595"
    property color backgroundColor: "transparent"
    property color valueColor: "white"
    property int labelFontSize: 12
    property real barBackgroundOpacity: 1.0
    property alias labelText: controlLabel.text
    property alias valueText: controlValue.text

    implicitHeight: mainLayout.implicitHeight + 2 * spaceAroundText
    implicitWidth: mainLayout.implicitWidth + 4 * spaceAroundText

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 3
        opacity: control.barBackgroundOpacity
        color: control.labelText !== "" || control.valueText !== "" ? control.backgroundColor : "transparent"
    }

    RowLayout {
        id: mainLayout
        anchors.fill: parent
        anchors.leftMargin: 2 * control.spaceAroundText
        anchors.rightMargin: 2 * control.spaceAroundText
        anchors.topMargin: control.spaceAroundText
        anchors.bottomMargin: control.spaceAroundText

        Text {
            id: controlLabel
            objectName: "controlLabel"
            color: control.labelColor
            font.pixelSize: control.labelFontSize
        }
        Text {
            id: controlValue
            objectName: "controlValue"
            visible: text !== ""
            color: control.valueColor
            font.pixelSize: control.labelFontSize
        }
    }
}
