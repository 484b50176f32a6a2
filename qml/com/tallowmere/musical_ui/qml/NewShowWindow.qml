import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Qt.labs.platform as Platform
import "export_folder.js" as ExportFolder
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// A new show from the operator's MIDI files: choose files or a folder of
// them, arrange the songs (order, titles, attacca, skip), name the show, add
// a score (a PDF, a score archive or a folder of page images) with where
// each page begins, sound effects if there are any, or the show's own
// SoundFont, and Make (the default: Return).
// The controller adds the songs it has read (addSong), reads the choices
// back (songChoices), and fills the progress and the refusals; the window
// keeps every choice for another try. Escape is Cancel.
FittedWindow {
    id: window

    property alias showName: nameField.text
    property alias customerName: customerField.text
    property alias scorePath: scoreField.text
    property alias pageTurns: pageTurnsField.text
    property alias sfxFolder: sfxField.text
    property alias soundFontPath: soundFontField.text
    property alias songModel: songs
    property bool busy: false
    property real progress: 0
    property int songsRead: 0
    property string statusText: ""
    // The refusals of the last Make (or Add Folder), one a line, each with
    // what it names: {text, file (a song's path or ""), field ("showName",
    // "customerName", "scorePath", "pageTurns", "sfxFolder", "soundFont", "list" for the
    // song list as a whole, or "")}. A line goes once what it names changes:
    // its file off the list (removed or skipped), or its field edited. Any
    // other change leaves the rest marked out of date until Make.
    property var refusalLines: []
    property bool refusalsOutOfDate: false
    readonly property string refusals: refusalLines.map(line => line.text).join("\n")
    readonly property alias replaceQuestion: replaceQuestion
    readonly property alias filesDialog: filesDialog
    readonly property alias folderDialog: folderDialog
    readonly property bool canMake: !busy && songs.count > 0 && nameField.text.trim() !== ""

    signal filesChosen(var urls)
    signal folderChosen(url folder)
    signal make()

    function addSong(path, title, attacca, problem) {
        songs.append({ path: path, title: title, attacca: attacca, skip: false, problem: problem,
                       fileName: path.substring(path.lastIndexOf("/") + 1) })
        if (nameField.text === "" && songs.count === 1)
            nameField.forceActiveFocus()
    }
    function songChoices() {
        const list = []
        for (let i = 0; i < songs.count; ++i) {
            const song = songs.get(i)
            list.push({ path: song.path, title: song.title, attacca: song.attacca, skip: song.skip })
        }
        return list
    }
    function moveSong(row, delta) {
        const to = row + delta
        if (to < 0 || to >= songs.count)
            return
        songs.move(row, to, 1)
    }
    function showRefusals(lines, status) {
        refusalLines = lines
        refusalsOutOfDate = false
        statusText = status
    }
    // The list or a field changed: lines about it go, the rest are out of date.
    function choicesChanged(field) {
        if (refusalLines.length === 0)
            return
        const made = {}
        for (let i = 0; i < songs.count; ++i) {
            if (!songs.get(i).skip)
                made[songs.get(i).path] = true
        }
        refusalLines = refusalLines.filter(line => line.field !== field && (line.file === "" || made[line.file] === true))
        refusalsOutOfDate = refusalLines.length > 0
        statusText = refusalsOutOfDate
                ? "Nothing was written. The choices changed after what is listed below was found: press Make to "
                  + "check them again."
                : ""
    }
    function requestMake() {
        if (canMake)
            window.make()
    }

    title: "New Show from MIDI or MusicXML Files"
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    content: column
    minimumFitWidth: 600
    color: theme.default_bg_color
    visible: false

    ZarnTheme { id: theme }
    ListModel {
        id: songs
        onRowsInserted: window.choicesChanged("list")
        onRowsRemoved: window.choicesChanged("list")
        onRowsMoved: window.choicesChanged("list")
        onDataChanged: window.choicesChanged("list")
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !replaceQuestion.visible
        onActivated: window.requestMake()
    }

    ReplaceShowQuestion {
        id: replaceQuestion
        objectName: "replaceQuestion"
        transientParent: window
    }

    ChoiceFileDialog {
        id: filesDialog
        objectName: "filesDialog"
        title: "Choose MIDI or MusicXML Files"
        fileMode: Platform.FileDialog.OpenFiles
        nameFilters: ["MIDI files and MusicXML scores (*.mid *.midi *.smf *.kar *.musicxml *.xml *.mxl *.MID *.MIDI *.SMF *.KAR *.MUSICXML *.XML *.MXL)",
            "MIDI files (*.mid *.midi *.smf *.kar *.MID *.MIDI *.SMF *.KAR)",
            "MusicXML scores (*.musicxml *.xml *.mxl *.MUSICXML *.XML *.MXL)", "All files (*)"]
        folder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: window.filesChosen(files)
    }
    ChoiceFolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        title: "Choose a Folder of MIDI or MusicXML Files"
        currentFolder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: window.folderChosen(folder)
    }
    ChoiceFileDialog {
        id: scoreDialog
        objectName: "scoreDialog"
        title: "Choose a Score"
        fileMode: Platform.FileDialog.OpenFile
        nameFilters: ["Scores (*.pdf *.score)", "PDF scores (*.pdf)", "Score archives (*.score)", "All files (*)"]
        folder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: scoreField.text = decodeURIComponent(String(file).replace(/^file:\/\//, ""))
    }
    ChoiceFolderDialog {
        id: pagesDialog
        objectName: "pagesDialog"
        title: "Choose a Folder of Score Pages"
        currentFolder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: scoreField.text = decodeURIComponent(String(folder).replace(/^file:\/\//, ""))
    }
    ChoiceFileDialog {
        id: soundFontDialog
        objectName: "soundFontDialog"
        title: "Choose the Show's SoundFont"
        fileMode: Platform.FileDialog.OpenFile
        nameFilters: ["SoundFonts (*.sf2 *.sf3)", "All files (*)"]
        folder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: soundFontField.text = decodeURIComponent(String(file).replace(/^file:\/\//, ""))
    }
    ChoiceFolderDialog {
        id: sfxDialog
        objectName: "sfxDialog"
        title: "Choose the Sound Effects Folder"
        currentFolder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: sfxField.text = decodeURIComponent(String(folder).replace(/^file:\/\//, ""))
    }

    ColumnLayout {
        id: column
        spacing: 12

        Text {
            text: "Songs"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        RowLayout {
            spacing: 10
            FlatButton {
                objectName: "addFilesButton"
                text: "Add MIDI or MusicXML Files..."
                enabled: !window.busy
                onClicked: filesDialog.open()
            }
            FlatButton {
                objectName: "addFolderButton"
                text: "Add Folder..."
                enabled: !window.busy
                onClicked: folderDialog.open()
            }
        }

        Rectangle {
            objectName: "songPanel"
            Layout.fillWidth: true
            Layout.preferredWidth: songColumn.implicitWidth + 16
            Layout.preferredHeight: songColumn.implicitHeight + 16
            radius: 3
            color: Qt.lighter(theme.default_bg_color, 1.25)

            Column {
                id: songColumn
                x: 8
                y: 8
                width: parent.width - 16
                spacing: 6

                Text {
                    objectName: "noSongsText"
                    visible: songs.count === 0
                    text: "No songs yet: add MIDI or MusicXML files, one per song, or a folder of them."
                    font: theme.default_font
                    color: theme.default_text_color
                }
                Repeater {
                    objectName: "songRows"
                    model: songs
                    Column {
                        id: songRow
                        objectName: "songRow" + index
                        width: songColumn.width
                        spacing: 2
                        readonly property bool read: index < window.songsRead

                        RowLayout {
                            width: parent.width
                            spacing: 8
                            Text {
                                text: (index + 1) + "."
                                Layout.preferredWidth: numberMetrics.advanceWidth("00.") + 4
                                font: theme.default_font
                                color: model.skip ? theme.dim_text_color : theme.default_text_color
                                FontMetrics { id: numberMetrics; font: theme.default_font }
                            }
                            RecessedTextInput {
                                objectName: "titleField"
                                Layout.fillWidth: true
                                Layout.preferredWidth: Math.round(220 * theme.font_scale)
                                text: model.title
                                font: theme.default_font
                                onTextEdited: songs.setProperty(index, "title", text)
                            }
                            CustomCheckbox {
                                objectName: "attaccaBox"
                                checkboxTextStr: "Attacca"
                                checked: model.attacca
                                onToggled: songs.setProperty(index, "attacca", checked)
                            }
                            CustomCheckbox {
                                objectName: "skipBox"
                                checkboxTextStr: "Skip"
                                checked: model.skip
                                onToggled: songs.setProperty(index, "skip", checked)
                            }
                            FlatButton {
                                objectName: "upButton"
                                text: "\u25B2"
                                enabled: index > 0 && !window.busy
                                onClicked: window.moveSong(index, -1)
                            }
                            FlatButton {
                                objectName: "downButton"
                                text: "\u25BC"
                                enabled: index < songs.count - 1 && !window.busy
                                onClicked: window.moveSong(index, 1)
                            }
                            FlatButton {
                                objectName: "removeButton"
                                text: "Remove"
                                enabled: !window.busy
                                onClicked: songs.remove(index)
                            }
                        }
                        Text {
                            objectName: "fileText"
                            width: parent.width
                            leftPadding: numberMetrics2.advanceWidth("00.") + 12
                            text: (songRow.read ? "\u2713 " : "") + model.fileName
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            font: theme.small_font
                            color: theme.dim_text_color
                            FontMetrics { id: numberMetrics2; font: theme.default_font }
                        }
                        Text {
                            objectName: "songProblemText"
                            width: parent.width
                            leftPadding: numberMetrics2.advanceWidth("00.") + 12
                            visible: model.problem !== ""
                            text: model.problem
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: theme.small_font
                            color: "#ff6b6b"
                        }
                    }
                }
            }
        }

        Text {
            text: "Show"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        GridLayout {
            Layout.fillWidth: true
            columns: 3
            rowSpacing: 8
            columnSpacing: 10

            Text { text: "Name"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: nameField
                objectName: "nameField"
                onTextChanged: window.choicesChanged("showName")
                Layout.fillWidth: true
                // A long text scrolls in its field; it never widens the window.
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                Layout.columnSpan: 2
                font: theme.default_font
            }
            Text { text: "Customer (optional)"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: customerField
                objectName: "customerField"
                onTextChanged: window.choicesChanged("customerName")
                Layout.fillWidth: true
                // A long text scrolls in its field; it never widens the window.
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                Layout.columnSpan: 2
                font: theme.default_font
            }
            Text { text: "Score (optional)"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: scoreField
                objectName: "scoreField"
                onTextChanged: window.choicesChanged("scorePath")
                Layout.fillWidth: true
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                font: theme.default_font
            }
            RowLayout {
                spacing: 6
                FlatButton {
                    objectName: "scoreFileButton"
                    text: "File..."
                    onClicked: scoreDialog.open()
                }
                FlatButton {
                    objectName: "scorePagesButton"
                    text: "Page Folder..."
                    onClicked: pagesDialog.open()
                }
            }
            Text { text: "Page turns (optional)"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: pageTurnsField
                objectName: "pageTurnsField"
                onTextChanged: window.choicesChanged("pageTurns")
                Layout.fillWidth: true
                // A long text scrolls in its field; it never widens the window.
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                Layout.columnSpan: 2
                font: theme.default_font
            }
            Item { implicitWidth: 1; implicitHeight: 1 }
            Text {
                objectName: "pageTurnsHint"
                Layout.fillWidth: true
                Layout.columnSpan: 2
                Layout.preferredWidth: 0
                text: "Where each score page begins, as song:bar in the show's order: 1:1, 1:17, 2:1 starts page 2 at bar 17 of the first song and page 3 with the second song."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: theme.default_font
                color: theme.dim_text_color
            }
            Text { text: "Sound effects (optional)"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: sfxField
                objectName: "sfxField"
                onTextChanged: window.choicesChanged("sfxFolder")
                Layout.fillWidth: true
                // A long text scrolls in its field; it never widens the window.
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                font: theme.default_font
            }
            FlatButton {
                objectName: "sfxFolderButton"
                text: "Folder..."
                onClicked: sfxDialog.open()
            }
            Text { text: "SoundFont (optional)"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: soundFontField
                objectName: "soundFontField"
                onTextChanged: window.choicesChanged("soundFont")
                Layout.fillWidth: true
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                font: theme.default_font
            }
            FlatButton {
                objectName: "soundFontButton"
                text: "SoundFont..."
                onClicked: soundFontDialog.open()
            }
        }

        FlatProgressBar {
            objectName: "makeProgress"
            Layout.fillWidth: true
            visible: window.busy || window.progress > 0
            value: window.progress
        }
        Text {
            objectName: "statusText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: text !== ""
            text: window.statusText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: theme.default_font
            color: theme.default_text_color
        }
        Text {
            objectName: "refusalsText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: text !== ""
            text: window.refusals
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: theme.default_font
            color: window.refusalsOutOfDate ? theme.dim_text_color : "#ff6b6b"
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            FlatButton {
                objectName: "cancelButton"
                text: "Cancel"
                enabled: !window.busy
                onClicked: window.close()
            }
            FlatButton {
                objectName: "makeButton"
                text: "Make"
                isDefault: true
                enabled: window.canMake
                onClicked: window.requestMake()
            }
        }
    }
}
