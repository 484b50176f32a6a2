import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// A segmented level meter of a linear gain (1 = 0 dB). It lights as far as a
// volume slider set to that gain would stand (the volume law) and reads the
// gain in whole dB. Each value shows at once: no smoothing or peak hold.
Item {
    id: control

    property real value: 0.0
    property int segments: 8
    property color startColor: "green"
    property color endColor: "lightgreen"
    property color darkSegmentColor: "#444"
    property int segmentHeight: 8
    property int spacing: Math.max(Math.ceil(segmentHeight * 0.10), Math.ceil(bar.width / segments * 0.05))
    property int radius: Math.ceil(segmentHeight * 0.10)
    // One shader effect per segment; off where that costs too much.
    property bool enableInnerGlow: true

    // Position of a volume slider set to this gain: e^(20 log10(g) / 25).
    readonly property real fillFraction: value > 0 ? Math.exp(20 * Math.log10(value) / 25) : 0
    readonly property string readout: value === 0 ? "-\u221e dB" : Math.round(20 * Math.log10(value)) + " dB"

    function interpolateColor(startColor, endColor, progress) {
        return Qt.rgba(startColor.r + (endColor.r - startColor.r) * progress,
                       startColor.g + (endColor.g - startColor.g) * progress,
                       startColor.b + (endColor.b - startColor.b) * progress,
                       startColor.a + (endColor.a - startColor.a) * progress)
    }

    // Width of the lit part of segment i.
    function litWidth(i) {
        const n = segments
        const q = i / n
        const segmentWidth = (bar.width - spacing * n) / n
        if (q + 1 / n < fillFraction)
            return segmentWidth
        return Math.max(0, Math.min(segmentWidth, (fillFraction - q) * (bar.width - spacing * (n - 1))))
    }

    implicitHeight: segmentHeight + 4

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Item {
            id: bar
            objectName: "segmentBar"
            Layout.fillWidth: true
            Layout.preferredHeight: control.segmentHeight

            Row {
                spacing: control.spacing

                Repeater {
                    id: segmentRepeater
                    objectName: "segments"
                    model: control.segments

                    delegate: Rectangle {
                        id: segment

                        readonly property real position: index / control.segments
                        readonly property alias lit: litPart

                        width: (bar.width - control.spacing * control.segments) / control.segments
                        height: bar.height
                        radius: control.radius
                        color: control.darkSegmentColor

                        Rectangle {
                            id: litPart
                            objectName: "lit"
                            width: control.litWidth(index)
                            height: parent.height
                            radius: control.radius
                            visible: width > 0
                            color: control.fillFraction > segment.position
                                   ? control.interpolateColor(control.startColor, control.endColor, segment.position)
                                   : "#444"
                        }

                        Loader {
                            anchors.fill: litPart
                            active: control.enableInnerGlow && litPart.visible
                            sourceComponent: InnerShadow {
                                source: litPart
                                color: "yellow"
                                radius: 22
                                samples: 32
                                horizontalOffset: 0
                                verticalOffset: 0
                                cached: true
                                smooth: true
                            }
                        }
                    }
                }
            }
        }

        Text {
            id: readoutText
            objectName: "readout"
            // Room for the widest level the program plays ("-80 dB", its
            // floor), so the meter keeps one width; a wider text still gets
            // its own width rather than running into the segments.
            Layout.preferredWidth: Math.ceil(Math.max(widestReadout.advanceWidth, implicitWidth))
            horizontalAlignment: Text.AlignRight
            font.pixelSize: 10
            color: "silver"
            text: control.readout

            TextMetrics {
                id: widestReadout
                font: readoutText.font
                text: "-88 dB"
            }
        }
    }
}
