import QtQuick

// A small pie that fills clockwise over `totalTime` seconds once started and
// hides itself when full.
Rectangle {
    id: indicator

    property real progress: 0
    property real angle: 0
    property real totalTime: 10.0
    property real startTime: 0
    property alias timer: progressTimer
    property color pieColor: "#219ebc"

    function start(timeInSec) {
        if (timeInSec > 0) {
            totalTime = timeInSec
            progressTimer.start()
            visible = true
        }
    }

    function stop() {
        progressTimer.stop()
        visible = false
    }

    width: 32
    height: 32
    visible: false
    color: "transparent"

    Timer {
        id: progressTimer
        interval: 50
        repeat: true
        running: false
        onRunningChanged: {
            if (running)
                indicator.startTime = Date.now()
        }
        onTriggered: {
            indicator.progress = (Date.now() - indicator.startTime) / 1000 / indicator.totalTime
            if (indicator.progress >= 1) {
                indicator.progress = 1
                indicator.stop()
            }
            indicator.angle = indicator.progress * 360
            pie.requestPaint()
        }
    }

    Canvas {
        id: pie
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            const centreX = width / 2
            const centreY = height / 2
            const startAngle = -Math.PI / 2
            ctx.beginPath()
            ctx.moveTo(centreX, centreY)
            ctx.arc(centreX, centreY, width / 2, startAngle, startAngle + indicator.angle * Math.PI / 180, false)
            ctx.lineTo(centreX, centreY)
            ctx.closePath()
            ctx.fillStyle = indicator.pieColor
            ctx.fill()
        }
    }
}
