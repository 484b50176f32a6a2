import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "TimeLineStartEndSelector"
    when: windowShown
    visible: true
    width: 400
    height: 200

    Component { id: selectorComponent; TimeLineStartEndSelector {} }

    SignalSpy { id: startSpy; signalName: "changedStartBarIndex" }
    SignalSpy { id: endSpy; signalName: "changedEndBarIndex" }

    function test_layout_data() {
        return [
            { tag: "in only, select all asked", hasOut: false, showSelectAll: true, columns: 2, captions: ["Bar", "Beat"], button: false },
            { tag: "in only", hasOut: false, showSelectAll: false, columns: 2, captions: ["Bar", "Beat"], button: false },
            { tag: "in and out", hasOut: true, showSelectAll: true, columns: 4, captions: ["In Bar", "In Beat"], button: true },
            { tag: "in and out without the button", hasOut: true, showSelectAll: false, columns: 4, captions: ["In Bar", "In Beat"], button: false },
        ]
    }

    function test_layout(data) {
        const selector = createTemporaryObject(selectorComponent, testCase,
                                               { hasOut: data.hasOut, showSelectAll: data.showSelectAll })
        compare(findChild(selector, "grid").columns, data.columns)
        compare(findChild(selector, "inBarCaption").text, data.captions[0])
        compare(findChild(selector, "inBeatCaption").text, data.captions[1])
        for (const name of ["outBarCaption", "outBeatCaption", "outBarPicker", "outBeatPicker"])
            compare(findChild(selector, name).visible, data.hasOut, name)
        compare(findChild(selector, "selectAllButton").visible, data.button)
    }

    function test_bar_pickers_report_their_index() {
        const selector = createTemporaryObject(selectorComponent, testCase, { hasOut: true })
        compare(selector.inBarControl.count, 3, "the default list")
        startSpy.target = selector
        endSpy.target = selector
        selector.inBarControl.currentIndex = 2
        selector.outBarControl.currentIndex = 1
        compare(startSpy.count, 1)
        compare(startSpy.signalArguments[0][0], 2)
        compare(endSpy.count, 1)
        compare(endSpy.signalArguments[0][0], 1)
        compare(selector.inBar, "wait")
    }
}
