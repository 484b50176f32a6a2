import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The drop-down chooser. It holds no theme of its own: `theme` is the one of
// the document that places it. `activated(index)` reports only the user's
// choices in the open list (a click, or Return/Enter); Space in the open list
// makes the highlighted row current without it. Return or Enter with the list
// closed reports `enterPressed()`, which views use to accept their window.
Item {
    id: baseControl

    property alias model: control.model
    property alias textRole: control.textRole
    property alias valueRole: control.valueRole
    property alias currentIndex: control.currentIndex
    readonly property alias currentValue: control.currentValue
    readonly property alias count: control.count
    property alias displayText: control.displayText
    property alias delegate: control.delegate
    property alias mainLabel: label
    property alias choices: control.popup
    property alias comboControl: control
    property int minimumPopupWidth: -1
    property bool isCompleted: false
    property var font: theme.default_font
    property color default_bg_color: "#1b1b1b"
    property color default_popup_bg_color: Qt.lighter("#1b1b1b", 1.8)

    signal activated(int index)
    signal enterPressed()

    function valueAt(index) {
        return control.valueAt(index)
    }

    function indexOfValue(value) {
        return control.indexOfValue(value)
    }

    implicitWidth: control.implicitWidth
    implicitHeight: control.implicitHeight

    Component.onCompleted: isCompleted = true

    ComboBox {
        id: control

        // True while the open list's highlight was last moved by an arrow key.
        property bool arrowSelection: false
        readonly property ListView popupList: list

        // Makes the list's highlighted row current (when it is another one).
        function takeHighlightedRow() {
            if (list.currentIndex !== -1 && list.currentIndex !== control.currentIndex)
                control.currentIndex = list.currentIndex
        }

        anchors.fill: parent
        implicitWidth: implicitBackgroundWidth
        implicitHeight: 30
        font: baseControl.font
        wheelEnabled: false
        hoverEnabled: true

        // The combo box's own Space handling acts on the release; Space is
        // handled here alone.
        Keys.onReleased: (event) => {
            if (event.key === Qt.Key_Space)
                event.accepted = true
        }

        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Space:
                if (control.popup.visible) {
                    control.takeHighlightedRow()
                    control.popup.close()
                } else {
                    control.popup.open()
                }
                event.accepted = true
                break
            case Qt.Key_Return:
            case Qt.Key_Enter:
                if (control.popup.visible) {
                    control.takeHighlightedRow()
                    baseControl.activated(control.currentIndex)
                    control.popup.close()
                } else {
                    baseControl.enterPressed()
                }
                // The combo box's own handling follows.
                event.accepted = false
                break
            case Qt.Key_Up:
                if (control.popup.visible) {
                    list.currentIndex = Math.max(list.currentIndex - 1, 0)
                    control.arrowSelection = true
                }
                event.accepted = true
                break
            case Qt.Key_Down:
                if (control.popup.visible) {
                    list.currentIndex = Math.min(list.currentIndex + 1, control.delegateModel.count - 1)
                    control.arrowSelection = true
                }
                event.accepted = true
                break
            }
        }

        delegate: ItemDelegate {
            id: row

            // A row without the named member reads "Undefined" rather than
            // showing an empty row.
            readonly property string rowText: {
                let text
                // A model of several roles (a ListModel, a list model with
                // value and display roles) gives its rows no modelData.
                const data = typeof modelData === "undefined" ? undefined : modelData
                if (control.textRole === "")
                    text = data
                else if (data)
                    text = typeof data === "string" ? data : data[control.textRole]
                else if (model)
                    text = model[control.textRole]
                return text === undefined || text === null ? qsTr("Undefined") : String(text)
            }

            readonly property alias toolTip: rowTip

            width: ListView.view ? ListView.view.width : 0
            height: 40
            padding: 0
            highlighted: ListView.isCurrentItem
            background: null

            onClicked: {
                control.currentIndex = index
                baseControl.activated(index)
                control.popup.close()
            }

            contentItem: Rectangle {
                objectName: "rowBackground"
                color: row.highlighted || (rowMouse.containsMouse && !control.arrowSelection)
                       ? Qt.lighter(baseControl.default_popup_bg_color, 1.3)
                       : baseControl.default_popup_bg_color

                Text {
                    id: rowLabel
                    objectName: "rowText"
                    x: 5
                    width: parent.width - 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.rowText
                    textFormat: Text.PlainText
                    color: "white"
                    font: baseControl.font
                    elide: Text.ElideRight
                }

                ZarnToolTip {
                    id: rowTip
                    text: row.rowText
                    delay: 1000
                    timeout: 5000
                    visible: rowMouse.containsMouse && rowLabel.truncated
                }

                // Hover only; the row itself takes the click.
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                    onEntered: control.arrowSelection = false
                }
            }
        }

        background: Rectangle {
            implicitWidth: 120
            implicitHeight: 40
            color: !control.enabled ? Qt.lighter("#525252", 0.5)
                 : control.pressed ? Qt.lighter(baseControl.default_bg_color, 0.8)
                 : control.hovered ? Qt.lighter(baseControl.default_bg_color, 1.3)
                 : baseControl.default_bg_color

            BasicBevel {}
        }

        contentItem: Item {
            implicitWidth: control.width
            implicitHeight: control.height

            Text {
                id: label
                x: 8
                height: parent.height
                width: parent.width - indicatorCanvas.width - 15
                text: control.displayText
                // Entries may be names from outside (devices, MIDI ports).
                textFormat: Text.PlainText
                font: control.font
                color: !control.enabled ? "gray" : control.pressed ? "silver" : "white"
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }

        indicator: Canvas {
            id: indicatorCanvas
            x: control.width - width - control.rightPadding
            y: control.topPadding + (control.availableHeight - height) / 2
            width: 12
            height: 8
            contextType: "2d"

            readonly property color fill: !control.enabled ? "gray" : control.pressed ? "silver" : "white"
            onFillChanged: requestPaint()

            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.moveTo(0, 0)
                ctx.lineTo(width, 0)
                ctx.lineTo(width / 2, height)
                ctx.closePath()
                ctx.fillStyle = fill
                ctx.fill()
            }
        }

        Rectangle {
            objectName: "focusFrame"
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: theme.default_selected_color_intense
            opacity: 0.7
            visible: control.activeFocus
        }

        popup: Popup {
            id: popup

            // The popup lies in the window's overlay, which fills the window.
            readonly property bool inWindow: control.Window.window !== null
            readonly property real windowHeight: inWindow ? control.Window.height : list.contentHeight

            // Below the box, pushed up by as much as it would pass the
            // window's bottom.
            function placement() {
                if (!inWindow)
                    return control.height
                const bottom = control.mapToItem(null, 0, control.height).y + height
                return control.height - Math.max(0, bottom - windowHeight)
            }

            x: 0
            y: visible ? placement() : control.height
            width: Math.max(control.width, baseControl.minimumPopupWidth)
            height: Math.min(list.contentHeight + topPadding + bottomPadding, windowHeight)
            padding: 1

            background: Rectangle {
                color: baseControl.default_bg_color
                border.width: 0
            }

            contentItem: ListView {
                id: list
                objectName: "popupList"
                clip: true
                implicitHeight: contentHeight
                model: control.delegateModel
                currentIndex: control.highlightedIndex
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds

                ScrollBar.vertical: CustomScrollBar {
                    policy: ScrollBar.AlwaysOn
                }
            }
        }
    }
}
