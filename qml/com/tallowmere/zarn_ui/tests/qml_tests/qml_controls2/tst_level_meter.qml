import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "VolumeIndicatorSegmented"
    when: windowShown
    visible: true
    width: 400
    height: 100

    Component {
        id: meterComponent
        VolumeIndicatorSegmented { x: 10; y: 10; width: 340; height: 16; segments: 10 }
    }

    function make(properties) {
        const meter = createTemporaryObject(meterComponent, testCase, properties)
        verify(meter)
        return meter
    }

    function segment(meter, i) {
        return findChild(meter, "segments").itemAt(i)
    }

    // Lit share of each segment, 0 for none and 1 for a full one.
    function litShares(meter) {
        const shares = []
        for (let i = 0; i < meter.segments; ++i) {
            const s = segment(meter, i)
            shares.push(s.lit.visible ? s.lit.width / s.width : 0)
        }
        return shares
    }

    function test_segments_and_readout_data() {
        return [
            { tag: "0 dB", value: 1, full: 10, partial: -1, readout: "0 dB" },
            { tag: "half gain", value: 0.5, full: 7, partial: 0.86, readout: "-6 dB" },
            { tag: "a tenth", value: 0.1, full: 4, partial: 0.5, readout: "-20 dB" },
            { tag: "silence", value: 0, full: 0, partial: -1, readout: "-\u221e dB" }
        ]
    }

    function test_segments_and_readout(data) {
        const meter = make({ value: data.value, enableInnerGlow: false })
        const shares = litShares(meter)
        for (let i = 0; i < data.full; ++i)
            fuzzyCompare(shares[i], 1, 0.001)
        let next = data.full
        if (data.partial >= 0) {
            fuzzyCompare(shares[next], data.partial, 0.05)
            ++next
        }
        for (let i = next; i < meter.segments; ++i)
            compare(shares[i], 0, "segment " + i + " dark")
        compare(findChild(meter, "readout").text, data.readout)
    }

    function test_lit_colours_run_from_start_towards_end() {
        const meter = make({ value: 1, enableInnerGlow: false })
        verify(Colors.near(segment(meter, 0).lit.color, "#008000"), Colors.describe(segment(meter, 0).lit.color))
        const last = meter.interpolateColor(Qt.color("green"), Qt.color("lightgreen"), 0.9)
        verify(Colors.near(segment(meter, 9).lit.color, last))
        verify(!Colors.near(segment(meter, 9).lit.color, "lightgreen"), "the end colour is never reached")
        verify(Colors.near(segment(meter, 5).color, "#444444"), "dark body")
    }

    function test_interpolate_color_is_a_channel_mix() {
        const meter = make({})
        const mixed = meter.interpolateColor(Qt.rgba(0, 0, 0, 0), Qt.rgba(1, 0.5, 0, 1), 0.5)
        fuzzyCompare(mixed.r, 0.5, 0.002)
        fuzzyCompare(mixed.g, 0.25, 0.002)
        fuzzyCompare(mixed.b, 0, 0.002)
        fuzzyCompare(mixed.a, 0.5, 0.002)
    }

    function test_defaults_and_spacing() {
        const meter = make({ segments: 8, width: 200 })
        compare(meter.segmentHeight, 8)
        compare(meter.radius, 1)
        verify(meter.enableInnerGlow)
        const barWidth = findChild(meter, "segmentBar").width
        compare(meter.spacing, Math.max(1, Math.ceil(barWidth / 8 * 0.05)))
    }

    function test_value_shows_at_once() {
        const meter = make({ value: 1, enableInnerGlow: false })
        meter.value = 0
        compare(litShares(meter), [0, 0, 0, 0, 0, 0, 0, 0, 0, 0])
    }
}
