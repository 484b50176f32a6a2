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

    // The widest instance name the field shows, with room for the arrow.
    property real instanceTextWidth: 0

    function measureInstances() {
        let widest = 0
        for (let row = 0; row < instanceNames.count; ++row) {
            const entry = instanceNames.objectAt(row)
            if (entry)
                widest = Math.max(widest, instanceMetrics.advanceWidth(entry.displayname))
        }
        instanceTextWidth = widest
    }

    readonly property real fittedWidth: Math.max(Math.round(panel.comboBoxWidth * 2.5), column.implicitWidth + 50)
    readonly property real fittedHeight: column.implicitHeight + 50

    // EditTool fixes the size at completion; the content grows later (the
    // models, the range and the fonts arrive after), so the fixed size
    // follows the content.
    function fitToContent() {
        const w = Math.ceil(fittedWidth)
        const h = Math.ceil(fittedHeight)
        if (w <= 0 || h <= 0 || (w === width && h === height && minimumWidth === w && minimumHeight === h))
            return
        minimumWidth = 0
        minimumHeight = 0
        maximumWidth = 16777215
        maximumHeight = 16777215
        width = w
        height = h
        minimumWidth = w
        maximumWidth = w
        minimumHeight = h
        maximumHeight = h
    }
    onFittedWidthChanged: fitToContent()
    onFittedHeightChanged: fitToContent()

    width: fittedWidth
    height: fittedHeight
    title: (isEdit ? qsTr("Edit ") : qsTr("Create ")) + (ranged ? qsTr("Ambient Sound") : qsTr("Sound Effect Cue"))
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    onWindowClosing: cueToolClosing()

    FontMetrics {
        id: instanceMetrics
        font: instanceCombo.font
        onFontChanged: tool.measureInstances()
    }
    Instantiator {
        id: instanceNames
        model: instanceCombo.model
        delegate: QtObject {
            required property string displayname
        }
        onObjectAdded: tool.measureInstances()
        onObjectRemoved: tool.measureInstances()
    }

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
            Layout.preferredWidth: Math.min(tool.instanceTextWidth + instanceMetrics.height * 4,
                                            Screen.desktopAvailableWidth * 0.6)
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
