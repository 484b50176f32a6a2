import QtQuick
import com.tallowmere.zarn_ui

// Inputs, spin boxes, combo box, check box, lists, tabs, sliders, dial and
// level meters. Probes are placed from the controls' own geometry.
Rectangle {
    id: page
    width: 600
    height: 400
    color: "#606060"

    ZarnTheme { id: theme }

    // Centre of segment `i` of a meter, in page coordinates.
    function segmentCentre(meter, i) {
        const bar = meter.children[0].children[0]
        const segment = bar.children[0].children[i]
        return segment.mapToItem(page, segment.width / 2, segment.height / 2)
    }
    function trackPoint(slider, fraction) {
        const track = slider.background
        return track.mapToItem(page, fraction * track.width, track.height / 2)
    }
    function inside(item, dx, dy) {
        return item.mapToItem(page, dx, dy)
    }

    property int settleMs: 1500
    // Probes are placed once the page has laid itself out.
    property bool settled: false
    Timer { interval: 1000; running: true; onTriggered: page.settled = true }
    property var probes: !settled ? [] : [
        { name: "closed combo", x: inside(combo, 3, 3).x, y: inside(combo, 3, 3).y, color: "#1b1b1b", tolerance: 1 },
        { name: "checked box", x: inside(checkBox.indicator, 3, 11).x, y: inside(checkBox.indicator, 3, 11).y, color: "#4682b4", tolerance: 1 },
        { name: "tick", x: inside(checkBox.indicator, 13, 10).x, y: inside(checkBox.indicator, 13, 10).y, color: "#ffffff", tolerance: 30 },
        { name: "meter segment 0", x: segmentCentre(plainMeter, 0).x, y: segmentCentre(plainMeter, 0).y, color: "#008000", tolerance: 1 },
        { name: "meter segment 9", x: segmentCentre(plainMeter, 9).x, y: segmentCentre(plainMeter, 9).y, color: "#444444", tolerance: 1 },
        { name: "glowing segment 0", x: segmentCentre(glowMeter, 0).x, y: segmentCentre(glowMeter, 0).y, color: "#008000", tolerance: 3, unlike: true },
        { name: "volume track left of the handle", x: trackPoint(volume, 0.1).x, y: trackPoint(volume, 0.1).y, color: "#26a5de", tolerance: 1 },
        { name: "volume track right of the handle", x: trackPoint(volume, 0.95).x, y: trackPoint(volume, 0.95).y, color: "#555555", tolerance: 1 },
        { name: "current list row", x: inside(list, 5, 45).x, y: inside(list, 5, 45).y, color: "#363636", tolerance: 1 },
        { name: "current tab", x: inside(playlistTab, 3, playlistTab.height / 2).x, y: inside(playlistTab, 3, playlistTab.height / 2).y, color: "#202020", tolerance: 1 },
        { name: "other tab", x: inside(markerTab, 3, markerTab.height / 2).x, y: inside(markerTab, 3, markerTab.height / 2).y, color: "#191919", tolerance: 1 }
    ]

    // Left column
    CustomComboBox {
        id: combo
        x: 10
        y: 10
        model: ["Built-in Output", "USB Interface"]
    }
    CustomCheckbox {
        id: checkBox
        x: 150
        y: 8
        checked: true
        checkboxTextStr: "Loop"
        checkboxTextColor: "white"
    }
    CustomCheckbox {
        x: 240
        y: 8
        checkboxTextStr: "Ask"
    }

    VolumeIndicatorSegmented {
        id: plainMeter
        x: 10
        y: 60
        width: 300
        height: 16
        segments: 10
        value: 0.5
        enableInnerGlow: false
    }
    VolumeIndicatorSegmented {
        id: glowMeter
        x: 10
        y: 85
        width: 300
        height: 16
        segments: 10
        value: 0.5
    }

    ZarnCustomVolumeSlider {
        id: volume
        x: 10
        y: 115
        width: 300
        value: 0.5
    }
    ZarnCustomSlider {
        x: 10
        y: 155
        width: 300
        from: -6
        to: 6
        value: 2
        zeroMark: 0
    }

    CustomTwoColumnListView {
        id: list
        x: 10
        y: 200
        width: 300
        height: 110
        currentIndex: 1
        highlightMoveDuration: 0
        model: ListModel {
            ListElement { first: "Lighting desk"; second: "10.0.0.12:8001, UDP" }
            ListElement { first: "Sound desk"; second: "10.0.0.13:53000, TCP" }
            ListElement { first: "Video server"; second: "10.0.0.20:9000, UDP" }
        }
    }

    CustomTabBar {
        x: 10
        y: 330
        width: 400
        currentIndex: 0
        CustomTabButton { id: playlistTab; text: "Playlist"; source: "qrc:/images/arrow_drop_down.svg" }
        CustomTabButton { id: markerTab; text: "Marker List"; source: "qrc:/images/arrow_drop_down.svg" }
        CustomTabButton { text: "Mixer" }
    }

    // Right column
    Column {
        x: 340
        y: 10
        spacing: 12

        RecessedTextInput { width: 200; text: "Marker 12" }
        RecessedTextInput { width: 200; text: "read-only"; editable: false }
        RecessedSpinBox { width: 125; from: 1; to: 500; defaultValue: "2" }
        RecessedSpinBox { width: 125; from: 0; to: 500 }
        CustomSpinBox { width: 125; from: 0; to: 127; intValue: 78 }
        CustomTextInput { width: 200; text: "plain field" }
        Row {
            spacing: 20
            ZarnCustomDial { value: 0.5 }
            ZarnCustomDial { value: 0 }
            ZarnCustomDial { value: -1; enabled: false }
        }
        CustomComboBox { width: 100; enabled: false; model: ["disabled"] }
    }
}
