import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "MainWindowTimelineSelection"

    Component {
        id: mainWindow
        MusicalMain {}
    }

    function test_selection_from_ticks() {
        const window = createTemporaryObject(mainWindow, null)
        const timeline = window.timelineControl
        compare(timeline.objectName, "timeline")
        window.setSelectionStart(1010)
        compare(timeline.selectionStart, 40)
        verify(!timeline.selectionActive, "the start alone does not select")
        window.setSelectionEnd(1010)
        compare(timeline.selectionEnd, 40)
        verify(timeline.selectionActive)
    }
}
