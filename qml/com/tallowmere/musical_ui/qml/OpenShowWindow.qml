import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The shows of the data folder, one row each, the one in the window marked;
// a show that does not read shows its reason under its row. Open (the
// default: Return, or a double click on a row) asks for the chosen show;
// the window also leads to New Show and Import Show. Escape is Cancel.
FittedWindow {
    id: window

    // Rows: folderName, showName, shownName (the name, with the folder where
    // two shows share it), customer, songs, log, problem, current.
    property var shows: []
    property int selectedRow: -1
    property string dataFolder: ""
    readonly property bool canOpen: selectedRow >= 0 && selectedRow < shows.length
                                    && shows[selectedRow].problem === ""
    readonly property var headings: ["Show", "Customer", "Songs", "Change Log"]
    readonly property var keys: ["shownName", "customer", "songs", "log"]
    readonly property real markWidth: metrics.advanceWidth("\u25B6") + 8

    signal openShow(string folderName)
    signal newShow()
    signal importShow()

    function columnWidth(column) {
        let widest = headingMetrics.advanceWidth(headings[column])
        for (let i = 0; i < shows.length; ++i)
            widest = Math.max(widest, metrics.advanceWidth(String(shows[i][keys[column]])))
        return Math.ceil(widest) + 4
    }
    function open() {
        if (!canOpen)
            return
        const folder = shows[selectedRow].folderName
        close()
        window.openShow(folder)
    }

    title: "Open Show"
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    content: column
    minimumFitWidth: Math.round(520 * theme.font_scale)
    color: theme.default_bg_color
    visible: false

    ZarnTheme { id: theme }
    FontMetrics { id: metrics; font: theme.default_font }
    FontMetrics { id: headingMetrics; font: theme.small_font }
    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: window.open()
    }

    ColumnLayout {
        id: column
        spacing: 12

        Text {
            text: "Shows in the data folder"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        Text {
            objectName: "dataFolderText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            text: window.dataFolder
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font: theme.small_font
            color: theme.dim_text_color
        }

        Rectangle {
            objectName: "showPanel"
            Layout.fillWidth: true
            Layout.preferredWidth: rows.implicitWidth + 16
            Layout.preferredHeight: rows.implicitHeight + 16
            radius: 3
            color: Qt.lighter(theme.default_bg_color, 1.25)

            Column {
                id: rows
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 2

                Row {
                    objectName: "headingRow"
                    spacing: 16
                    Item { width: window.markWidth; height: 1 }
                    Repeater {
                        model: window.headings
                        Text {
                            width: window.columnWidth(index)
                            text: modelData
                            font: theme.small_font
                            color: theme.default_text_header_color
                        }
                    }
                }
                Text {
                    objectName: "noShowsText"
                    visible: window.shows.length === 0
                    text: "No shows in the data folder yet: make one from your MIDI or MusicXML files, or import a show folder."
                    width: Math.min(implicitWidth, 440 * theme.font_scale)
                    wrapMode: Text.Wrap
                    font: theme.default_font
                    color: theme.default_text_color
                }
                Repeater {
                    objectName: "showRows"
                    model: window.shows
                    Rectangle {
                        id: row
                        objectName: "showRow" + index
                        readonly property bool selected: index === window.selectedRow
                        readonly property var show: window.shows[index]
                        width: rows.width
                        implicitWidth: cells.implicitWidth
                        height: cells.implicitHeight + (problemText.visible ? problemText.implicitHeight : 0) + 6
                        color: selected ? theme.default_selected_color_intense : "transparent"
                        radius: 2

                        Row {
                            id: cells
                            y: 3
                            spacing: 16
                            Text {
                                objectName: "currentMark"
                                width: window.markWidth
                                text: row.show.current ? "\u25B6" : ""
                                font: theme.default_font
                                color: theme.hyperlink_text_color
                            }
                            Repeater {
                                model: window.keys
                                Text {
                                    width: window.columnWidth(index)
                                    text: String(row.show[modelData])
                                    textFormat: Text.PlainText
                                    font: theme.default_font
                                    color: row.selected ? "white" : theme.default_text_color
                                }
                            }
                        }
                        Text {
                            id: problemText
                            objectName: "problemText"
                            anchors.top: cells.bottom
                            x: window.markWidth + 16
                            width: row.width - x - 4
                            visible: row.show.problem !== ""
                            text: row.show.problem
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: theme.small_font
                            color: "#ff6b6b"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: window.selectedRow = index
                            onDoubleClicked: {
                                window.selectedRow = index
                                window.open()
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            FlatButton {
                objectName: "newShowButton"
                text: "New Show from MIDI or MusicXML Files..."
                onClicked: {
                    window.close()
                    window.newShow()
                }
            }
            FlatButton {
                objectName: "importShowButton"
                text: "Import Show Folder..."
                onClicked: {
                    window.close()
                    window.importShow()
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 10 }
            FlatButton {
                objectName: "cancelButton"
                text: "Cancel"
                onClicked: window.close()
            }
            FlatButton {
                objectName: "openButton"
                text: "Open"
                isDefault: true
                enabled: window.canOpen
                onClicked: window.open()
            }
        }
    }
}
