import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The song timeline: the row labels with the zoom buttons, the scrolling and
// zoomable drawing of the song (bar ruler, six rows of event items, audio
// regions, selection, playhead), edge shadows and the scroll bar. It holds no
// song data: its controller fills the rows and the bar region by name. All
// positions exchanged with it are unscaled pixels of 25 ticks.
Rectangle {
    id: control

    property int rowSize: 16
    property int rowSpacing: 10
    property real scaleDeltaHighRes: 1.0
    property real minScale: 0.15
    property real maxScale: 4.0
    property real viewScale: 1.0
    property real scrollDelta: 1.0
    property bool enableZoomAnimation: false
    property var keyMarkersBar: ({})
    property var tempoMarkersBar: ({})
    property var meterMarkersBar: ({})
    property var markersBar: ({})
    property var editsBar: ({})
    property var effectBar: ({})
    property int selectionStart: 0
    property int selectionEnd: 0
    property bool selectionActive: false
    property bool selecting: true
    property bool selectingStart: true
    property var playheadItem: playhead
    property var barsRegion: bars
    property int baseWidth: 0
    property int viewStart: mainFlick.contentX / appliedScale
    property int viewEnd: (mainFlick.contentX - paddingBeforeTimelineStart + mainFlick.width) / appliedScale
    property int paddingBeforeTimelineStart: 30

    // The scale viewStart and viewEnd follow: it takes a new viewScale only
    // after timelineScaleChanged, so receivers still read the previous view.
    property real appliedScale: 1.0
    readonly property var rowLabels: ["Bars:Beats", "Key", "Tempo", "Meter", "Markers", "Events", "Effects"]

    signal setViewStart(int val)
    signal timelineScaleChanged(double val, bool initializing)
    signal timelineClicked(int pos)

    function calculateScaledPosition(position) {
        return (position / viewScale) * 25
    }

    function zoomin(delta, doAnimation) {
        enableZoomAnimation = doAnimation
        writeScale(viewScale + delta < maxScale ? viewScale + delta : maxScale)
        enableZoomAnimation = false
    }

    function zoomout(delta, doAnimation) {
        enableZoomAnimation = doAnimation
        writeScale(viewScale - delta > minScale ? viewScale - delta : minScale)
        enableZoomAnimation = false
    }

    // While enableZoomAnimation is set, a new scale is reached in 250 ms from
    // the current one; any other write of viewScale stops that animation.
    function writeScale(value) {
        if (!enableZoomAnimation) {
            viewScale = value
            return
        }
        zoomAnimation.stop()
        zoomAnimation.from = viewScale
        zoomAnimation.to = value
        zoomAnimation.start()
    }

    function selectLargestWithSign(a, b) {
        return Math.abs(a) >= Math.abs(b) ? a : b
    }

    function maxContentX() {
        return Math.max(mainFlick.contentWidth - mainFlick.width, 0)
    }

    color: theme.default_bg_color

    onViewScaleChanged: {
        if (!animationWriting)
            zoomAnimation.stop()
        timelineScaleChanged(viewScale, false)
        appliedScale = viewScale
    }
    onSetViewStart: (val) => { mainFlick.contentX = val * viewScale }

    property real animatedScale: 1.0
    property bool animationWriting: false
    onAnimatedScaleChanged: {
        if (!zoomAnimation.running)
            return
        animationWriting = true
        viewScale = animatedScale
        animationWriting = false
    }

    NumberAnimation {
        id: zoomAnimation
        target: control
        property: "animatedScale"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    ZarnTheme { id: theme }

    Rectangle {
        id: barLeft
        objectName: "barLeft"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // 90 px, or wider when the desktop's fonts are large, so no label is
        // cut at the left: a label keeps its 8 px to the right edge and may
        // reach to 4 px of the left one.
        width: Math.max(90, Math.ceil(labelColumn.implicitWidth) + 8 + 4)
        color: theme.default_bg_color

        Column {
            id: labelColumn
            anchors.fill: parent
            anchors.margins: 8
            spacing: control.rowSpacing

            Repeater {
                model: control.rowLabels
                Text {
                    objectName: "rowLabel" + index
                    anchors.right: parent.right
                    height: control.rowSize
                    text: modelData
                    color: theme.light_text_color
                    font: theme.default_font
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                }
            }

            Row {
                anchors.right: parent.right
                spacing: 5
                FlatButton {
                    objectName: "zoomOutButton"
                    text: "-"
                    font: theme.default_font
                    height: 25
                    width: 25
                    toolTip.text: "Zoom out timeline"
                    onReleased: control.zoomout(0.6, true)
                }
                FlatButton {
                    objectName: "zoomInButton"
                    text: "+"
                    font: theme.default_font
                    height: 25
                    width: 25
                    toolTip.text: "Zoom in timeline"
                    onReleased: control.zoomin(0.6, true)
                }
            }
        }
    }

    Rectangle {
        id: masterRHS
        objectName: "masterRHS"
        anchors.left: barLeft.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: hbar.top
        color: theme.light_background_color

        Rectangle {
            objectName: "marginStrip"
            width: control.paddingBeforeTimelineStart
            height: parent.height
            color: "#2b2b2b"
        }

        MouseArea {
            id: wheelArea
            objectName: "wheelArea"
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onWheel: (wheel) => {
                if (wheel.modifiers & Qt.ControlModifier) {
                    const d = control.scaleDeltaHighRes / 12
                    if (wheel.angleDelta.y > 0)
                        control.zoomin(d, false)
                    else
                        control.zoomout(d, false)
                } else if (control.scrollDelta !== 0 && wheel.angleDelta.y !== 0) {
                    const direction = control.selectLargestWithSign(wheel.angleDelta.x, wheel.angleDelta.y)
                    if (direction < 0)
                        mainFlick.contentX = Math.max(0, mainFlick.contentX - 25)
                    else
                        mainFlick.contentX = Math.min(control.maxContentX(), mainFlick.contentX + 25)
                }
            }
        }

        Flickable {
            id: mainFlick
            objectName: "mainFlick"
            anchors.fill: parent
            clip: true
            interactive: false
            contentWidth: mainTimeBarsContent.width
            contentHeight: height

            DragHandler {
                id: panHandler
                acceptedButtons: Qt.RightButton
                dragThreshold: 0
                xAxis.enabled: true
                yAxis.enabled: false
                target: null
                property real startX: 0
                onActiveChanged: if (active) startX = mainFlick.contentX
                onTranslationChanged: {
                    if (active)
                        mainFlick.contentX = Math.min(Math.max(startX - translation.x, 0), control.maxContentX())
                }
            }

            Rectangle {
                id: mainTimeBarsContent
                objectName: "mainTimeBarsContent"
                x: control.paddingBeforeTimelineStart
                width: control.baseWidth * control.viewScale
                height: mainFlick.height
                color: theme.light_background_color

                Rectangle {
                    id: selectionRect
                    objectName: "selectionRect"
                    z: 150000
                    visible: control.selectionActive
                    x: control.selectionStart * control.viewScale
                    width: (control.selectionEnd - control.selectionStart) * control.viewScale > 0
                           ? (control.selectionEnd - control.selectionStart) * control.viewScale : 1
                    height: parent.height
                    color: "silver"
                    opacity: 0.10
                }

                MouseArea {
                    id: selectionArea
                    objectName: "selectionArea"
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    preventStealing: false
                    property bool didDrag: false
                    onPressed: (mouse) => {
                        const m = mouse.x / control.viewScale
                        didDrag = false
                        control.selectionActive = !(control.selectionActive && control.selectionStart <= m
                                                    && m <= control.selectionEnd)
                        control.selecting = true
                        control.selectingStart = false
                        control.selectionStart = m
                        control.selectionEnd = m
                    }
                    onPositionChanged: (mouse) => {
                        if (!control.selecting)
                            return
                        const m = mouse.x / control.viewScale
                        if (!control.selectingStart && m < control.selectionStart) {
                            control.selectingStart = true
                            control.selectionEnd = control.selectionStart
                            control.selectionStart = m
                        } else if (control.selectingStart && m > control.selectionEnd) {
                            control.selectingStart = false
                            control.selectionStart = control.selectionEnd
                            control.selectionEnd = m
                        } else if (control.selectingStart) {
                            control.selectionStart = m
                        } else {
                            control.selectionEnd = m
                        }
                        didDrag = control.selectionEnd !== control.selectionStart
                    }
                    onReleased: (mouse) => {
                        control.selecting = false
                        control.selectingStart = true
                        if (!didDrag) {
                            control.selectionActive = false
                            control.timelineClicked(mouse.x / control.viewScale)
                        }
                    }
                }

                Item {
                    id: bars
                    objectName: "bars"
                    anchors.fill: parent

                    property alias audioFadeBoxControl: fadeBox
                    property alias audioInBoxControl: inBox
                    property alias audioutBoxControl: outBox
                    property int audioFadeRegionPos: 0
                    property int audioFadeRegionWidth: 0
                    property int audioInRegionPos: 0
                    property int audioInRegionWidth: 0
                    property int audioOutRegionPos: 0
                    property int audioOutRegionWidth: 0
                    property bool shiftRegion: true
                    property int doubleBarIndicatorWidth: 4
                    property color audioRegionColor: "#2b2b2b"
                    property color audioRegionColorFaded: Qt.rgba(audioRegionColor.r, audioRegionColor.g,
                                                                  audioRegionColor.b, 0.15)
                    readonly property int shift: shiftRegion ? doubleBarIndicatorWidth : 0

                    Rectangle {
                        id: fadeBox
                        objectName: "audioFadeBox"
                        x: bars.audioFadeRegionPos * control.viewScale + bars.shift
                        width: Math.max(0, bars.audioFadeRegionWidth * control.viewScale - bars.shift)
                        height: bars.height
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: bars.audioRegionColor }
                            GradientStop { position: 1.0; color: bars.audioRegionColorFaded }
                        }
                    }
                    Rectangle {
                        id: outBox
                        objectName: "audioOutBox"
                        x: bars.audioOutRegionPos * control.viewScale
                        width: Math.max(0, bars.audioOutRegionWidth * control.viewScale)
                        height: bars.height
                        color: bars.audioRegionColor
                        z: fadeBox.z - 1
                    }
                    Rectangle {
                        id: inBox
                        objectName: "audioInBox"
                        x: bars.audioInRegionPos * control.viewScale
                        width: Math.max(0, bars.audioInRegionWidth * control.viewScale)
                        height: bars.height
                        color: bars.audioRegionColor
                        z: fadeBox.z - 2
                    }
                }

                Column {
                    anchors.fill: parent
                    anchors.topMargin: 8
                    anchors.leftMargin: 0
                    spacing: control.rowSpacing

                    Repeater {
                        id: rows
                        model: 7
                        Item {
                            objectName: "row" + index
                            width: mainTimeBarsContent.width
                            height: control.rowSize
                        }
                    }
                }

                Playhead {
                    id: playhead
                    objectName: "playhead"
                }
            }
        }
    }

    Rectangle {
        id: rhsShadowDummy
        objectName: "rhsShadowDummy"
        x: control.width
        width: 50
        height: control.height
        color: theme.default_bg_color
    }

    DropShadow {
        anchors.fill: rhsShadowDummy
        source: rhsShadowDummy
        horizontalOffset: -4
        verticalOffset: 0
        radius: 18
        samples: 34
        color: "#A0000000"
    }

    DropShadow {
        anchors.fill: barLeft
        source: barLeft
        horizontalOffset: 4
        verticalOffset: 0
        radius: 18
        samples: 34
        color: "#A0000000"
    }

    CustomScrollBar {
        id: hbar
        objectName: "hbar"
        orientation: Qt.Horizontal
        anchors.left: barLeft.right
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 20
        hoverEnabled: true
        active: hovered || pressed
        size: mainFlick.contentWidth > 0 ? mainFlick.width / mainFlick.contentWidth : 1
        position: mainFlick.contentWidth > 0 ? mainFlick.contentX / mainFlick.contentWidth : 0
        onPositionChanged: {
            if (!mainFlick.moving && mainFlick.contentWidth > 0)
                mainFlick.contentX = position * mainFlick.contentWidth
        }
    }

    Component.onCompleted: {
        keyMarkersBar = rows.itemAt(1)
        tempoMarkersBar = rows.itemAt(2)
        meterMarkersBar = rows.itemAt(3)
        markersBar = rows.itemAt(4)
        editsBar = rows.itemAt(5)
        effectBar = rows.itemAt(6)
    }
}
