import QtQuick
import QtTest
import com.tallowmere.musical_ui
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "EventListView"
    when: windowShown
    visible: true
    width: 400
    height: 300

    ListModel {
        id: events
        ListElement { inbeat: "0001|01"; out: "0003|01"; type: "Vamp"; count: "2x" }
        ListElement { inbeat: "0004|01"; out: "-"; type: "OSC"; count: "\u25B6 thunder" }
        ListElement { inbeat: "0005|01"; out: "0006|01"; type: "Cut"; count: "" }
        ListElement { inbeat: "0007|01"; out: "-"; type: "Caesura"; count: "" }
        ListElement { inbeat: "0008|01"; out: "0009|01"; type: "TempoScale"; count: "105%" }
    }

    ZarnTheme { id: theme }

    TextMetrics {
        id: longestType
        font: theme.default_font
        text: "TempoScale"
    }

    TextMetrics {
        id: figure
        font: theme.default_font
        text: "0"
    }

    Component {
        id: viewComponent
        EventListView { width: 400; height: 300; model: events; property var record: [] }
    }

    function make(properties) {
        const view = createTemporaryObject(viewComponent, testCase, properties || {})
        verify(view)
        view.record = []
        view.currentItemChanged.connect(function(index) { view.record.push("current " + index) })
        view.editSelectedItem.connect(function() { view.record.push("edit") })
        waitForItemPolished(view)
        return view
    }

    function row(view, index) {
        const list = findChild(view, "eventList")
        tryVerify(() => list.itemAtIndex(index) !== null, 10000, "row " + index)
        return list.itemAtIndex(index)
    }

    function test_columns_share_the_width_less_the_scroll_bar() {
        const view = make()
        const list = findChild(view, "eventList")
        compare(list.width, 398)
        compare(view.headerBarWidth, 368)
        // The list is 2 px narrower than the view (its 1 px margins): a
        // 400 px list gives the widths of a 400 px wide list view below.
        view.width = 402
        waitForItemPolished(view)
        compare(view.headerBarWidth, 370)
        // Type takes what its longest kind and a figure's gap need from Value.
        const typeWidth = Math.max(70, Math.ceil(longestType.width + figure.advanceWidth))
        const expected = [25, 81, 81, typeWidth, 111 - (typeWidth - 70)]
        for (let i = 0; i < 5; ++i)
            tryCompare(findChild(view, "header" + i), "width", expected[i], 10000, "header " + i)
        const first = row(view, 0)
        const cells = ["iconCell", "inText", "outText", "typeText", "valueText"]
        for (let i = 0; i < 5; ++i)
            tryVerify(() => Math.round(findChild(first, cells[i]).width) === expected[i], 10000, cells[i])
        const header = findChild(view, "header1")
        const cell = findChild(first, "inText")
        compare(cell.mapToItem(view, 0, 0).x - header.mapToItem(view, 0, 0).x, 10)
    }

    function test_the_longest_kind_is_not_elided() {
        const view = make()
        const type = findChild(row(view, 4), "typeText")
        compare(type.text, "TempoScale")
        verify(!type.truncated)
    }

    // However narrow the list, the texts of the In, Out, Type and Value
    // columns keep a figure apart and whole; the Value column gives up the
    // width the others need, so the row stays as wide as before.
    function test_bar_beat_columns_keep_apart_data() {
        return [
            { tag: "shares wide enough", width: 402 },
            { tag: "shares too narrow", width: 300 },
        ]
    }

    function test_bar_beat_columns_keep_apart(data) {
        const view = make({ width: data.width })
        const cells = ["inText", "outText", "typeText", "valueText"]
        let total = 0
        for (let i = 0; i < 5; ++i)
            total += findChild(view, "header" + i).width
        verify(total <= view.headerBarWidth, total + " > " + view.headerBarWidth)
        for (let r = 0; r < events.count; ++r) {
            const cellsOfRow = cells.map(name => findChild(row(view, r), name))
            // The row's cells take their headings' widths once laid out.
            for (let c = 0; c < cellsOfRow.length; ++c) {
                const heading = findChild(view, "header" + (c + 1))
                tryVerify(() => Math.round(cellsOfRow[c].width) === heading.width, 10000, "row " + r + " " + cells[c])
            }
            for (let c = 0; c + 1 < cellsOfRow.length; ++c) {
                const text = cellsOfRow[c]
                const next = cellsOfRow[c + 1]
                verify(!text.truncated, "row " + r + " " + cells[c] + " is elided")
                if (next.text === "")
                    continue
                const gap = next.mapToItem(view, 0, 0).x - (text.mapToItem(view, 0, 0).x + text.contentWidth)
                verify(gap >= figure.advanceWidth - 0.5,
                       "row " + r + ": " + text.text + " and " + next.text + " are " + gap + " px apart")
            }
        }
    }

    function test_clicks_report_the_row_twice_when_it_changes() {
        const view = make()
        view.currentIndex = 0
        view.record = []
        mouseClick(row(view, 2))
        compare(view.record, ["current 2", "current 2"])
        view.record = []
        mouseClick(row(view, 2))
        compare(view.record, ["current 2"])
    }

    function test_double_click_asks_for_editing_data() {
        return [
            { tag: "OSC row, OSC off", row: 1, enableOsc: false, edit: false },
            { tag: "OSC row, OSC on", row: 1, enableOsc: true, edit: true },
            { tag: "cut row without value, OSC off", row: 2, enableOsc: false, edit: true }
        ]
    }

    function test_double_click_asks_for_editing(data) {
        const view = make({ enableOsc: data.enableOsc })
        mouseDoubleClickSequence(row(view, data.row))
        compare(view.currentIndex, data.row)
        verify(view.record.indexOf("current " + data.row) >= 0)
        compare(view.record.indexOf("edit") >= 0, data.edit)
    }

    function test_icons_data() {
        return [
            { tag: "Skip", type: "Skip", source: "qrc:/images/fermata_event.svg" },
            { tag: "Fermata", type: "Fermata", source: "qrc:/images/fermata_event.svg" },
            { tag: "Tempo", type: "Tempo", source: "qrc:/images/tempo_event.svg" },
            { tag: "TempoScale", type: "TempoScale", source: "qrc:/images/tempo_event.svg" },
            { tag: "OSC", type: "OSC", source: "qrc:/images/lan.svg" },
            { tag: "Ambient Sfx", type: "Ambient Sfx", source: "qrc:/images/ambient_audio_event.svg" },
            { tag: "lower case is unknown", type: "vamp", source: "" },
            { tag: "inherited name is unknown", type: "toString", source: "" }
        ]
    }

    function test_icons(data) {
        const view = make()
        compare(view.getSourceImage(data.type), data.source)
    }

    function test_icons_load_and_stay_within_a_line() {
        const view = make()
        for (let i = 0; i < events.count; ++i) {
            const icon = findChild(row(view, i), "icon")
            tryCompare(icon, "status", Image.Ready)
            verify(icon.height <= findChild(row(view, i), "inText").height)
        }
    }
}
