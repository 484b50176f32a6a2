import QtQuick
import Qt5Compat.GraphicalEffects

// The 72 x 72 icon of a dialog, tinted with its kind's colour. Without an
// icon it takes no room.
Item {
    id: root

    property alias source: image.source
    property alias tint: overlay.color

    width: 72
    height: 72
    visible: image.source.toString() !== ""

    Image {
        id: image
        objectName: "iconImage"
        anchors.fill: parent
        sourceSize.width: 72
        sourceSize.height: 72
        fillMode: Image.PreserveAspectFit
        smooth: true
        visible: false
    }
    ColorOverlay {
        id: overlay
        objectName: "iconOverlay"
        anchors.fill: image
        source: image
    }
}
