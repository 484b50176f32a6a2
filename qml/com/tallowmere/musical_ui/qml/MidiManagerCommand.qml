import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// One MIDI command row: its binding (status, channel, note), Learn and the
// lamp. While `initializing` is set, the lists' changes are not reported, so
// the controller's own writes never come back as edits.
Item {
    id: row

    property alias commandName: nameLabel.text
    property alias midiStatusModel: statusList.model
    property int midiStatusIndex: -1
    property int channelIndex: -1
    property int midiNoteIndex: -1
    property bool learnedCommand: false
    property bool learningCommand: false
    property bool enabledCommand: true
    property bool initializing: true
    property var columnWidths
    readonly property var defaultColumnWidths: [125, 150, 75, 75, 100, 40].map(w => Math.round(w * theme.font_scale))

    signal learnClicked()
    signal midiStatusChanged(int newStatus)
    signal channelChanged(int newChannel)
    signal noteChanged(int newNote)

    // A list shows the row's index, or nothing for an index outside it.
    function show(list, index) {
        const shown = (index >= 0 && index < list.count) ? index : -1
        if (list.currentIndex !== shown)
            list.currentIndex = shown
    }

    onMidiStatusIndexChanged: show(statusList, midiStatusIndex)
    onChannelIndexChanged: show(channelList, channelIndex)
    onMidiNoteIndexChanged: show(noteList, midiNoteIndex)
    onMidiStatusModelChanged: show(statusList, midiStatusIndex)
    Component.onCompleted: {
        show(statusList, midiStatusIndex)
        show(channelList, channelIndex)
        show(noteList, midiNoteIndex)
    }

    function widthOf(column) {
        return (columnWidths && columnWidths.length > column) ? columnWidths[column] : defaultColumnWidths[column]
    }

    implicitWidth: cells.implicitWidth
    implicitHeight: Math.max(35, cells.implicitHeight)
    height: implicitHeight

    ZarnTheme { id: theme }

    RowLayout {
        id: cells
        anchors.fill: parent
        spacing: 0

        Text {
            id: nameLabel
            objectName: "commandNameLabel"
            Layout.preferredWidth: row.widthOf(0)
            text: "Command"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: theme.default_font
            color: theme.default_text_color
        }
        Item {
            Layout.preferredWidth: row.widthOf(1)
            Layout.fillHeight: true
            CustomComboBox {
                id: statusList
                objectName: "midiStatusList"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 10
                textRole: "displayname"
                valueRole: "value"
                enabled: row.enabledCommand
                onCurrentIndexChanged: {
                    // While initializing the list only follows the row.
                    if (row.initializing) {
                        row.show(statusList, row.midiStatusIndex)
                        return
                    }
                    if (currentIndex < 0 || currentIndex >= count)
                        return
                    row.midiStatusIndex = currentIndex
                    const value = statusList.valueAt(currentIndex)
                    console.log("Selected " + currentIndex + ": " + value)
                    row.midiStatusChanged(value)
                }
            }
        }
        Item {
            Layout.preferredWidth: row.widthOf(2)
            Layout.fillHeight: true
            CustomComboBox {
                id: channelList
                objectName: "channelList"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 10
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"]
                enabled: row.enabledCommand
                onCurrentIndexChanged: {
                    if (row.initializing) {
                        row.show(channelList, row.channelIndex)
                        return
                    }
                    if (currentIndex < 0)
                        return
                    row.channelIndex = currentIndex
                    row.channelChanged(currentIndex)
                }
            }
        }
        Item {
            Layout.preferredWidth: row.widthOf(3)
            Layout.fillHeight: true
            CustomComboBox {
                id: noteList
                objectName: "noteList"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 10
                model: 128
                enabled: row.enabledCommand
                onCurrentIndexChanged: {
                    if (row.initializing) {
                        row.show(noteList, row.midiNoteIndex)
                        return
                    }
                    if (currentIndex < 0)
                        return
                    row.midiNoteIndex = currentIndex
                    row.noteChanged(currentIndex)
                }
            }
        }
        Item {
            Layout.preferredWidth: row.widthOf(4)
            Layout.fillHeight: true
            FlatButton {
                objectName: "learnButton"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20
                text: qsTr("Learn")
                enabled: row.enabledCommand
                onClicked: row.learnClicked()
            }
        }
        Item {
            Layout.preferredWidth: row.widthOf(5)
            Layout.fillHeight: true
            Indicator {
                objectName: "commandLamp"
                anchors.centerIn: parent
                size: 16
                value: row.learnedCommand
                learning: row.learningCommand
            }
        }
    }
}
