import QtQuick
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The frame of the timeline on the "Music Edit" page.
Item {
    id: panel

    property alias timelineControl: timeline

    implicitHeight: timeline.height

    TimeLine {
        id: timeline
        objectName: "timeline"
        width: panel.width
        height: 220
        clip: true

        BasicBevel {}
    }
}
