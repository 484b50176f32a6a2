import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The MIDI manager window: the MIDI source with its lamp, and the command
// grid whose rows the controllers place in `commandColumnObject`.
FittedWindow {
    id: window

    property alias sourceModel: sourceList.model
    property int sourceIndex: 0
    property alias sourceStatus: sourceLamp.value
    property alias commandColumnObject: commandColumn
    property int rowHeight: 50
    readonly property int preferredHeight: content.implicitHeight + 32
    readonly property var columnTitles: ["Command", "MIDI Status", "Channel", "Note", "Learn", "Status"]
    // The design's widths at the font scale, wider where a title needs it;
    // the rows take the same widths.
    readonly property var columnWidths: [125, 150, 75, 75, 100, 40].map(
        (w, i) => Math.max(Math.round(w * theme.font_scale), Math.ceil(headerMetrics.advanceWidth(columnTitles[i])) + 4))

    signal sourceSelected(int sourceIndex)

    onSourceIndexChanged: sourceList.currentIndex = sourceIndex

    title: qsTr("MIDI Manager")
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    // 660 wide at the least; wider and taller as the rows and fonts need.
    content: content
    minimumFitWidth: 660
    color: theme.default_bg_color
    visible: false

    onVisibleChanged: if (visible) closeButton.forceActiveFocus()

    ZarnTheme { id: theme }

    ColumnLayout {
        id: content
        spacing: 16

        Rectangle {
            objectName: "sourcePanel"
            Layout.preferredHeight: window.rowHeight
            Layout.preferredWidth: sourceRow.implicitWidth + 20
            color: Qt.lighter(theme.default_bg_color, 1.25)

            RowLayout {
                id: sourceRow
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.margins: 10
                spacing: 10

                Text {
                    text: qsTr("MIDI Source")
                    font: theme.default_font
                    color: theme.default_text_color
                }
                CustomComboBox {
                    id: sourceList
                    objectName: "sourceList"
                    Layout.preferredWidth: Math.round(250 * theme.font_scale)
                    // No entry is current while no source is open.
                    displayText: count === 0 ? qsTr("No MIDI input")
                                             : currentIndex < 0 ? qsTr("None open") : comboControl.currentText
                    Component.onCompleted: currentIndex = window.sourceIndex
                    onCurrentIndexChanged: if (currentIndex >= 0) window.sourceIndex = currentIndex
                    onActivated: (index) => window.sourceSelected(index)
                }
                Indicator {
                    id: sourceLamp
                    objectName: "sourceLamp"
                    size: 16
                }
            }
        }

        // An empty source list is said in words: Learn has nothing to hear.
        // Wrapped to the window's width rather than widening it.
        Text {
            objectName: "noSourceNotice"
            visible: sourceList.count === 0
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            wrapMode: Text.WordWrap
            text: qsTr("No MIDI input is connected, so MIDI commands and Learn cannot work. Connect a MIDI "
                       + "device, then open the MIDI Manager again.")
            font: theme.default_font
            color: "#ff6b6b"
        }

        Rectangle {
            objectName: "commandPanel"
            Layout.fillWidth: true
            Layout.preferredWidth: Math.max(header.implicitWidth, commandColumn.implicitWidth) + 20
            Layout.preferredHeight: header.height + 20 + commandColumn.implicitHeight + 20
            color: Qt.lighter(theme.default_bg_color, 1.25)

            RowLayout {
                id: header
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 10
                height: headerMetrics.height + 20
                spacing: 0

                Repeater {
                    model: window.columnTitles
                    Text {
                        Layout.preferredWidth: window.columnWidths[index]
                        text: modelData
                        horizontalAlignment: index === 5 ? Text.AlignHCenter : Text.AlignLeft
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                }
                Item { Layout.fillWidth: true }
            }
            FontMetrics {
                id: headerMetrics
                font: theme.default_font
            }

            ColumnLayout {
                id: commandColumn
                objectName: "commandColumn"
                anchors.top: header.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 10
                spacing: 0
                onChildrenChanged: {
                    for (let i = 0; i < children.length; ++i) {
                        const row = children[i]
                        if (row && row.defaultColumnWidths !== undefined)
                            row.columnWidths = Qt.binding(() => window.columnWidths)
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        FlatButton {
            id: closeButton
            objectName: "closeButton"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Close")
            focus: true
            onClicked: window.close()
            Keys.onEscapePressed: window.close()
        }
    }
}
