import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The main window: the one top-level window of the operator's GUI and the
// root of every view below it. It holds no show data: the controller reaches
// the children through the aliases below, and the window re-emits their
// requests under the names the controller connects.
ApplicationWindow {
    id: root

    minimumWidth: 1366
    minimumHeight: 768
    width: 1366
    height: 768
    visible: true
    title: "Kestrun"
    color: theme.default_bg_color

    // The status banner and what it shows
    property alias statusBannerControl: statusBanner
    property alias key: statusBanner.key
    property alias tempo: statusBanner.tempo
    property alias meter: statusBanner.meter
    property alias transpose: statusBanner.transpose
    property alias tempoScale: statusBanner.tempoScale
    property alias beat: statusBanner.beat
    property alias measure: statusBanner.measure
    property alias songTitle: statusBanner.songTitle
    property alias flowControlLabel: statusBanner.flowControlLabel
    property alias flowControlValue: statusBanner.flowControlValue
    property alias flowControlBackgroundColor: statusBanner.flowControlBackgroundColor
    property alias volumeLevelPercent: statusBanner.volumeLevelPercent
    property url albumArtImageUrl: ""
    property alias showAlbumArtImage: statusBanner.showAlbumArtImage

    // The transport, the menu and the corner logo
    property alias highlightContinueButton: playControl.highlightContinueButton
    property alias exportBaseName: responsiveMenu.baseExportName
    property alias aboutWindow: responsiveMenu.aboutWindow
    property alias menu: responsiveMenu
    property alias cornerLogoSource: cornerLogo.source

    // The timeline, edit panel and score view
    property alias editPanelControl: editPanel
    property alias mixerControl: editPanel.mixerControl
    property alias timelineControl: timelineEditPanel.timelineControl
    property alias scoreControl: scoreView

    // Models the controller hands over on every show load; kept for the views
    // that bind them, read by nothing here.
    property QtObject markerListModel: null
    property QtObject songListModel: null
    property QtObject eventListModel: null

    property int marginSize: 15
    property bool oscEnable: true
    property bool showFade: true
    property bool showScore: false
    property bool showMixer: false
    // Cleared while the show data may not be edited (a change log newer than
    // this program reads): no edits, undo, redo, delete, save or share.
    property bool editingEnabled: true
    // Why the music plays silently (no audio output could be opened); empty
    // while the output sounds. Shown as a line under the banner.
    property string silentOutputReason: ""
    // Why incoming OSC is off although the operator switched it on (no port
    // could be bound), what is still sent and what to do, as one line under
    // the banner; empty while it listens or is switched off.
    property string oscOffLine: ""
    // Why no show is in the window; empty with one. The panel that shows it
    // leads to the three ways to a show.
    property string noShowText: ""
    // While the show's own SoundFont is read, before the show opens: what is
    // being loaded (the window draws on; Play works once it is gone).
    property string soundFontLoadingText: ""
    // The main and backup link: the role and state in the words of the
    // link ("MAIN: backup in step (2 ms)"), red when the two machines hold
    // different shows or the link could not start; the messages refused;
    // whether this machine is a backup that follows (Take Over is offered).
    // Empty while no link runs.
    property string syncStatusText: ""
    property bool syncAlarm: false
    property string syncRefusedText: ""
    property bool syncCanTakeOver: false
    // This machine follows another one: its own edits are not taken, as
    // none of its decisions are.
    property bool syncFollowing: false
    readonly property bool editsAllowed: editingEnabled && !syncFollowing

    signal openShowRequested()
    signal newShowRequested()
    signal importShowRequested()
    signal takeOver()
    signal play()
    signal stop()
    signal pause()
    signal fade(int fadeTimeMs)
    signal continueFlow()
    signal nextSong()
    signal prevSong()
    signal jumpToBar(string barNum)
    signal changelogManagerOpened()
    signal outputPathsOpened()
    signal exportChangelogClicked(url path)
    signal caesuraButtonPressed(int start)
    signal markerButtonPressed(int start)
    signal oscButtonPressed(int start)
    signal sfxButtonPressed(int start)
    signal ambientButtonPressed(int start, int end)
    signal skipButtonPressed(int start, int end)
    signal vampButtonPressed(int start, int end)
    signal cutButtonPressed(int start, int end)
    signal transposeButtonPressed(int start, int end)
    signal tempoButtonPressed(int start, int end)
    signal repeatButtonPressed(int start, int end)
    signal clickButtonPressed(int start, int end)

    // Reports of the controller
    signal playStarted()
    signal stopped()
    signal paused()
    signal fading()
    signal jumpToBarResult(bool success)
    // The bar exists, but this machine follows another: the reason, shown
    // in the prompt.
    signal jumpToBarRefused(string reason)
    signal setAdminPermission(bool admin)

    ZarnTheme { id: theme }

    function setSelectionStart(tickValue) {
        timelineControl.selectionStart = Math.trunc(tickValue / 25)
    }

    function setSelectionEnd(tickValue) {
        timelineControl.selectionEnd = Math.trunc(tickValue / 25)
        timelineControl.selectionActive = true
    }

    function startJumpToBar() {
        jumpToBarPopup.open()
    }

    // Tick positions of an edit-tool request: the selection as stored, or
    // the playhead twice when nothing is selected.
    function toolRange() {
        const timeline = timelineControl
        let start
        let end
        if (timeline.selectionActive) {
            start = timeline.calculateScaledPosition(timeline.selectionStart * timeline.viewScale)
            end = timeline.calculateScaledPosition(timeline.selectionEnd * timeline.viewScale)
        } else {
            start = end = timeline.calculateScaledPosition(timeline.playheadItem.x)
        }
        return { start: Math.trunc(start), end: Math.trunc(end) }
    }

    onPlayStarted: {
        playControl.pauseEnabled = true
        playControl.pauseToggled = false
        playControl.fadeEnabled = true
    }
    onPaused: {
        playControl.pauseToggled = true
        playControl.fadeEnabled = false
    }
    onFading: {
        playControl.pauseEnabled = true
        playControl.pauseToggled = false
        playControl.fadeEnabled = false
    }
    onStopped: {
        playControl.pauseEnabled = false
        playControl.pauseToggled = false
        playControl.fadeEnabled = false
    }
    onJumpToBarResult: (success) => jumpToBarPopup.result(success)
    onJumpToBarRefused: (reason) => jumpToBarPopup.refuse(reason)
    onSetAdminPermission: (admin) => { root.editingEnabled = admin }

    // Closing is the launcher's decision (it may ask to save first): the
    // request is refused here and reaches the controller through `closing`.
    onClosing: (close) => { close.accepted = false }

    Item {
        id: focusItem
        objectName: "focusItem"
        anchors.fill: parent
        focus: true

        // Plus zooms in like the menu's "=", from either keyboard.
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Plus) {
                responsiveMenu.zoomIn()
                event.accepted = true
            }
        }

        ResponsiveMenu {
            id: responsiveMenu
            objectName: "responsiveMenu"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.topMargin: 10
            anchors.leftMargin: 10
            rootWindow: root
            editingEnabled: root.editsAllowed

            onChangelogManagerOpened: root.changelogManagerOpened()
            onOutputPaths: root.outputPathsOpened()
            onExportChangelogClicked: (path) => root.exportChangelogClicked(path)
            onJumpToBarStart: root.startJumpToBar()
        }

        TabBar {
            id: modeTabBar
            objectName: "modeTabBar"
            anchors.top: parent.top
            anchors.left: responsiveMenu.right
            anchors.leftMargin: 10
            spacing: 0
            currentIndex: 0
            background: Rectangle { color: theme.default_bg_color }

            ModeTabButton {
                objectName: "musicEditTab"
                text: "Music Edit"
                font: theme.default_font
            }
            ModeTabButton {
                objectName: "scoreTab"
                text: "Score"
                font: theme.default_font
                visible: root.showScore
                width: visible ? 1.2 * implicitWidth : 0
            }
        }

        ColumnLayout {
            id: contentColumn
            anchors.fill: parent
            anchors.topMargin: 25
            anchors.bottomMargin: theme.bevel_width
            spacing: 2

            RowLayout {
                id: topRow
                objectName: "topRow"
                spacing: 15
                Layout.fillWidth: true
                Layout.preferredHeight: 100
                Layout.leftMargin: root.marginSize
                Layout.rightMargin: root.marginSize
                Layout.bottomMargin: root.marginSize

                PlayControl {
                    id: playControl
                    objectName: "playControl"
                    showFade: root.showFade
                    Layout.alignment: Qt.AlignLeft | Qt.AlignBottom

                    onPlay: root.play()
                    onStop: root.stop()
                    onPause: root.pause()
                    onFade: (fadeTimeMs) => root.fade(fadeTimeMs)
                    onContinueFlow: root.continueFlow()
                    onNextSong: root.nextSong()
                    onPrevSong: root.prevSong()
                }

                ShowStatusBanner {
                    id: statusBanner
                    objectName: "statusBanner"
                    Layout.fillWidth: true
                    Layout.minimumWidth: cellsWidth
                    albumArtImageControl.source: root.albumArtImageUrl
                    onBarBeatClicked: root.startJumpToBar()
                }

                Image {
                    id: cornerLogo
                    objectName: "cornerLogo"
                    source: "qrc:/images/zarn_flat_logo.png"
                    Layout.preferredHeight: 80
                    // Its painted width at 80 pixels high, from the picture's
                    // own proportions; short of room it shrinks before the
                    // banner's cells would slide under it.
                    readonly property real fullWidth: implicitHeight > 0 ? implicitWidth * 80 / implicitHeight : 0
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: fullWidth
                    Layout.maximumWidth: fullWidth
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    antialiasing: true
                    mipmap: true
                }
            }

            RowLayout {
                id: syncRow
                objectName: "syncRow"
                Layout.fillWidth: true
                Layout.leftMargin: root.marginSize
                Layout.rightMargin: root.marginSize
                visible: root.syncStatusText !== ""
                spacing: 15

                Text {
                    objectName: "syncStatusText"
                    text: root.syncStatusText
                    textFormat: Text.PlainText
                    font: theme.heavy_label
                    color: root.syncAlarm ? "#ff6b6b" : theme.light_text_color
                }
                Text {
                    objectName: "syncRefusedText"
                    visible: text !== ""
                    text: root.syncRefusedText
                    textFormat: Text.PlainText
                    font: theme.default_font
                    color: "#ff6b6b"
                }
                FlatButton {
                    objectName: "takeOverButton"
                    visible: root.syncCanTakeOver
                    text: "Take Over"
                    isCancel: true
                    onClicked: root.takeOver()
                }
                Item { Layout.fillWidth: true }
            }

            NoticeLine {
                id: silentOutputNotice
                objectName: "silentOutputNotice"
                textObjectName: "silentOutputText"
                Layout.leftMargin: root.marginSize
                Layout.rightMargin: root.marginSize
                text: root.silentOutputReason === ""
                      ? "" : "NO SOUND: " + root.silentOutputReason + " Choose an output in the Audio Manager."
            }

            NoticeLine {
                id: oscOffNotice
                objectName: "oscOffNotice"
                textObjectName: "oscOffText"
                Layout.leftMargin: root.marginSize
                Layout.rightMargin: root.marginSize
                text: root.oscOffLine
            }

            Text {
                objectName: "soundFontLoadingText"
                Layout.fillWidth: true
                Layout.leftMargin: root.marginSize
                Layout.rightMargin: root.marginSize
                visible: root.soundFontLoadingText !== ""
                text: root.soundFontLoadingText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: theme.heavy_label
                color: theme.light_text_color
            }

            Rectangle {
                id: noShowPanel
                objectName: "noShowPanel"
                Layout.fillWidth: true
                Layout.leftMargin: root.marginSize
                Layout.rightMargin: root.marginSize
                Layout.preferredHeight: noShowColumn.implicitHeight + 24
                visible: root.noShowText !== ""
                radius: 3
                color: Qt.lighter(theme.default_bg_color, 1.25)

                ColumnLayout {
                    id: noShowColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    Text {
                        objectName: "noShowText"
                        Layout.fillWidth: true
                        text: root.noShowText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: theme.heavy_label
                        color: theme.light_text_color
                    }
                    RowLayout {
                        spacing: 10
                        FlatButton {
                            objectName: "noShowOpenButton"
                            text: "Open Show..."
                            isDefault: true
                            onClicked: root.openShowRequested()
                        }
                        FlatButton {
                            objectName: "noShowNewButton"
                            text: "New Show from MIDI or MusicXML Files..."
                            onClicked: root.newShowRequested()
                        }
                        FlatButton {
                            objectName: "noShowImportButton"
                            text: "Import Show Folder..."
                            onClicked: root.importShowRequested()
                        }
                    }
                }
            }

            StackLayout {
                id: modeStack
                objectName: "modeStack"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: modeTabBar.currentIndex

                ColumnLayout {
                    id: musicEditPage

                    TimeLineEditPanel {
                        id: timelineEditPanel
                        objectName: "timelineEditPanel"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        EditPanel {
                            id: editPanel
                            objectName: "editPanel"
                            anchors.fill: parent
                            showMixer: root.showMixer
                            oscEnable: root.oscEnable
                        }
                        // While the show may not be edited the bar takes no clicks.
                        Binding {
                            target: editPanel.editBarControl
                            property: "enabled"
                            value: root.editsAllowed
                        }
                    }
                }

                ScoreView {
                    id: scoreView
                    objectName: "scoreView"
                }
            }
        }

        Connections {
            target: editPanel
            function onCaesuraButtonPressed() { root.caesuraButtonPressed(root.toolRange().start) }
            function onMarkerButtonPressed() { root.markerButtonPressed(root.toolRange().start) }
            function onOscButtonPressed() { root.oscButtonPressed(root.toolRange().start) }
            function onSfxButtonPressed() { root.sfxButtonPressed(root.toolRange().start) }
            function onAmbientButtonPressed() { const r = root.toolRange(); root.ambientButtonPressed(r.start, r.end) }
            function onSkipButtonPressed() { const r = root.toolRange(); root.skipButtonPressed(r.start, r.end) }
            function onVampButtonPressed() { const r = root.toolRange(); root.vampButtonPressed(r.start, r.end) }
            function onCutButtonPressed() { const r = root.toolRange(); root.cutButtonPressed(r.start, r.end) }
            function onTransposeButtonPressed() { const r = root.toolRange(); root.transposeButtonPressed(r.start, r.end) }
            function onTempoButtonPressed() { const r = root.toolRange(); root.tempoButtonPressed(r.start, r.end) }
            function onRepeatButtonPressed() { const r = root.toolRange(); root.repeatButtonPressed(r.start, r.end) }
            function onClickButtonPressed() { const r = root.toolRange(); root.clickButtonPressed(r.start, r.end) }
        }

        JumpToBar {
            id: jumpToBarPopup
            objectName: "jumpToBar"
            onOk: root.jumpToBar(barNum)
        }
    }
}
