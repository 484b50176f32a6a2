import QtQuick
import QtTest
import com.tallowmere.musical_ui

// The edit bar's tool buttons in the real main window: each click comes out
// of the window as a tool request with ticks taken from the timeline.
TestCase {
    id: testCase
    name: "MainWindowTools"
    when: windowShown
    visible: true
    width: 200
    height: 100

    Component {
        id: mainComponent
        MusicalMain { property var emitted: [] }
    }

    function createWindow() {
        const window = createTemporaryObject(mainComponent, null, { showAlbumArtImage: false, showFade: true })
        verify(window)
        for (const name of ["caesuraButtonPressed", "skipButtonPressed", "cutButtonPressed", "oscButtonPressed"]) {
            window[name].connect(function() {
                window.emitted.push([name].concat(Array.prototype.slice.call(arguments).map(String)).join(" "))
            })
        }
        return window
    }

    function click(window, button) {
        const item = findChild(window.editPanelControl.editBarControl, button)
        verify(item, button)
        mouseClick(item)
    }

    function test_tool_clicks_carry_ticks_data() {
        return [
            { tag: "no selection: the playhead twice", active: false, start: 0, end: 0, playheadX: 76,
              expected: ["caesuraButtonPressed 1900", "skipButtonPressed 1900 1900", "cutButtonPressed 1900 1900"] },
            { tag: "selection as stored", active: true, start: 80, end: 40, playheadX: 0,
              expected: ["caesuraButtonPressed 2000", "skipButtonPressed 2000 1000", "cutButtonPressed 2000 1000"] }
        ]
    }

    function test_tool_clicks_carry_ticks(data) {
        const window = createWindow()
        const timeline = window.timelineControl
        timeline.viewScale = 1.0
        timeline.selectionActive = data.active
        timeline.selectionStart = data.start
        timeline.selectionEnd = data.end
        timeline.playheadItem.x = data.playheadX
        click(window, "caesuraButton")
        click(window, "skipButton")
        click(window, "cutButton")
        compare(window.emitted, data.expected)
    }

    function test_the_bar_follows_the_editing_permission() {
        const window = createWindow()
        const bar = window.editPanelControl.editBarControl
        verify(bar.enabled)
        window.setAdminPermission(false)
        verify(!bar.enabled)
        click(window, "caesuraButton")
        compare(window.emitted, [])
        window.setAdminPermission(true)
        verify(bar.enabled)
    }

    function test_osc_follows_the_window() {
        const window = createWindow()
        window.oscEnable = false
        verify(!window.editPanelControl.oscEnable)
        verify(!window.editPanelControl.eventListControl.enableOsc)
        click(window, "oscButton")
        compare(window.emitted, [])
    }
}
