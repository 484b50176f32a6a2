import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Creates or changes a sound-effect cue: one of the show's effect instances
// played from a bar and beat, or, as an ambient region, looped from one bar
// and beat to another. Without an instance OK stays off and the window says
// where instances are made.
EditTool {
    id: tool

    property bool ranged: false
    property alias instanceModel: instanceCombo.model
    property alias instanceIndex: instanceCombo.currentIndex
    readonly property alias instanceId: instanceCombo.currentValue
    property alias barAndBeatPanel: panel
    property string problem: ""

    signal createCueRequest(string inBar, int inBeat, string outBar, int outBeat, string instanceId)
    signal changeCueRequest(string inBar, int inBeat, string outBar, int outBeat, string instanceId)
    signal cueToolClosing()

    function accept() {
        if (!buttons.okButton.enabled)
            return
        const id = instanceId === undefined || instanceId === null ? "" : String(instanceId)
        if (isEdit)
            changeCueRequest(panel.inBar, panel.inBeat, panel.outBar, panel.outBeat, id)
        else
            createCueRequest(panel.inBar, panel.inBeat, panel.outBar, panel.outBeat, id)
        close()
    }

    width: Math.max(Math.round(panel.comboBoxWidth * 2.5), column.implicitWidth + 50)
    height: column.implicitHeight + 50
    title: (isEdit ? qsTr("Edit ") : qsTr("Create ")) + (ranged ? qsTr("Ambient Sound") : qsTr("Sound Effect Cue"))
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    onWindowClosing: cueToolClosing()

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
            hasDuration: tool.ranged
            onPressEnter: tool.accept()
            onInBarInputChanged: tool.inBarChanged()
            onInBeatInputChanged: tool.inBeatChanged()
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Instance")
            font: tool.theme.default_font
            color: tool.theme.default_text_color
        }
        CustomComboBox {
            id: instanceCombo
            objectName: "instanceInput"
            Layout.fillWidth: true
            textRole: "displayname"
            valueRole: "sfxid"
        }
        Text {
            objectName: "problemText"
            Layout.fillWidth: true
            Layout.preferredWidth: panel.comboBoxWidth * 2
            visible: tool.problem !== ""
            text: tool.problem
            wrapMode: Text.WordWrap
            font: tool.theme.default_font
            color: tool.theme.default_text_color
        }
        StandardEditButtons {
            id: buttons
            objectName: "editButtons"
            okButton.enabled: instanceCombo.count > 0 && instanceCombo.currentIndex >= 0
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
