import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The sounds the sound-effect library plays or holds, one row each. Rows ask
// the model itself to play and stop (its playTrack and stopTrack signals) and
// announce seeks through setPosition, which the holder passes on to the
// player.
Item {
    id: list

    property alias model: view.model
    property alias delegate: view.delegate
    property QtObject theme: ownTheme
    property alias background: backgroundRect

    signal setPosition(int playerId, real position)

    width: 200
    height: 300

    ZarnTheme { id: ownTheme }

    Rectangle {
        id: backgroundRect
        objectName: "background"
        anchors.fill: parent
        color: list.theme.default_bg_color
    }

    ListView {
        id: view
        objectName: "listView"
        anchors.fill: parent
        clip: true
        spacing: 5
        delegate: defaultDelegate

        ScrollBar.vertical: CustomScrollBar { id: scrollBar }
    }

    Component {
        id: defaultDelegate

        ActiveAudioDelegate {
            required property var model

            objectName: "activeAudioRow"
            width: view.width - (scrollBar.visible ? scrollBar.width : 0)
            height: 40
            theme: list.theme
            track: model

            onPlayTrack: (playerId) => view.model.playTrack(playerId)
            onStopTrack: (playerId, isUrgent) => view.model.stopTrack(playerId, isUrgent)
            onSetPosition: (playerId, position) => list.setPosition(playerId, position)
        }
    }
}
