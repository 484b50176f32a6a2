import QtQuick

// The face of a sound's play control: a green triangle while the sound is
// silent, a red square while it plays. It only draws; its holder lays a mouse
// area over it and decides what a click means.
Item {
    id: button

    property bool playing: false
    // False: the holder binds `playing` and handleClick() leaves it alone.
    property bool buttonManagesState: true

    function handleClick(isPlaying) {
        if (buttonManagesState)
            playing = isPlaying
    }

    onPlayingChanged: face.redraw()

    Canvas {
        id: face
        objectName: "face"
        anchors.fill: parent

        function redraw() {
            if (available)
                getContext("2d").reset()
            requestPaint()
        }

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const w = width
            const h = height
            if (button.playing) {
                ctx.fillStyle = "red"
                ctx.fillRect(w / 4, h / 4, w / 2, h / 2)
            } else {
                ctx.fillStyle = "green"
                ctx.beginPath()
                ctx.moveTo(w / 4, h / 4)
                ctx.lineTo(w / 4, 3 * h / 4)
                ctx.lineTo(3 * w / 4, h / 2)
                ctx.closePath()
                ctx.fill()
            }
        }
    }
}
