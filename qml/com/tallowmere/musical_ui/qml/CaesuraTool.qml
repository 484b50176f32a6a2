import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Creates or moves a caesura: a bar and beat plus a microshift, the ticks
// after that beat. The shift is sent unrounded; the controller cuts it to a
// whole tick.
EditTool {
    id: tool

    property alias inShift: panel.inShift
    property int inShiftMin: 0
    property alias inShiftMax: panel.inMaxMicroshift
    property alias inShiftEnabled: panel.inShiftEnabled
    property string toolNote: ""
    // A pause in seconds that this window does not offer.
    property bool pauseEnabled: false
    property alias barAndBeatPanel: panel
    property alias mainColumn: column

    signal createCaesuraRequest(var bar, var beat, real inShift)
    signal changeCaesuraRequest(var bar, var beat, real inShift)
    signal caesuraToolClosing()

    function accept() {
        if (isEdit)
            changeCaesuraRequest(panel.inBar, panel.inBeat, panel.inShift)
        else
            createCaesuraRequest(panel.inBar, panel.inBeat, panel.inShift)
        close()
    }

    width: Math.round(panel.comboBoxWidth * 4.5)
    height: column.implicitHeight + 50
    title: isEdit ? qsTr("Edit Caesura") : qsTr("Create Caesura")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    onWindowClosing: caesuraToolClosing()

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
            hasDuration: false
            hasMicroshift: true
            inMinMicroshift: tool.inShiftMin
            onPressEnter: tool.accept()
            onInBarInputChanged: tool.inBarChanged()
            onInBeatInputChanged: tool.inBeatChanged()
        }
        StandardEditButtons {
            objectName: "editButtons"
            Layout.alignment: Qt.AlignHCenter
            onOkayClicked: tool.accept()
            onCancelClicked: tool.close()
        }
        Text {
            objectName: "toolNote"
            text: tool.toolNote
            font: tool.theme.small_font
            color: tool.theme.dim_text_color
            visible: tool.toolNote !== ""
        }
        EventIdLabel {
            objectName: "eventIdLabel"
            Layout.topMargin: tool.toolNote !== "" ? -10 : 0
            value: tool.eventId
        }
    }
}
