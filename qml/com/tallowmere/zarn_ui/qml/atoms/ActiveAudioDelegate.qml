import QtQuick
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// One sound of the active-audio list: a pin that keeps the sound listed after
// it ends, its name and times over a faint bar of the part already played
// (a click there seeks), and a play/stop button. The row writes `progress`
// and `isPinned` into its model row and asks for play and stop by signals;
// what plays is the sound-effect library's business.
Item {
    id: row

    property QtObject theme: ownTheme
    property alias background: centre
    // The model row (a list view's `model` object): roles id, name, duration,
    // progress, isPlaying and isPinned; progress and isPinned are written back.
    property var track: null

    readonly property var playerId: track ? track.id : 0
    readonly property string trackName: track && track.name ? String(track.name) : ""
    readonly property real duration: track ? Number(track.duration) : 0
    readonly property real progress: track ? Number(track.progress) : 0
    readonly property bool isPlaying: track ? Boolean(track.isPlaying) : false
    readonly property bool isPinned: track ? Boolean(track.isPinned) : false

    // The pin's picture and grey veil are the row's own state: they follow the
    // pointer, not `isPinned`.
    readonly property url pinIcon: "qrc:/images/keep.svg"
    readonly property url unpinIcon: "qrc:/images/keep_off.svg"
    property url shownPinIcon: pinIcon
    property bool pinOverlayShown: true

    signal playTrack(int playerId)
    signal stopTrack(int playerId, bool isUrgent)
    signal setPosition(int playerId, real position)

    // Minutes and seconds, both cut down: 125.7 s reads 2:05.
    function formatTime(time) {
        const minutes = Math.floor(time / 60)
        const seconds = Math.floor(time % 60)
        return minutes + ":" + (seconds < 10 ? "0" : "") + seconds
    }

    function toggleIsPlaying() {
        if (isPlaying)
            stopTrack(playerId, false)
        else
            playTrack(playerId)
    }

    // A click in the first or the last second snaps to that end, so a
    // replay can start cleanly from the beginning.
    function seekAt(x) {
        if (!(duration > 0) || !track)
            return
        const fraction = x / centre.width
        const time = fraction * duration
        if (time < 1)
            track.progress = 0
        else if (duration - time < 1)
            track.progress = 1
        else
            track.progress = fraction
        setPosition(playerId, Number(track.progress))
    }

    function clickPin() {
        if (track)
            track.isPinned = !isPinned
        if (shownPinIcon === unpinIcon)
            shownPinIcon = pinIcon
        pinOverlayShown = !pinOverlayShown
    }

    ZarnTheme { id: ownTheme }

    Item {
        id: pin
        objectName: "pin"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48

        Image {
            id: pinImage
            objectName: "pinImage"
            anchors.centerIn: parent
            width: 20
            height: 20
            sourceSize.width: 20
            sourceSize.height: 20
            fillMode: Image.PreserveAspectFit
            source: row.shownPinIcon
        }
        ColorOverlay {
            objectName: "pinOverlay"
            anchors.fill: pinImage
            source: pinImage
            color: "#5a5a5a"
            visible: row.pinOverlayShown
        }
        MouseArea {
            objectName: "pinArea"
            anchors.fill: parent
            hoverEnabled: true
            onEntered: if (row.isPinned) row.shownPinIcon = row.unpinIcon
            onExited: row.shownPinIcon = row.pinIcon
            onClicked: row.clickPin()
        }
    }

    Item {
        id: centre
        objectName: "centre"
        anchors.left: pin.right
        anchors.right: playBox.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Rectangle {
            objectName: "playedPart"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: row.progress * centre.width
            color: "#10FFFFFF"
        }

        Column {
            id: lines
            anchors.fill: parent
            anchors.margins: 5
            spacing: 5

            Text {
                objectName: "nameLine"
                width: lines.width
                height: (lines.height - lines.spacing) / 2
                text: row.trackName !== "" ? row.trackName : qsTr("Name not set")
                color: row.theme.light_text_color
                font.pixelSize: row.theme.default_font.pixelSize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            Text {
                objectName: "timeLine"
                width: lines.width
                height: (lines.height - lines.spacing) / 2
                text: row.duration > 0
                      ? row.formatTime(row.progress * row.duration) + " / " + row.formatTime(row.duration)
                      : "0:00 / 0:00"
                color: row.theme.default_text_color
                font.pixelSize: row.theme.small_font.pixelSize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        MouseArea {
            objectName: "seekArea"
            anchors.fill: parent
            onClicked: (mouse) => row.seekAt(mouse.x)
        }
    }

    Item {
        id: playBox
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40

        SfxPlayButton {
            id: playButton
            objectName: "playButton"
            anchors.centerIn: parent
            width: 28
            height: 28
            playing: row.isPlaying
            buttonManagesState: false

            MouseArea {
                objectName: "playArea"
                anchors.fill: parent
                onClicked: {
                    playButton.handleClick(row.isPlaying)
                    row.toggleIsPlaying()
                }
            }
        }
    }
}
