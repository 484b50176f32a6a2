import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Creates or changes a skip: the range between an in and an out bar and beat
// that the player jumps over to its end. OK sends the four texts the choosers show.
EditTool {
    id: tool

    property alias barAndBeatPanel: panel
    property alias mainColumn: column

    signal createSkipRequest(var startBar, var startBeat, var endBar, var endBeat)
    signal changeSkipRequest(var startBar, var startBeat, var endBar, var endBeat)
    signal skipToolClosing()

    function accept() {
        if (isEdit)
            changeSkipRequest(panel.inBar, panel.inBeat, panel.outBar, panel.outBeat)
        else
            createSkipRequest(panel.inBar, panel.inBeat, panel.outBar, panel.outBeat)
        close()
    }

    width: Math.round(panel.comboBoxWidth * 2.5)
    height: column.implicitHeight + 50
    title: isEdit ? qsTr("Edit Skip") : qsTr("Create Skip")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    onWindowClosing: skipToolClosing()

    ColumnLayout {
        id: column
        objectName: "mainColumn"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 25
        spacing: 15
        focus: true

        Keys.onReturnPressed: tool.accept()
        Keys.onEscapePressed: tool.close()

        BarAndBeatPanel {
            id: panel
            objectName: "barAndBeatPanel"
            Layout.fillWidth: true
            hasDuration: true
            onPressEnter: tool.accept()
            onInBarInputChanged: tool.inBarChanged()
            onInBeatInputChanged: tool.inBeatChanged()
        }
        StandardEditButtons {
            objectName: "editButtons"
            onOkayClicked: tool.accept()
            onCancelClicked: tool.close()
        }
        EventIdLabel {
            objectName: "eventIdLabel"
            value: tool.eventId
            visible: false
        }
    }
}
