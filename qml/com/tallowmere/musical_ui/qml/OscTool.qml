import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Creates or changes an OSC cue: a command text sent to one of the change
// log's network destinations at a bar and beat plus a microshift. The text
// goes as typed and the shift unrounded. The owner checks the text as it is
// typed (`commandProblem`): a text no receiver would take is refused before
// OK, with the reason under the field; a text with arguments is taken, and
// what it goes out as shows there (`commandSends`). A cue whose destination
// is missing from the list opens with none chosen and the reason under the
// chooser (`networkProblem`); OK without a choice keeps the cue's own id.
EditTool {
    id: tool

    property alias strValue: commandInput.text
    property alias networkModel: networkInput.model
    property alias networkCurrentIndex: networkInput.currentIndex
    property alias inShift: panel.inShift
    property int inShiftMin: 0
    property alias inShiftMax: panel.inMaxMicroshift
    property alias inShiftEnabled: panel.inShiftEnabled
    property alias barAndBeatPanel: panel
    property alias mainColumn: column
    // Why the typed command cannot be sent; empty when it can.
    property string commandProblem: ""
    readonly property bool usable: commandProblem === ""
    // What the typed command goes out as when it has arguments (the address
    // ends at the first blank); empty without arguments or when refused.
    property string commandSends: ""
    // Why the cue's stored destination is not among the rows; empty when it
    // is, or when the cue has none. Set before the window shows.
    property string networkProblem: ""

    signal createRequest(string bar, int beat, string text, string networkId, real inShift)
    signal changeRequest(string bar, int beat, string text, string networkId, real inShift)
    signal toolClosing()

    // The id of the chosen destination; empty when none is chosen.
    function chosenNetworkId() {
        if (networkInput.currentIndex < 0 || networkInput.currentValue === undefined)
            return ""
        return String(networkInput.currentValue)
    }

    // The note on a missing destination comes after completion, which fixed
    // the window's size: the height takes it in before the window shows. The
    // column's own height is not yet laid out again at that moment, so the
    // note's share is added to the height the window was made with.
    property int heightWithoutNote: 0
    function fitHeight() {
        if (heightWithoutNote <= 0)
            return
        const fitted = heightWithoutNote
                + (networkProblemNote.visible ? networkProblemNote.Layout.preferredHeight + column.spacing : 0)
        if (fitted > maximumHeight)
            maximumHeight = fitted
        minimumHeight = fitted
        maximumHeight = fitted
        height = fitted
    }
    Component.onCompleted: heightWithoutNote = height

    // The widest "label" of the destination list, in the chooser's font.
    function widestNetworkLabel() {
        const model = networkInput.model
        let widest = 0
        if (!model || typeof model.rowCount !== "function" || typeof model.dataStr !== "function")
            return widest
        for (let row = 0; row < model.rowCount(); ++row)
            widest = Math.max(widest, labelMetrics.advanceWidth(String(model.dataStr(row, "label"))))
        return widest
    }

    function accept() {
        // Return reaches here from every field: a refused text stays in the
        // open window, as the greyed OK shows.
        if (!usable)
            return
        if (isEdit)
            changeRequest(panel.inBar, panel.inBeat, commandInput.text, chosenNetworkId(), panel.inShift)
        else
            createRequest(panel.inBar, panel.inBeat, commandInput.text, chosenNetworkId(), panel.inShift)
        close()
    }

    width: Math.round(panel.comboBoxWidth * 4.5)
    height: column.implicitHeight + 50
    title: isEdit ? qsTr("Edit OSC Command") : qsTr("Create OSC Command")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    onWindowClosing: toolClosing()

    FontMetrics {
        id: labelMetrics
        font: tool.theme.default_font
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
            hasDuration: false
            hasMicroshift: true
            inMinMicroshift: tool.inShiftMin
            onPressEnter: tool.accept()
            onInBarInputChanged: tool.inBarChanged()
            onInBeatInputChanged: tool.inBeatChanged()
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Network")
            font: tool.theme.default_font
            color: tool.theme.default_text_color
        }
        CustomComboBox {
            id: networkInput
            objectName: "networkInput"
            Layout.alignment: Qt.AlignHCenter
            // Wider than 200 only for a label that would not read whole, so
            // that rows told apart by their address are not cut to one text.
            Layout.preferredWidth: Math.min(tool.width - 50, Math.max(200, tool.widestNetworkLabel() + 45))
            minimumPopupWidth: Layout.preferredWidth
            // The name, with the address where two rows share it.
            textRole: "label"
            valueRole: "networkId"
            onEnterPressed: tool.accept()
        }
        Item {
            id: networkProblemNote
            objectName: "networkProblemNote"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.ceil(networkProblemText.implicitHeight)
            visible: tool.networkProblem !== ""
            onVisibleChanged: tool.fitHeight()

            Text {
                id: networkProblemText
                objectName: "networkProblemText"
                // Wrapped at the column's width, known before the layout
                // runs, so the height is right before the window shows.
                width: tool.width - 50
                horizontalAlignment: Text.AlignHCenter
                text: tool.networkProblem
                textFormat: Text.PlainText
                // A chosen destination answers the note; its lines stay, so
                // nothing in the fixed window moves.
                opacity: networkInput.currentIndex < 0 ? 1 : 0
                wrapMode: Text.Wrap
                font: tool.theme.small_font
                color: tool.theme.caesuraColor
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("OSC Command")
            font: tool.theme.default_font
            color: tool.theme.default_text_color
        }
        RecessedTextInput {
            id: commandInput
            objectName: "commandInput"
            Layout.fillWidth: true
            horizontalAlignment: TextInput.AlignLeft
            field.focus: true
        }
        // Under the field: why the text is refused, or else what it goes
        // out as. The window's size is fixed once it is made: two lines are
        // kept free whether or not one shows, and a longer text is cut
        // rather than pushing the buttons out of the window.
        Item {
            objectName: "commandNotes"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.ceil(noteMetrics.height * 2)

            FontMetrics {
                id: noteMetrics
                font: tool.theme.small_font
            }
            Text {
                objectName: "commandProblemText"
                anchors.fill: parent
                // Quotes the operator's text: shown as typed, never as markup.
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignTop
                text: tool.commandProblem
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: tool.theme.small_font
                color: tool.theme.caesuraColor
            }
            Text {
                objectName: "commandSendsText"
                anchors.fill: parent
                // Quotes the operator's text: shown as typed, never as markup.
                textFormat: Text.PlainText
                visible: tool.usable && text !== ""
                verticalAlignment: Text.AlignTop
                text: tool.commandSends
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: tool.theme.small_font
                color: tool.theme.default_text_color
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Example Commands")
                font: tool.theme.default_font
                color: tool.theme.default_text_color
            }
            TextEdit {
                objectName: "exampleCommands"
                Layout.fillWidth: true
                horizontalAlignment: TextEdit.AlignHCenter
                readOnly: true
                activeFocusOnPress: false
                wrapMode: TextEdit.WrapAnywhere
                font.family: "Courier New"
                font.pixelSize: tool.theme.default_font.pixelSize - 2
                color: tool.theme.default_text_color
                text: "/zarn/volume (-#db)\n/zarn/fadeout (#time)\n/zarn/fadeto (-#db) (#time)\n"
            }
        }
        StandardEditButtons {
            objectName: "editButtons"
            Layout.alignment: Qt.AlignHCenter
            okButton.enabled: tool.usable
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
