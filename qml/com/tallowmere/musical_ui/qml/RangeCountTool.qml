import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The window of a range tool with a count (repeat, vamp, tempo, transpose):
// an in and an out bar and beat and one whole number that OK always sends
// within [lowest, highest]. The tool that extends it names its own request
// and closing signals and relays `requested` and `windowClosing` to them.
EditTool {
    id: tool

    property alias intValue: spin.intValue
    property alias value: spin.value
    property alias barAndBeatPanel: panel
    property alias mainColumn: column
    property alias countInput: spin

    property string createTitle: ""
    property string editTitle: ""
    property string countLabel: ""
    property string countInputName: ""
    property real countWidth: 125
    property int lowest: 0
    property int highest: 500
    property var initialValue: lowest
    // What the field shows for the lowest count; the vamp shows "∞" there,
    // and steps between "∞" and "1".
    property string lowestText: String(lowest)
    property bool endlessAtLowest: false
    // A text that is no number: "restore" shows the count held again,
    // "lowest" takes the lowest count.
    property string notANumber: "restore"
    // Whether the count is checked each time typing ends, or only at OK.
    property bool validateWhileTyping: true
    property bool showSelectAll: false
    property bool showEventId: false

    signal requested(bool edit, string startBar, int startBeat, string endBar, int endBeat, int count)

    function setButtons(minusEnabled, plusEnabled) {
        spin.decrementButton.enabled = minusEnabled
        spin.incrementButton.enabled = plusEnabled
    }

    function takeLowest() {
        intValue = lowest
        value = lowestText
        setButtons(false, true)
    }

    // A number is cut toward zero and brought into range; an empty text
    // reads as 0, as the number test has it.
    function validateInput() {
        const text = value
        if (!isNaN(text)) {
            const count = Math.trunc(Number(text))
            if (count <= lowest) {
                takeLowest()
            } else if (count >= highest) {
                intValue = highest
                value = String(highest)
                setButtons(true, false)
            } else {
                intValue = count
                setButtons(true, true)
            }
        } else if (notANumber === "lowest") {
            takeLowest()
        } else {
            value = String(intValue)
        }
    }

    function stepUp() {
        if (endlessAtLowest && value === lowestText) {
            intValue = 1
            value = "1"
        } else {
            intValue = intValue + 1
            value = String(intValue)
            if (intValue >= highest)
                spin.incrementButton.enabled = false
        }
        spin.decrementButton.enabled = true
    }

    function stepDown() {
        if (endlessAtLowest && value === "1") {
            takeLowest()
            return
        }
        intValue = intValue - 1
        value = String(intValue)
        if (intValue <= lowest)
            spin.decrementButton.enabled = false
        spin.incrementButton.enabled = true
    }

    function accept() {
        validateInput()
        requested(isEdit, panel.inBar, panel.inBeat, panel.outBar, panel.outBeat, intValue)
        close()
    }

    width: Math.round(panel.comboBoxWidth * 2.5)
    height: column.implicitHeight + 50
    title: isEdit ? editTitle : createTitle
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    ColumnLayout {
        id: column
        objectName: "mainColumn"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 25
        spacing: 15

        Keys.onReturnPressed: tool.accept()
        Keys.onEscapePressed: tool.close()

        BarAndBeatPanel {
            id: panel
            objectName: "barAndBeatPanel"
            Layout.fillWidth: true
            hasDuration: true
            showSelectAll: tool.showSelectAll
            onPressEnter: tool.accept()
            onInBarInputChanged: tool.inBarChanged()
            onInBeatInputChanged: tool.inBeatChanged()
        }
        Text {
            objectName: "countLabel"
            Layout.alignment: Qt.AlignHCenter
            text: tool.countLabel
            font.pixelSize: 14
            color: tool.theme.default_text_color
        }
        RecessedSpinBox {
            id: spin
            objectName: tool.countInputName
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: tool.countWidth
            from: tool.lowest
            to: tool.highest
            defaultValue: tool.initialValue
            inputFocus: true
            onIncrementValue: tool.stepUp()
            onDecrementValue: tool.stepDown()
            onEditingFinished: if (tool.validateWhileTyping) tool.validateInput()
        }
        StandardEditButtons {
            objectName: "editButtons"
            onOkayClicked: tool.accept()
            onCancelClicked: tool.close()
        }
        EventIdLabel {
            objectName: "eventIdLabel"
            value: tool.eventId
            visible: tool.showEventId
        }
    }
}
