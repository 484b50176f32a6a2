import QtQuick
import com.tallowmere.zarn_ui

// A small rounded toggle with a one-pixel outline and a short label (the
// mixer's M and S). It shows the state its owner puts in `checked` and only
// reports clicks: the owner changes the state. Hovering lightens it; it has
// no pressed look.
Rectangle {
    id: control

    property string text: "M"
    property bool makeSquare: true
    property int textPadding: 2
    property bool checked: false
    property string toolTipText: ""

    property color uncheckedColor: "#333333"
    property color controlColor: "#26a5de"
    property color activeColor: enabled && checked ? controlColor : uncheckedColor
    property color uncheckedFillColor: theme.default_bg_color
    property color checkedFillColor: Qt.darker(controlColor, 4)
    property color activeFillColor: !enabled ? "#333333" : checked ? checkedFillColor : uncheckedFillColor
    property color checkedFontColor: activeColor
    property color uncheckedFontColor: "gray"
    property color activeFontColor: !enabled ? "dimgray" : checked ? checkedFontColor : uncheckedFontColor

    // Follows the pointer; written by the button's own mouse area.
    property bool hovered: false

    readonly property bool showsHover: enabled && hovered

    signal clicked()

    // Its own theme, so the button also works where no view names one.
    readonly property ZarnTheme zarnTheme: ZarnTheme { id: theme }

    implicitWidth: makeSquare ? Math.max(textControl.implicitWidth, textControl.implicitHeight) + 2 * textPadding
                              : textControl.implicitWidth + 2 * textPadding
    implicitHeight: makeSquare ? implicitWidth : textControl.implicitHeight + 2 * textPadding
    radius: 4
    antialiasing: true
    border.width: 1
    border.color: showsHover ? Qt.lighter(activeColor, 1.5) : activeColor
    color: showsHover ? Qt.lighter(activeFillColor, 1.25) : activeFillColor

    // A disabled mouse area hears no leave, so the hover ends here.
    onEnabledChanged: if (!enabled) hovered = false

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        // A disabled item still hears the pointer pass; a disabled button
        // takes no hover.
        hoverEnabled: control.enabled
        acceptedButtons: Qt.LeftButton
        onEntered: control.hovered = true
        onExited: control.hovered = false
        onClicked: control.clicked()
    }

    Text {
        id: textControl
        objectName: "textControl"
        anchors.fill: parent
        text: control.text
        font: theme.default_font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        color: control.showsHover ? Qt.lighter(control.activeFontColor, 1.5) : control.activeFontColor
    }

    ZarnToolTip {
        id: toolTipControl
        objectName: "toolTipControl"
        text: control.toolTipText
        delay: 500
        visible: control.hovered && control.toolTipText !== ""
    }
}
