import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The output paths of the show with this machine's device for each. The
// controller fills `model` and `deviceList` and acts on the requests; the
// window and its tool change nothing themselves.
Window {
    id: window

    property alias model: list.model
    property alias currentIndex: list.currentIndex
    property alias deviceList: tool.deviceList
    property var titles: ["Name", "Output Device"]
    property int rowHeight: 30
    property var colWidths: [list.width / 2, list.width / 2]
    property real leftSpacerWidth: 10
    readonly property alias pathTool: tool

    signal deleteOutputPath()
    signal closeWindow()
    signal createPathRequest(string pathName, string pathDevice)
    signal changePathRequest(string pathName, string pathDevice)

    function newPath() {
        tool.pathName = ""
        tool.pathDeviceIndex = 0
        tool.isEdit = false
        tool.show()
    }

    function editPath() {
        if (currentIndex < 0)
            return
        tool.pathName = window.model.PathName(currentIndex)
        // A device missing on this machine leaves "(default)", never the
        // entry of the last edit.
        tool.pathDeviceIndex = 0
        tool.selectDevice(window.model.PathDeviceName(currentIndex))
        tool.isEdit = true
        tool.show()
    }

    title: qsTr("Output Paths")
    modality: Qt.ApplicationModal
    flags: Qt.WindowCloseButtonHint | Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint
    width: 600
    height: 370
    color: theme.default_bg_color
    visible: false

    ZarnTheme { id: theme }
    // Escape closes, as Cancel or Close does in every dialog.
    Shortcut {
        sequence: "Esc"
        onActivated: window.closeWindow()
    }

    OutputPathTool {
        id: tool
        transientParent: window
        onCreatePathRequest: (pathName, pathDevice) => window.createPathRequest(pathName, pathDevice)
        onChangePathRequest: (pathName, pathDevice) => window.changePathRequest(pathName, pathDevice)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 15
        spacing: 0

        // The headings follow the list's width and give the layout no width
        // of their own back.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: window.rowHeight
            implicitWidth: 0

            Row {
                anchors.fill: parent
                spacing: 1
                Item { width: window.leftSpacerWidth; height: 1 }
                Repeater {
                    model: window.titles
                    Text {
                        width: window.colWidths[index]
                        height: window.rowHeight
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        font.pixelSize: 14
                        color: theme.default_text_header_color
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Qt.lighter(theme.default_bg_color, 1.25)

            ListView {
                id: list
                objectName: "pathList"
                anchors.fill: parent
                clip: true
                currentIndex: -1
                highlightMoveDuration: 250
                highlightFollowsCurrentItem: true
                highlight: Rectangle {
                    objectName: "currentRowHighlight"
                    color: theme.default_selected_color
                }
                ScrollBar.vertical: CustomScrollBar { }

                delegate: Item {
                    id: pathRow
                    width: list.width
                    height: window.rowHeight
                    readonly property bool isCurrent: ListView.isCurrentItem

                    Row {
                        anchors.fill: parent
                        Item { width: window.leftSpacerWidth; height: 1 }
                        Text {
                            width: window.colWidths[0]
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: model.path_name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: theme.default_font
                            color: pathRow.isCurrent ? "white" : theme.default_text_color
                        }
                        Text {
                            width: window.colWidths[1] - window.leftSpacerWidth
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: model.path_device_name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: theme.default_font
                            color: pathRow.isCurrent ? "white" : theme.default_text_color
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        onPressed: list.currentIndex = index
                    }
                }
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.topMargin: 10
            wrapMode: Text.WordWrap
            color: theme.default_text_color
            font: theme.default_font
            text: "Output paths are used to name a location on the stage where a sound should be played.\n"
                  + "You can then map that location to a physical speaker specific to the machine you run it on.\n"
                  + "The named location will be available everywhere, but the output device must be selected on\n"
                  + "each machine you run.\n"
                  + "That way, you can practice at different locations and still hear your music and sound effects."
        }

        RowLayout {
            Layout.preferredHeight: window.rowHeight
            Layout.topMargin: 10
            Layout.alignment: Qt.AlignHCenter
            spacing: 10

            FlatButton {
                objectName: "newPathButton"
                text: qsTr("New Path")
                onClicked: window.newPath()
            }
            FlatButton {
                objectName: "editPathButton"
                text: qsTr("Edit")
                enabled: window.currentIndex !== -1
                onClicked: window.editPath()
            }
            FlatButton {
                objectName: "deletePathButton"
                text: qsTr("Delete")
                enabled: window.currentIndex !== -1
                onClicked: window.deleteOutputPath()
            }
            FlatButton {
                objectName: "closePathsButton"
                text: qsTr("Close")
                onClicked: window.closeWindow()
            }
        }
    }
}
