import QtQuick
import Qt5Compat.GraphicalEffects

// The black, shadowed bar that holds a row of bubble buttons: 1-pixel black
// separators between them and a black frame around them.
Item {
    id: bar

    default property alias contents: row.children
    property int pad: 0
    property int borderSize: 1
    property int shadowOffsetSize: 2

    implicitWidth: row.implicitWidth + pad
    implicitHeight: row.implicitHeight + pad
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        id: frame
        x: bar.pad / 2
        y: bar.pad / 2
        width: row.implicitWidth + 2 * bar.borderSize
        height: row.implicitHeight + 2 * bar.borderSize
        color: "black"
        border.color: "black"
        border.width: bar.borderSize

        Row {
            id: row
            x: bar.borderSize
            y: bar.borderSize
            spacing: 1
        }
    }

    DropShadow {
        anchors.fill: frame
        source: frame
        z: -5
        horizontalOffset: bar.shadowOffsetSize
        verticalOffset: bar.shadowOffsetSize
        radius: 8.0
        spread: 0.0
        samples: 32
        color: "#44000000"
        transparentBorder: true
    }
}
