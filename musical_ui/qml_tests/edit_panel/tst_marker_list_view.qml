import QtQuick
import QtTest
import com.tallowmere.musical_ui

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

    // The view and a record of its signals as "name arg".
    function make() {
        const view = createTemporaryObject(viewComponent, testCase)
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
        tryVerify(() => list.itemAtIndex(index) !== null, 1000, "row " + index)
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
