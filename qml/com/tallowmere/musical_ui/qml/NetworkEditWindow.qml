import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// Creates or edits one OSC network destination. OK sends one request
// (createRequest, or changeRequest with the preset networkId) and closes;
// Cancel, Escape and the close button only close. Every close says
// toolClosing(). The Mode box offers UDP alone and is not read: `mode`
// goes back as it was preset. The owner checks the name, the address and
// the port text as they are typed (`nameProblem`, `ipProblem`,
// `portProblem`): a destination no cue can reach, or one a chooser could not
// tell from another, is refused before OK.
FittedWindow {
    id: control

    property bool isEdit: false
    property alias networkName: nameField.text
    property alias ipAddress: ipField.text
    property int port: 5501
    property string mode: "udp"
    property string networkId: ""
    // The row of the owner's list being edited; -1 for a new destination.
    property int editedRow: -1
    property alias portText: portField.text
    // Why the typed name is taken, or the address or port cannot be sent
    // to; empty when they can.
    property string nameProblem: ""
    property string ipProblem: ""
    property string portProblem: ""
    readonly property bool usable: nameProblem === "" && ipProblem === "" && portProblem === ""

    signal createRequest(string ip, int port, string mode, string name)
    signal changeRequest(string ip, int port, string mode, string networkName, string networkId)
    signal toolClosing()

    // The port text as a script number made a 32-bit integer: blanks
    // around it are ignored, hex and exponents count, anything else is 0,
    // fractions are cut and large values wrap.
    function portFromText(text) {
        return Number(text) | 0
    }

    function confirm() {
        // A key that reaches two handlers still sends one request; Return
        // cannot pass a refused destination either.
        if (!visible || !usable)
            return
        const port = portFromText(portField.text)
        if (isEdit)
            control.changeRequest(ipField.text, port, mode, nameField.text, networkId)
        else
            control.createRequest(ipField.text, port, mode, nameField.text)
        control.close()
    }

    // Each preset shows, also when it equals the last one.
    onPortChanged: portField.text = String(port)
    function showPort() {
        portField.text = String(port)
    }

    title: isEdit ? "Edit Network Destination" : "Create Network Destination"
    visible: false
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    fixedSize: false
    content: column
    color: theme.default_bg_color

    onVisibleChanged: if (visible) {
        showPort()
        nameField.forceActiveFocus()
    }
    onClosing: control.toolClosing()

    ZarnTheme { id: theme }

    ColumnLayout {
        id: column
        spacing: 16

        GridLayout {
            columns: 2
            rowSpacing: 16
            columnSpacing: 16

            Text { text: "Display Name"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: nameField
                objectName: "nameField"
                text: "Network"
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                Keys.onReturnPressed: control.confirm()
            }
            Item { visible: nameProblemText.visible }
            Text {
                id: nameProblemText
                objectName: "nameProblemText"
                visible: text !== ""
                text: control.nameProblem
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                wrapMode: Text.Wrap
                font: theme.small_font
                color: theme.caesuraColor
            }
            Text { text: "Destination IP Address"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: ipField
                objectName: "ipField"
                text: "127.0.0.1"
                Layout.preferredWidth: Math.round(125 * theme.font_scale)
                Keys.onReturnPressed: control.confirm()
            }
            Item { visible: ipProblemText.visible }
            Text {
                id: ipProblemText
                objectName: "ipProblemText"
                visible: text !== ""
                text: control.ipProblem
                // Wrapped under the field: the window never widens for it.
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                wrapMode: Text.Wrap
                font: theme.small_font
                color: theme.caesuraColor
            }
            Text { text: "Port"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: portField
                objectName: "portField"
                text: "5501"
                Layout.preferredWidth: Math.round(60 * theme.font_scale)
                Keys.onReturnPressed: control.confirm()
            }
            Item { visible: portProblemText.visible }
            Text {
                id: portProblemText
                objectName: "destinationPortProblemText"
                visible: text !== ""
                text: control.portProblem
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                wrapMode: Text.Wrap
                font: theme.small_font
                color: theme.caesuraColor
            }
            Text { text: "Mode"; font: theme.default_font; color: theme.default_text_color }
            CustomComboBox {
                id: modeBox
                objectName: "modeBox"
                Layout.preferredWidth: Math.round(100 * theme.font_scale)
                textRole: "text"
                valueRole: "value"
                model: [{ text: "UDP", value: "udp" }]
                onEnterPressed: control.confirm()
            }
        }

        StandardEditButtons {
            id: buttons
            objectName: "editButtons"
            Layout.fillWidth: true
            okButton.enabled: control.usable
            onOkayClicked: control.confirm()
            onCancelClicked: control.close()
        }
    }
}
