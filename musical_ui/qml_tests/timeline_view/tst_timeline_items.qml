import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "TimelineItems"
    when: windowShown
    visible: true
    width: 1000
    height: 200

    // A row of the timeline: the items' parent.
    Item {
        id: row
        x: 300
        y: 50
        width: 600
        height: 16
    }

    Component { id: regionComponent; TimeRegion {} }
    Component { id: glyphComponent; TimeLineGlyph {} }
    Component { id: caesuraComponent; TimeLineCaesura {} }
    Component { id: markerComponent; TimeLineMarker {} }

    SignalSpy { id: clickedSpy; signalName: "clicked" }
    SignalSpy { id: draggedSpy; signalName: "dragged" }

    function watch(item) {
        clickedSpy.target = item
        clickedSpy.clear()
        draggedSpy.target = item
        draggedSpy.clear()
    }

    // As its controller makes it: width, then position, then colour.
    function createRegion(position, width, scale, editable) {
        const region = createTemporaryObject(regionComponent, row, { editable: editable, baseWidth: width })
        region.basePositionSet(position)
        region.baseColor = "#00BFFF"
        region.viewScaleSet(scale)
        watch(region)
        return region
    }

    // Past the platform's drag threshold first, then on to dx from the
    // press: the whole travel counts, the threshold's part too. The pointer
    // is placed in the test's frame, which does not move.
    function drag(item, x, y, dx) {
        const step = dx < 0 ? -20 : 20
        const p = item.mapToItem(testCase, x, y)
        mousePress(testCase, p.x, p.y)
        mouseMove(testCase, p.x + step, p.y)
        mouseMove(testCase, p.x + dx, p.y)
        mouseRelease(testCase, p.x + dx, p.y)
    }

    function test_region_geometry() {
        const region = createRegion(100, 40, 2, true)
        compare(region.x, 200)
        compare(region.width, 80)
        compare(region.height, 16)
        compare(findChild(region, "rightHandle").x, 77)
        verify(Qt.colorEqual(region.color, "#00BFFF"))
        compare(region.opacity, 0.7)
    }

    function test_region_drags_data() {
        return [
            { tag: "body right 50 at zoom 2", pos: 100, width: 40, scale: 2, at: 40, dx: 50,
              expected: [125, 165, false, false] },
            { tag: "to x -10 at zoom 0.15", pos: 0, width: 400, scale: 0.15, at: 30, dx: -10,
              expected: [-66, 333, false, false] },
        ]
    }

    function test_region_drags(data) {
        const region = createRegion(data.pos, data.width, data.scale, true)
        drag(findChild(region, "mouseArea"), data.at, 8, data.dx)
        compare(draggedSpy.count, 1)
        compare(Array.from(draggedSpy.signalArguments[0]), data.expected)
        compare(clickedSpy.count, 0)
    }

    function test_region_end_trim_keeps_three_unscaled_pixels() {
        const region = createRegion(100, 40, 4, true)
        const strip = findChild(region, "rightHandleMouseArea")
        drag(strip, 1, 8, -400)
        compare(region.width, 6)
        compare(draggedSpy.count, 1)
        compare(Array.from(draggedSpy.signalArguments[0]), [100, 103, false, true])
    }

    function test_a_press_on_a_strip_emits_nothing_data() {
        return [{ tag: "start strip", x: 1 }, { tag: "end strip", x: 78 }]
    }

    function test_a_press_on_a_strip_emits_nothing(data) {
        const region = createRegion(100, 40, 2, true)
        mouseClick(region, data.x, 8)
        compare(clickedSpy.count, 0)
        compare(draggedSpy.count, 0)
    }

    function test_region_click_and_not_editable() {
        const region = createRegion(100, 40, 2, false)
        mouseClick(region, 40, 8)
        compare(clickedSpy.count, 1)
        drag(findChild(region, "mouseArea"), 40, 8, 50)
        compare(region.x, 200, "a region that is not editable stays")
        compare(draggedSpy.count, 0)
    }

    function test_glyph() {
        const glyph = createTemporaryObject(glyphComponent, row, { basePosition: 100, viewScale: 2, editable: true })
        watch(glyph)
        compare(glyph.x, 190)
        compare(glyph.width, 20)
        compare(glyph.glyphPath, "qrc:/images/sfx.svg")
        drag(glyph, 10, 10, 20)
        compare(draggedSpy.count, 1)
        compare(Array.from(draggedSpy.signalArguments[0]), [110, 115])
    }

    function test_a_glyph_that_is_not_editable_ignores_the_pointer() {
        const glyph = createTemporaryObject(glyphComponent, row, { basePosition: 100, enableOsc: false })
        watch(glyph)
        mouseClick(glyph, 10, 10)
        mouseDoubleClickSequence(glyph, 10, 10)
        drag(glyph, 10, 10, 20)
        compare(clickedSpy.count, 0)
        compare(draggedSpy.count, 0)
        compare(findChild(glyph, "mainImage").opacity, 0.3)
    }

    function test_caesura_drag() {
        const caesura = createTemporaryObject(caesuraComponent, row, { basePosition: 50, viewScale: 2, editable: true })
        watch(caesura)
        drag(caesura, 5, 8, 30)
        compare(draggedSpy.count, 1)
        compare(Array.from(draggedSpy.signalArguments[0]), [65, 70])
    }

    function test_marker_with_a_hidden_label() {
        const marker = createTemporaryObject(markerComponent, row,
                                             { basePosition: 100, labelText: "Act 1", visibleLabel: false })
        compare(marker.height, 4)
        const diamond = findChild(marker, "marker")
        verify(diamond.visible)
        verify(!findChild(marker, "mainLabel").visible)
        const centre = diamond.mapToItem(marker, diamond.width / 2, diamond.height / 2)
        compare(centre.x, 0)
        compare(centre.y, 8)
    }

    // The tool tip is made while the pointer is on the diamond and goes when
    // it leaves; the text shows as plain text.
    function test_a_hidden_label_shows_its_text_as_a_tool_tip_on_the_diamond() {
        const marker = createTemporaryObject(markerComponent, row,
                                             { basePosition: 100, labelText: "<b>Act</b>", visibleLabel: false })
        const loader = findChild(marker, "toolTipLoader")
        compare(loader.item, null)
        const diamond = findChild(marker, "diamondArea")
        mouseMove(diamond, diamond.width / 2, diamond.height / 2)
        tryVerify(() => loader.item !== null && loader.item.visible)
        compare(loader.item.text, "<b>Act</b>")
        compare(loader.item.contentItem.textFormat, Text.PlainText)
        mouseMove(testCase, 5, 5)
        tryCompare(loader, "item", null)
    }

    function test_marker_label_width_and_plain_text() {
        const marker = createTemporaryObject(markerComponent, row, { basePosition: 100, labelText: "<b>Act</b>" })
        const label = findChild(marker, "mainLabel")
        compare(label.textFormat, Text.PlainText)
        compare(label.text, "<b>Act</b> ")
        compare(marker.x, 100)
        compare(marker.height, 20)
        verify(marker.width > 20, "the tags are measured as text")
    }

    function test_marker_clicks_only_while_editable_data() {
        return [{ tag: "editable", editable: true, clicks: 1 }, { tag: "display only", editable: false, clicks: 0 }]
    }

    function test_marker_clicks_only_while_editable(data) {
        const marker = createTemporaryObject(markerComponent, row,
                                             { basePosition: 10, labelText: "Key", editable: data.editable })
        watch(marker)
        mouseClick(findChild(marker, "mouseTextArea"), 5, 8)
        compare(clickedSpy.count, data.clicks)
    }
}
