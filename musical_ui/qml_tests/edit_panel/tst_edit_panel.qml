import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "EditPanel"
    when: windowShown
    visible: true
    width: 1366
    height: 450

    // The panel reads the theme of the document that creates it.
    ZarnTheme { id: theme }

    Component {
        id: panelComponent
        EditPanel { width: 1366; height: 450; property var record: [] }
    }

    readonly property var panelSignals: [
        "caesuraButtonPressed", "cutButtonPressed", "markerButtonPressed", "skipButtonPressed",
        "vampButtonPressed", "oscButtonPressed", "transposeButtonPressed", "tempoButtonPressed",
        "repeatButtonPressed", "clickButtonPressed", "markerSelected", "editSelectedMarkerItem"
    ]

    function make(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        verify(panel)
        for (const name of panelSignals) {
            panel[name].connect(function() {
                panel.record.push([name].concat(Array.prototype.slice.call(arguments).map(String)).join(" "))
            })
        }
        waitForItemPolished(panel)
        return panel
    }

    function test_tool_buttons_come_out_as_the_panels_requests_data() {
        return [
            { tag: "caesura", button: "caesuraButton", request: "caesuraButtonPressed" },
            { tag: "click", button: "clickButton", request: "clickButtonPressed" },
            { tag: "cut", button: "cutButton", request: "cutButtonPressed" },
            { tag: "marker", button: "markerButton", request: "markerButtonPressed" },
            { tag: "repeat", button: "repeatButton", request: "repeatButtonPressed" },
            { tag: "skip", button: "skipButton", request: "skipButtonPressed" },
            { tag: "tempo", button: "tempoButton", request: "tempoButtonPressed" },
            { tag: "transpose", button: "transposeButton", request: "transposeButtonPressed" },
            { tag: "vamp", button: "vampButton", request: "vampButtonPressed" },
            { tag: "osc", button: "oscButton", request: "oscButtonPressed" }
        ]
    }

    function test_tool_buttons_come_out_as_the_panels_requests(data) {
        const panel = make()
        mouseClick(findChild(panel.editBarControl, data.button))
        compare(panel.record, [data.request])
    }

    function test_the_tempo_signal_of_the_bar_is_the_panels_tempo_request() {
        const panel = make()
        panel.editBarControl.tempoScaleButton()
        compare(panel.record, ["tempoButtonPressed"])
    }

    function test_osc_off_reaches_the_bar_and_the_event_list() {
        const panel = make({ oscEnable: false })
        verify(!panel.editBarControl.enableOsc)
        verify(!panel.eventListControl.enableOsc)
        const osc = findChild(panel.editBarControl, "oscButton")
        verify(!osc.enabled)
        mouseClick(osc)
        compare(panel.record, [])
        compare(findChild(panel.editBarControl, "oscUnavailableTip").text,
                "Send an OSC command.<br><i>Unavailable in Parlune.</i>")
    }

    function test_the_osc_button_shows_one_tool_tip_data() {
        return [
            { tag: "on", oscEnable: true },
            { tag: "off", oscEnable: false }
        ]
    }

    function test_the_osc_button_shows_one_tool_tip(data) {
        const panel = make({ oscEnable: data.oscEnable })
        const osc = findChild(panel.editBarControl, "oscButton")
        const tips = [osc.toolTip, findChild(panel.editBarControl, "oscUnavailableTip")]
        const shown = () => tips.filter(tip => tip.visible).length
        mouseMove(osc, osc.width / 2, osc.height / 2)
        tryVerify(() => shown() === 1, 10000, "one tip shows")
        wait(700)
        compare(shown(), 1)
        compare(tips[0].visible, data.oscEnable)
    }

    function test_the_six_edit_buttons_start_disabled() {
        const bar = make().editBarControl
        for (const alias of ["editButtonControl", "deleteButtonControl", "undoButtonControl",
                             "redoButtonControl", "saveControl", "shareControl"])
            verify(!bar[alias].enabled, alias)
        verify(findChild(bar, "caesuraButton").enabled)
    }

    function test_middle_column_data() {
        return [
            { tag: "no mixer", showMixer: false, tab: 0, mixerTab: false },
            { tag: "mixer first", showMixer: true, tab: 1, mixerTab: true }
        ]
    }

    function test_middle_column(data) {
        const panel = make({ showMixer: data.showMixer })
        const tabs = findChild(panel, "middleTabs")
        compare(tabs.currentIndex, data.tab)
        compare(findChild(panel, "mixerTab").visible, data.mixerTab)
        compare(panel.markerListControl.visible, !data.showMixer)
        compare(panel.mixerControl.visible, data.showMixer)
        panel.showMixer = !data.showMixer
        compare(tabs.currentIndex, data.showMixer ? 0 : 1)
    }

    function test_a_marker_click_selects_that_marker() {
        const panel = make()
        const model = Qt.createQmlObject('import QtQuick; ListModel { ListElement { name: "A"; location: "1" } '
                                         + 'ListElement { name: "B"; location: "2" } }', panel)
        panel.markerListControl.model = model
        waitForItemPolished(panel)
        const list = findChild(panel.markerListControl, "markerList")
        tryVerify(() => list.itemAtIndex(1) !== null)
        const row = list.itemAtIndex(1)
        mouseDoubleClickSequence(row)
        compare(panel.record[0], "markerSelected 1")
        compare(panel.record[panel.record.length - 1], "editSelectedMarkerItem")
    }

    function test_version_label_starts_at_zero_and_shows_what_it_is_given() {
        const panel = make()
        compare(panel.logVersionText, "Log v0.0")
        panel.logVersionText = "Log <img src='http://example.invalid/x.png'>"
        const label = findChild(panel, "logVersionLabel")
        compare(label.textFormat, Text.PlainText)
    }
}
