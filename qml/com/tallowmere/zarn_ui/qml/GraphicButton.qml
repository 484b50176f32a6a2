import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// The icon-and-caption button of the edit tool bar. The inner button takes
// focus from Tab only; a click, Return or Space emits `clicked()`. It holds no
// theme of its own: it reads the `theme` of the document that places it.
Item {
    id: root

    property alias text: button.text
    property alias imageSource: icon.source
    property alias imageWidth: icon.width
    property alias imageHeight: icon.height
    property alias imageSourceSize: icon.sourceSize
    property bool showImage: true
    property bool hasImageSource: imageSource !== null && imageSource.toString() !== ""
    property int offsetSize: 2
    property alias toolTip: tip

    signal clicked()

    readonly property bool iconShown: showImage && hasImageSource

    implicitWidth: 64
    implicitHeight: iconShown ? 42 : 18
    width: implicitWidth
    height: implicitHeight

    Button {
        id: button

        width: root.width
        height: root.height
        x: pressed ? root.offsetSize : 0
        y: pressed ? root.offsetSize : 0
        padding: 0
        focusPolicy: Qt.TabFocus
        hoverEnabled: true

        onClicked: root.clicked()
        Keys.onReturnPressed: root.clicked()

        contentItem: Column {
            spacing: 0

            Image {
                id: icon
                anchors.horizontalCenter: parent.horizontalCenter
                width: 18
                height: root.iconShown ? 18 : 0
                visible: root.iconShown
                fillMode: Image.PreserveAspectFit
                smooth: true
                clip: true
                opacity: root.enabled ? 1.0 : 0.3
            }
            Text {
                width: parent.width
                height: root.iconShown ? parent.height - icon.height : implicitHeight
                text: button.text
                font.pixelSize: 9
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: !root.enabled ? "#666666" : (button.hovered ? "white" : "silver")
            }
        }

        background: Rectangle {
            color: !root.enabled ? Qt.lighter(theme.default_bg_color, 1.35)
                 : (button.pressed || button.hovered) ? Qt.lighter(theme.default_bg_color, 1.3)
                 : theme.default_bg_color

            BasicBevel { bevel_width: 1 }
            FocusHighlight {
                anchors.fill: parent
                visible: button.activeFocus
            }
        }

        ZarnToolTip {
            id: tip
            delay: 500
            visible: button.hovered && text !== ""
        }
    }

    DropShadow {
        anchors.fill: button
        source: button
        z: -1
        horizontalOffset: button.pressed ? 0 : root.offsetSize
        verticalOffset: button.pressed ? 0 : root.offsetSize
        radius: 8.0
        spread: 0.0
        samples: 16
        color: "#66000000"
        transparentBorder: true
    }
}
