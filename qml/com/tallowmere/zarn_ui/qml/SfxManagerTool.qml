import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.platform as Platform
import com.tallowmere.zarn_ui

// The sound-effect manager: sources on the left, the instances made from them
// on the right, a play button per instance and Create, Edit, Delete. It keeps
// no sound-effect data; its owner gives the two models, plays and stops on
// request and announces finished sounds with sfxFinished. While anything the
// window started still plays, Create, Edit and Delete stay off.
Window {
    id: window

    property alias availableSoundEffectsModel: sourcePanel.model
    property alias soundEffectInstancesModel: instancePanel.model
    property string selectedSfxEffectId: ""
    property string selectedSfxInstanceEventId: ""
    // Event ids the window asked to play and has not seen stop. Every change
    // assigns a new list, so everything bound to it follows.
    property var playing: []
    // Why the output plays nothing, as the main window's banner says it;
    // empty while it sounds. Nothing is auditioned meanwhile.
    property string silentOutputReason: ""

    signal playSfx(string eventId)
    signal stopSfx(string eventId)
    signal sfxFinished(string eventId)
    signal soundEffectSelected(var index)
    signal addSoundEffectInstanceClicked(string effectId)
    signal editSoundEffectInstanceClicked(string eventId)
    signal deleteSoundEffectInstanceClicked(string eventId)
    signal playStateUpdated()
    signal requestClose()
    // An audio file the operator chose to add to the show's sources.
    signal addFileChosen(url file)

    function playingContains(eventId) {
        return playing.indexOf(eventId) !== -1
    }

    function addToPlaying(eventId) {
        playing = playing.concat([eventId])
        playStateUpdated()
    }

    function removeFromPlaying(eventId) {
        playing = playing.filter(id => id !== eventId)
        playStateUpdated()
    }

    function enableCreationButton() {
        return playing.length === 0 && sourcePanel.list.count > 0
    }

    function enableModificationButtons() {
        return selectedSfxInstanceEventId !== "" && playing.length === 0
    }

    function requestCreate() {
        addSoundEffectInstanceClicked(selectedSfxEffectId)
        playStateUpdated()
    }

    function requestEdit() {
        stopSfx(selectedSfxInstanceEventId)
        editSoundEffectInstanceClicked(selectedSfxInstanceEventId)
        playStateUpdated()
    }

    function requestDelete() {
        stopSfx(selectedSfxInstanceEventId)
        deleteSoundEffectInstanceClicked(selectedSfxInstanceEventId)
        selectedSfxInstanceEventId = ""
        playStateUpdated()
    }

    function togglePlay(eventId) {
        if (playingContains(eventId)) {
            stopSfx(eventId)
            removeFromPlaying(eventId)
        } else {
            playSfx(eventId)
            addToPlaying(eventId)
        }
    }

    // The widest source name and instance summary, so a row reads whole
    // where the screen allows.
    property real sourceTextWidth: 0
    property real summaryTextWidth: 0

    function measureRows() {
        let widest = 0
        for (let row = 0; row < sourceNames.count; ++row) {
            const entry = sourceNames.objectAt(row)
            if (entry)
                widest = Math.max(widest, rowMetrics.advanceWidth(entry.displayname))
        }
        sourceTextWidth = widest
        widest = 0
        for (let row = 0; row < instanceIds.count; ++row) {
            const entry = instanceIds.objectAt(row)
            if (entry)
                widest = Math.max(widest, rowMetrics.advanceWidth(entry.summary) + idMetrics.advanceWidth(entry.eventId))
        }
        summaryTextWidth = widest
    }

    // Columns of 40 % and 60 % of the window less its margins; a row adds
    // its padding, the play button and the scroll bar to its texts.
    readonly property real neededWidth: 40 + Math.max((sourceTextWidth + 30) / 0.4, (summaryTextWidth + 90) / 0.6)

    width: Math.min(Math.max(800, Math.ceil(neededWidth)), Screen.desktopAvailableWidth * 0.9)
    height: 600
    minimumWidth: 640
    minimumHeight: 480
    title: qsTr("SFX Manager")
    color: theme.dark_background_color
    visible: true

    onClosing: requestClose()

    // A sound that ends by itself leaves `playing` when the instance model
    // holds its id, whether or not its row is scrolled into view.
    onSfxFinished: (eventId) => {
        for (let row = 0; row < instanceIds.count; ++row) {
            const entry = instanceIds.objectAt(row)
            if (entry && entry.eventId === eventId) {
                removeFromPlaying(eventId)
                return
            }
        }
    }

    ZarnTheme { id: theme }

    FontMetrics {
        id: rowMetrics
        font: theme.default_font
        onFontChanged: window.measureRows()
    }
    FontMetrics {
        id: idMetrics
        font.pixelSize: 12
    }
    Instantiator {
        id: instanceIds
        model: instancePanel.model
        delegate: QtObject {
            required property string eventId
            required property string summary
        }
        onObjectAdded: window.measureRows()
        onObjectRemoved: window.measureRows()
    }
    Instantiator {
        id: sourceNames
        model: sourcePanel.model
        delegate: QtObject {
            required property string displayname
        }
        onObjectAdded: window.measureRows()
        onObjectRemoved: window.measureRows()
    }

    // A list on a bevelled panel, framed while it has the keyboard focus.
    component ListPanel: Rectangle {
        property alias list: panelList
        property alias model: panelList.model
        property alias delegate: panelList.delegate
        property alias listName: panelList.objectName
        // The source list moves the focus itself on Tab and Shift+Tab.
        property bool handlesTab: false

        signal spacePressed()
        signal tabPressed()
        signal backtabPressed()

        color: theme.default_bg_color

        BasicBevel {}

        ListView {
            id: panelList
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false

            readonly property real rowWidth: width - panelScrollBar.width

            // A list whose empty model gains rows takes its first row as
            // current, as the view itself does for a model that arrives
            // with rows; checked once the view has settled.
            onCountChanged: Qt.callLater(() => { if (count > 0 && currentIndex < 0) currentIndex = 0 })

            ScrollBar.vertical: CustomScrollBar { id: panelScrollBar }

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Space) {
                    spacePressed()
                    event.accepted = true
                } else if (handlesTab && event.key === Qt.Key_Tab) {
                    tabPressed()
                    event.accepted = true
                } else if (handlesTab && event.key === Qt.Key_Backtab) {
                    backtabPressed()
                    event.accepted = true
                }
            }
        }

        Rectangle {
            objectName: "focusFrame"
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: theme.default_selected_color_intense
            opacity: 0.7
            visible: panelList.activeFocus
        }
    }

    component Header: Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        color: theme.light_text_color
        font.pixelSize: 16
    }

    // A cell text that shows its whole value in a tool tip when cut.
    component RowText: Text {
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter

        HoverHandler { id: textHover }
        ToolTip.visible: textHover.hovered && truncated
        ToolTip.text: text
        ToolTip.delay: 1000
        ToolTip.timeout: 5000
    }

    FocusScope {
        id: content
        anchors.fill: parent
        focus: true

        Keys.onEscapePressed: window.close()
        Keys.onReturnPressed: window.close()

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 15
            spacing: 10

            Rectangle {
                objectName: "silentOutputLine"
                visible: window.silentOutputReason !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: silentOutputText.implicitHeight + 8
                color: "#8b1a1a"
                radius: 3

                Text {
                    id: silentOutputText
                    objectName: "silentOutputText"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    verticalAlignment: Text.AlignVCenter
                    text: window.silentOutputReason === ""
                          ? "" : "NO SOUND: " + window.silentOutputReason + " Choose an output in the Audio Manager."
                    textFormat: Text.PlainText
                    color: "white"
                    font.bold: true
                    wrapMode: Text.WordWrap
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 10

                ColumnLayout {
                    id: leftColumn
                    Layout.preferredWidth: window.width * 0.4
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 10

                    Header { text: qsTr("SFX Source Files") }
                    ListPanel {
                        id: sourcePanel
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        listName: "sourceList"
                        delegate: sourceRow
                        handlesTab: true
                        onSpacePressed: window.requestCreate()
                        onTabPressed: instancePanel.list.forceActiveFocus()
                        onBacktabPressed: closeButton.forceActiveFocus()
                    }
                }

                ColumnLayout {
                    id: rightColumn
                    Layout.preferredWidth: window.width * 0.6
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 10

                    Header { text: qsTr("Instances") }
                    ListPanel {
                        id: instancePanel
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        listName: "instanceList"
                        delegate: instanceRow
                        onSpacePressed: window.requestEdit()
                    }
                }
            }

            RowLayout {
                objectName: "buttonRow"
                Layout.fillWidth: true
                spacing: 10

                // Under the source list, as it adds a source.
                Item {
                    Layout.preferredWidth: leftColumn.width
                    Layout.minimumWidth: addFileButton.implicitWidth
                    Layout.preferredHeight: addFileButton.implicitHeight

                    FlatButton {
                        id: addFileButton
                        objectName: "addFileButton"
                        text: qsTr("Add File...")
                        onClicked: addFileDialog.open()
                    }
                }
                FlatButton {
                    id: createButton
                    objectName: "createButton"
                    text: qsTr("Create")
                    enabled: window.enableCreationButton()
                    onClicked: window.requestCreate()
                }
                FlatButton {
                    id: editButton
                    objectName: "editButton"
                    text: qsTr("Edit")
                    enabled: window.enableModificationButtons()
                    onClicked: window.requestEdit()
                }
                FlatButton {
                    id: deleteButton
                    objectName: "deleteButton"
                    text: qsTr("Delete")
                    enabled: window.enableModificationButtons()
                    onClicked: window.requestDelete()
                }
                Item { Layout.fillWidth: true }
                FlatButton {
                    id: closeButton
                    objectName: "closeButton"
                    text: qsTr("Close")
                    isDefault: true
                    onClicked: window.close()
                }
            }
        }
    }

    ChoiceFileDialog {
        id: addFileDialog
        objectName: "addFileDialog"
        title: qsTr("Add a Sound Effect File")
        fileMode: Platform.FileDialog.OpenFile
        nameFilters: [qsTr("Audio files (*.wav *.aif *.aiff *.flac *.ogg *.oga)"), qsTr("All files (*)")]
        onAccepted: window.addFileChosen(file)
    }

    Connections {
        target: sourcePanel.list

        // The source list's current row names the effect that Create uses;
        // choosing another source drops the instance selection.
        function onCurrentIndexChanged() {
            const list = sourcePanel.list
            if (list.currentIndex < 0 || !list.currentItem)
                return
            window.selectedSfxEffectId = list.currentItem.sfxid
            window.soundEffectSelected(list.currentIndex)
            window.selectedSfxInstanceEventId = ""
            list.forceActiveFocus()
        }
    }

    Connections {
        target: instancePanel.list

        function onCurrentIndexChanged() {
            const list = instancePanel.list
            window.selectedSfxInstanceEventId = list.currentIndex >= 0 && list.currentItem
                    ? list.currentItem.eventId : ""
            window.playStateUpdated()
        }
    }

    Component {
        id: sourceRow

        Rectangle {
            id: source
            objectName: "sourceRow"
            required property int index
            required property string sfxid
            required property string displayname

            readonly property ListView view: ListView.view
            readonly property bool isCurrent: ListView.isCurrentItem

            width: view ? view.rowWidth : 0
            height: 40
            color: isCurrent ? Qt.lighter(theme.default_bg_color, 1.3) : theme.default_bg_color

            FocusHighlight {
                anchors.fill: parent
                visible: source.isCurrent && source.view && source.view.activeFocus
            }
            RowText {
                objectName: "displayName"
                x: 10
                width: parent.width - 10
                height: parent.height
                text: source.displayname
                color: "white"
                font: theme.default_font
            }
            MouseArea {
                objectName: "sourceArea"
                anchors.fill: parent
                onClicked: source.view.currentIndex = source.index
                onDoubleClicked: window.requestCreate()
            }
        }
    }

    Component {
        id: instanceRow

        Rectangle {
            id: instance
            objectName: "instanceRow"
            required property int index
            required property string eventId
            required property string summary
            required property bool isReady

            readonly property ListView view: ListView.view
            readonly property bool isCurrent: ListView.isCurrentItem

            width: view ? view.rowWidth : 0
            height: Math.max(40, summaryText.implicitHeight + 10)
            color: isCurrent ? Qt.lighter(theme.default_bg_color, 1.3) : theme.default_bg_color

            function select() {
                if (window.selectedSfxInstanceEventId === eventId)
                    return
                window.selectedSfxInstanceEventId = eventId
                view.currentIndex = index
                view.forceActiveFocus()
                window.playStateUpdated()
            }

            FocusHighlight {
                anchors.fill: parent
                visible: instance.isCurrent && instance.view && instance.view.activeFocus
            }
            RowLayout {
                anchors.fill: parent
                anchors.margins: 5
                spacing: 10

                RowText {
                    objectName: "eventIdText"
                    Layout.fillHeight: true
                    Layout.maximumWidth: instance.width * 0.3
                    text: instance.eventId
                    color: "gray"
                    font.pixelSize: 12
                }
                // Wraps where the screen holds no wider window.
                RowText {
                    id: summaryText
                    objectName: "summaryText"
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    text: instance.summary
                    color: "white"
                    font: theme.default_font
                }
                SfxPlayButton {
                    id: playButton
                    objectName: "playButton"
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    buttonManagesState: false
                    playing: window.playingContains(instance.eventId)

                    MouseArea {
                        objectName: "playArea"
                        anchors.fill: parent
                        onClicked: window.togglePlay(instance.eventId)
                    }
                }
            }
            MouseArea {
                objectName: "selectionArea"
                x: 0
                width: parent.width * 0.75
                height: parent.height
                onClicked: instance.select()
                onDoubleClicked: {
                    if (window.selectedSfxInstanceEventId === instance.eventId && window.enableModificationButtons()) {
                        window.stopSfx(window.selectedSfxInstanceEventId)
                        window.editSoundEffectInstanceClicked(instance.eventId)
                    }
                }
            }
            // A row that is not ready yet is greyed and deaf to the mouse.
            Rectangle {
                objectName: "notReadyVeil"
                anchors.fill: parent
                color: "#80000000"
                visible: !instance.isReady

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.AllButtons
                }
            }
        }
    }
}
