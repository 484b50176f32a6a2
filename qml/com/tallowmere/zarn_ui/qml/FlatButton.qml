import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The flat, rounded push button of the dialogs and manager windows: blue
// (isDefault), red (isCancel) or grey. Return is not bound here; views that
// want Return to press it bind it themselves.
Button {
    id: control

    property bool isDefault: false
    property bool isCancel: false
    property bool highVisMode: false
    property color normalColor: isDefault ? "#26a5de" : (isCancel ? "#de2926" : "#525252")
    property color hoverColor: Qt.lighter(normalColor, 1.25)
    property color activeColor: Qt.lighter(normalColor, 0.64)
    property color backgroundColorToUse: enabled ? normalColor : Qt.lighter("#525252", .8)
    property alias toolTip: tip
    property alias imageSource: icon.source
    property bool hasImageSource: imageSource !== null && imageSource.toString() !== ""

    ZarnTheme { id: theme }

    implicitHeight: highVisMode ? 35 : 25
    implicitWidth: implicitContentWidth + (highVisMode ? 35 : 25)
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    font: theme.default_font

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6

            Image {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                visible: control.hasImageSource
                fillMode: Image.PreserveAspectFit
            }
            Text {
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: !control.enabled ? Qt.lighter("silver") : (control.down ? "silver" : "white")
                opacity: control.enabled ? 1.0 : 0.3
            }
        }
    }

    background: Rectangle {
        radius: 3
        color: control.enabled && (control.hovered || control.focus)
               ? (control.pressed ? control.activeColor : control.hoverColor)
               : control.backgroundColorToUse

        FocusHighlight {
            anchors.fill: parent
            visible: control.activeFocus
        }
    }

    ZarnToolTip {
        id: tip
        delay: 500
        visible: control.hovered && text !== ""
    }
}
