import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// A horizontal slider with a zero mark that moves snap to, arrow steps of its
// own, a right-click popup for typing an exact value and an Alt+right-click
// reset. It reports the user's changes only through moved().
Slider {
    id: control

    property real zeroMark: 0.5
    property int zeroMarkWidth: 2
    property bool showZeroMark: true
    property string barFillColor: "#26a5de"
    property real snapTolerance: 0.03
    property real step: 5.0
    property alias sliderStep: control.step
    readonly property alias isFocused: control.activeFocus
    property var customDisplayFunction: function (value) { return Number(value).toFixed(3) }
    property var customInvertFunction: function (text) { return parseFloat(text) }
    readonly property alias valuePopup: popup

    // Value before the arrow step being reported, or NaN for other moves.
    property real valueBeforeArrowStep: NaN

    function nearMark(value) {
        return showZeroMark && Math.abs(value - zeroMark) / (to - from) < snapTolerance
    }

    // An arrow step smaller than the snap distance would be pulled straight
    // back onto the mark, so a step snaps only when it comes nearer the mark.
    function snapAfterMove() {
        if (!nearMark(value))
            return
        if (!isNaN(valueBeforeArrowStep)
                && Math.abs(value - zeroMark) >= Math.abs(valueBeforeArrowStep - zeroMark))
            return
        value = zeroMark
    }

    function stepBy(amount) {
        valueBeforeArrowStep = value
        value = Math.min(Math.max(value + amount, from), to)
        moved()
        valueBeforeArrowStep = NaN
    }

    function acceptPopupText(text) {
        const typed = customInvertFunction(text)
        popup.close()
        if (typeof typed !== "number" || isNaN(typed))
            return
        value = typed
        moved()
    }

    ZarnTheme { id: theme }

    value: 0.5
    from: 0
    to: 1
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    onMoved: snapAfterMove()

    Keys.onRightPressed: (event) => {
        stepBy(step)
        event.accepted = true
    }
    Keys.onLeftPressed: (event) => {
        stepBy(-step)
        event.accepted = true
    }

    background: Rectangle {
        objectName: "track"
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: 200
        implicitHeight: 4
        width: control.availableWidth
        height: implicitHeight
        radius: 2
        color: "#555555"

        Rectangle {
            objectName: "fill"
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: control.barFillColor
        }

        Rectangle {
            objectName: "zeroMark"
            z: -50
            x: (control.zeroMark - control.from) / (control.to - control.from) * (parent.width - control.handle.width)
               + control.handle.width / 2 - control.zeroMarkWidth / 2
            y: -7
            width: control.zeroMarkWidth
            height: parent.height + 15
            radius: 1
            color: "#666666"
            visible: control.showZeroMark
        }
    }

    handle: Rectangle {
        id: handleRect
        objectName: "handle"
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: 16
        implicitHeight: 12
        radius: 2
        color: control.pressed || control.hovered ? Qt.lighter("#69696a", 1.3) : "#69696a"

        FocusHighlight {
            anchors.fill: parent
            visible: control.activeFocus
        }
    }

    DropShadow {
        anchors.fill: control.handle
        source: control.handle
        z: -1
        transparentBorder: true
        horizontalOffset: 0
        verticalOffset: 0
        color: "#aa000000"
        radius: 8
        spread: 0
        samples: 20
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.modifiers & Qt.AltModifier) {
                control.value = control.showZeroMark ? control.zeroMark : 0
                control.moved()
            } else {
                popup.open()
                input.forceActiveFocus()
            }
        }
    }

    Popup {
        id: popup
        objectName: "valuePopup"
        x: 0
        y: 0
        width: 200
        height: 50
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        background: Rectangle {
            color: Qt.darker(theme.default_bg_color, 1.4)
            border.width: 0
        }

        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 10

                RecessedTextInput {
                    id: input
                    objectName: "valueInput"
                    width: 120
                    anchors.verticalCenter: parent.verticalCenter
                    text: control.customDisplayFunction(control.value)
                    field.onAccepted: control.acceptPopupText(input.text)
                }
                FlatButton {
                    objectName: "valueOkButton"
                    text: qsTr("OK")
                    onClicked: control.acceptPopupText(input.text)
                }
            }
        }
    }
}
