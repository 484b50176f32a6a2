import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The show download window: status line, one bar over the whole download
// with a received/total label, Cancel, and the error dialog. Its controller
// drives it through the signals below.
Window {
    id: window

    property string downloadStatus: "Starting up..."

    signal statusChanged(string status)
    signal totalProgressChanged(real bytesReceived, real total)
    signal progressChanged(real bytesReceived, real total)
    signal downloadError(string msg)
    signal cancel()
    signal downloadErrorAcknowledged()

    // "5/10 MB" above one MiB of total, else "0/1 kB": whole units, the total at least 1.
    function progressLabel(bytesReceived, total) {
        const mebibyte = 1024 * 1024
        if (total > mebibyte) {
            return Math.floor(bytesReceived / mebibyte) + "/" + Math.max(Math.floor(total / mebibyte), 1) + " MB"
        }
        return Math.floor(bytesReceived / 1024) + "/" + Math.max(Math.floor(total / 1024), 1) + " kB"
    }

    title: "Downloading Show"
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint
    width: 480
    height: content.height + 30
    color: theme.default_bg_color
    visible: true

    onStatusChanged: (status) => window.downloadStatus = status
    onTotalProgressChanged: (bytesReceived, total) => {
        bar.value = total > 0 ? bytesReceived / total : 0
        progressText.text = progressLabel(bytesReceived, total)
    }
    onDownloadError: (msg) => {
        errorDialog.acknowledged = false
        errorDialog.text = msg
        errorDialog.visible = true
    }
    // The title bar has no close button; a close that comes anyway is refused.
    onClosing: (close) => close.accepted = false

    ZarnTheme { id: theme }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 15
        spacing: 15

        Rectangle {
            objectName: "statusPanel"
            width: parent.width
            height: inner.height + 30
            color: Qt.lighter(theme.default_bg_color, 1.6)

            Column {
                id: inner
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 15
                spacing: 10

                // The window keeps its width: a long status wraps onto more
                // lines and the window grows taller, so it is read whole.
                RowLayout {
                    width: parent.width
                    Text {
                        Layout.alignment: Qt.AlignTop
                        text: "Status: "
                        color: theme.default_text_header_color
                        font: theme.default_font
                    }
                    Text {
                        objectName: "statusText"
                        Layout.fillWidth: true
                        text: window.downloadStatus
                        color: theme.default_text_header_color
                        font: theme.default_font
                        wrapMode: Text.Wrap
                    }
                }

                Row {
                    id: progressRow
                    spacing: 10
                    // 300 wide; narrower only when large fonts need the room
                    // for the whole label.
                    FlatProgressBar {
                        id: bar
                        objectName: "progressBar"
                        width: Math.min(300, inner.width - progressRow.spacing - progressText.implicitWidth)
                        anchors.verticalCenter: parent.verticalCenter
                        from: 0
                        to: 1
                        value: 0
                    }
                    Text {
                        id: progressText
                        objectName: "progressLabel"
                        text: ""
                        color: theme.default_text_color
                        font: theme.default_font
                    }
                }
            }
        }

        FlatButton {
            objectName: "cancelButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Cancel"
            onClicked: window.cancel()
        }
    }

    FlatDialogWindow {
        id: errorDialog
        objectName: "errorDialog"
        // Accepted with OK, Return, Enter or Escape, or closed by the window
        // system: either way once.
        property bool acknowledged: false
        function acknowledge() {
            if (acknowledged) return
            acknowledged = true
            window.downloadErrorAcknowledged()
        }
        title: "Error"
        type: "ERROR"
        visible: false
        onAccepted: acknowledge()
        onClosing: acknowledge()
    }
}
