import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The change-log manager: the show folder's change logs beside the service's,
// and "Load Selected" for the one selected row of either list.
Window {
    id: window

    property alias localModel: localList.model
    property alias serverModel: serverList.model
    // The Local Logs row of the change log in use; -1 for none.
    property alias loadedLocalIndex: localList.loadedIndex
    // Why the Server Logs list is empty, shown in its place; "" for no reason.
    property alias serverNotice: serverList.notice
    // The show folder's change logs that cannot be read and so are not
    // listed, with the reason of each; "" when every one is listed.
    property alias localSkipped: localSkippedNote.text

    signal loadSelectedLocal(int index)
    signal loadSelectedServer(int index)

    // No row of either list is chosen, as when the window opens.
    function clearSelection() {
        localList.index = -1
        serverList.index = -1
    }

    title: "Event Log Manager"
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    width: 650
    height: 400
    minimumWidth: 500
    minimumHeight: 300
    color: theme.default_bg_color
    visible: false

    ZarnTheme { id: theme }
    // Escape closes, as Cancel or Close does in every dialog.
    Shortcut {
        sequence: "Esc"
        onActivated: window.close()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 15
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ChangelogList {
                id: localList
                objectName: "localList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                title: "Local Logs"
                isLocal: true
                onListHasFocus: serverList.index = -1
            }
            ChangelogList {
                id: serverList
                objectName: "serverList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                title: "Server Logs"
                isLocal: false
                onListHasFocus: localList.index = -1
            }
        }

        Text {
            id: localSkippedNote
            objectName: "localSkippedNote"
            Layout.fillWidth: true
            visible: text !== ""
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: "#ff6b6b"
        }

        FlatButton {
            objectName: "loadSelectedButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Load Selected"
            font.pixelSize: 14
            enabled: localList.index > -1 || serverList.index > -1
            onClicked: {
                if (localList.isSelected()) window.loadSelectedLocal(localList.index)
                else if (serverList.isSelected()) window.loadSelectedServer(serverList.index)
            }
        }
    }
}
