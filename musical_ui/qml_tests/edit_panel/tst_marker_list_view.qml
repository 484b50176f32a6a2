import QtQuick
import QtQuick.Controls
import QtTest
import com.tallowmere.musical_ui
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "MarkerListView"
    when: windowShown
    visible: true
    width: 400
    height: 300

    ListModel {
        id: markers
        ListElement { name: "Intro"; location: "0001|01" }
        ListElement { name: "Verse"; location: "0005|01" }
        ListElement { name: "<b>Chorus</b>"; location: "0009|01" }
        ListElement { name: "Bridge"; location: "0013|01" }
        ListElement { name: "Outro"; location: "0017|01" }
        ListElement { name: "Tag"; location: "0021|01" }
    }

    Component {
        id: viewComponent
        MarkerListView { width: 400; height: 300; model: markers; property var record: [] }
    }

    ZarnTheme { id: theme }

    TextMetrics {
        id: figure
        font: theme.default_font
        text: "0"
    }

    // The view and a record of its signals as "name arg".
    function make(properties) {
        const view = createTemporaryObject(viewComponent, testCase, properties || {})
        verify(view)
        view.record = []
        view.currentItemChanged.connect(function(index) { view.record.push("current " + index) })
        view.itemClicked.connect(function() { view.record.push("clicked") })
        view.editSelectedItem.connect(function() { view.record.push("edit") })
        waitForItemPolished(view)
        return view
    }

    function row(view, index) {
        const list = findChild(view, "markerList")
        tryVerify(() => list.itemAtIndex(index) !== null, 10000, "row " + index)
        return list.itemAtIndex(index)
    }

    function test_clicks_report_the_row_around_the_click() {
        const view = make()
        view.currentIndex = 0
        view.record = []
        mouseClick(row(view, 2))
        compare(view.record, ["current 2", "clicked", "current 2"])
        view.record = []
        mouseClick(row(view, 2))
        compare(view.record, ["clicked", "current 2"])
    }

    function test_a_double_click_asks_for_editing_after_the_click() {
        const view = make()
        view.currentIndex = 0
        view.record = []
        mouseDoubleClickSequence(row(view, 1))
        compare(view.record[view.record.length - 1], "edit")
        verify(view.record.indexOf("clicked") >= 0)
        verify(view.record.indexOf("clicked") < view.record.indexOf("edit"))
        compare(view.currentIndex, 1)
    }

    function test_clearing_the_row_reports_minus_one() {
        const view = make()
        view.currentIndex = 3
        view.record = []
        view.currentIndex = -1
        compare(view.record, ["current -1"])
    }

    // The first text under `item` that shows `text`.
    function textIn(item, text) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.text === text)
                return child
            const found = textIn(child, text)
            if (found)
                return found
        }
        return null
    }

    // The Location column keeps its set width where the bar|beat text fits
    // it; where it does not, it grows, so that the text ends a figure before
    // the scroll bar (a row runs on under it) and the heading reads whole.
    function test_location_column_data() {
        return [
            { tag: "set width", set: 100, kept: true },
            { tag: "too narrow", set: 40, kept: false },
            { tag: "wider than needed", set: 180, kept: true },
        ]
    }

    function test_location_column(data) {
        const view = make({ marker_loc_col_width: data.set })
        const list = findChild(view, "markerList")
        const heading = textIn(view, "Location")
        verify(heading)
        verify(heading.contentWidth <= heading.width, "the heading is cut: " + heading.contentWidth + " > " + heading.width)
        if (data.kept)
            compare(heading.width, data.set)
        else
            verify(heading.width > data.set)
        const free = list.width - list.ScrollBar.vertical.width
        for (let i = 0; i < markers.count; ++i) {
            const location = textIn(row(view, i), markers.get(i).location)
            verify(location, "row " + i)
            compare(location.width, heading.width)
            verify(!location.truncated, "row " + i + " is elided")
            const end = location.mapToItem(list, 0, 0).x + location.contentWidth
            verify(end + figure.advanceWidth <= free + 0.5, "row " + i + " ends at " + end + ", the scroll bar at " + free)
        }
    }

    function test_passed_tint_data() {
        return [
            { tag: "passed, nothing selected", current: -1, tinted: [3] },
            { tag: "passed row selected shows the highlight", current: 3, tinted: [] },
            { tag: "another row selected", current: 5, tinted: [3] }
        ]
    }

    function test_passed_tint(data) {
        const view = make()
        view.passedIndex = 3
        view.currentIndex = data.current
        for (let i = 0; i < markers.count; ++i) {
            const tint = findChild(row(view, i), "passedTint")
            const expected = data.tinted.indexOf(i) >= 0 ? Qt.darker("#363636", 1.3) : Qt.color("transparent")
            verify(Qt.colorEqual(tint.color, expected), "row " + i + " " + tint.color)
        }
    }

    function test_replacing_the_rows_keeps_the_passed_row() {
        const view = make()
        view.passedIndex = 2
        view.model = null
        view.model = markers
        compare(view.passedIndex, 2)
    }
}
