import QtQuick

// One line of the bar ruler: a bar, a beat or the song's final double bar,
// with its label beside the top. The controllers decide what shows; the tick
// itself only draws and fades.
Item {
    id: tick

    // An alias, not a binding: a string binding makes a script string at
    // every evaluation, and a ruler has thousands of ticks.
    property alias barLabel: label.text
    property int basePos: 0
    property real viewScale: 1.0
    property bool isBar: true
    // #282828 lightened 2x (bars), 1.3x (beats) and 1.6x (beat labels),
    // written out: a ruler has thousands of ticks.
    property color barColor: isBar ? "#505050" : "#343434"
    property color labelColor: isBar ? "white" : "#404040"
    property int labelRight: label.x + label.implicitWidth
    property alias lineWidth: line.width
    property bool isEndBar: false
    property bool showLabel: true

    function fadeInMethod() {
        fade.stop()
        tick.visible = true
        line.visible = true
        fade.to = 1
        fade.start()
    }

    // Shown without a fade: a line a fade-out left transparent is opaque
    // again, as a line made now would be.
    function showAtOnce() {
        fade.stop()
        line.opacity = 1
        line.visible = true
        tick.visible = true
    }

    function fadeOutMethod() {
        if (line.opacity === 0)
            return
        fade.stop()
        fade.to = 0
        fade.start()
    }

    height: parent ? parent.height : 0
    x: basePos * viewScale
    width: label.implicitWidth + label.x + 1

    Rectangle {
        id: line
        objectName: "line"
        x: 0
        width: 1
        height: tick.height
        color: tick.barColor

        Text {
            id: label
            objectName: "label"
            x: 3
            y: 10
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: tick.labelColor
            visible: tick.showLabel
        }

        // Only the song's last tick draws the block: the others make none.
        Loader {
            active: tick.isEndBar
            sourceComponent: Rectangle {
                objectName: "endBlock"
                x: 3
                width: 3
                height: tick.height
                color: tick.barColor
            }
        }
    }

    // One animation for both directions (one object per tick, not eight); a
    // fade-out that runs to its end hides the tick, a stopped one does not.
    NumberAnimation {
        id: fade
        target: line
        property: "opacity"
        duration: 500
        onFinished: {
            if (to === 0) {
                line.visible = false
                tick.visible = false
            }
        }
    }
}
