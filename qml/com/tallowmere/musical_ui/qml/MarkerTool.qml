import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Creates or changes a marker: a text at one bar and beat. The text is sent
// exactly as typed, empty or not.
EditTool {
    id: tool

    property alias strValue: textInput.text
    property alias barAndBeatPanel: panel
    property alias mainColumn: column

    signal createMarkerRequest(string bar, int beat, string text)
    signal changeMarkerRequest(string bar, int beat, string text)
    signal markerToolClosing()

    function accept() {
        if (isEdit)
            changeMarkerRequest(panel.inBar, panel.inBeat, textInput.text)
        else
            createMarkerRequest(panel.inBar, panel.inBeat, textInput.text)
        close()
    }

    width: Math.round(panel.comboBoxWidth * 2.5)
    height: column.implicitHeight + 50
    title: isEdit ? qsTr("Edit Marker") : qsTr("Create Marker")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    onWindowClosing: markerToolClosing()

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
            hasDuration: false
            onPressEnter: tool.accept()
            onInBarInputChanged: tool.inBarChanged()
            onInBeatInputChanged: tool.inBeatChanged()
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Marker")
            font: tool.theme.default_font
            color: tool.theme.default_text_color
        }
        RecessedTextInput {
            id: textInput
            objectName: "markerTextInput"
            Layout.fillWidth: true
            horizontalAlignment: TextInput.AlignLeft
            field.focus: true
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
