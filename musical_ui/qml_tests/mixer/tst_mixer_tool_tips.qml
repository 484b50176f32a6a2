import QtQuick
import QtTest
import com.tallowmere.musical_ui

// Tool tips of the mixer's headings and track names: shown only when they
// have something to add.
TestCase {
    id: testCase
    name: "MixerToolTips"
    when: windowShown
    visible: true
    width: 800
    height: 300

    ListModel { id: tracks }

    Component {
        id: sectionComponent
        MixerSectionInstruments { tracksModel: tracks }
    }

    function make(properties, trackName) {
        tracks.clear()
        tracks.append({ name: trackName, isMuted: false, isSolo: false, volumeScaledDb: 1.0, pan: 0.0, instrument: 0,
                        instrumentModel: [{ displayname: "Piano", value: 0 }] })
        const section = createTemporaryObject(sectionComponent, testCase, properties)
        verify(section)
        waitForItemPolished(section)
        return section
    }

    function hoverShows(item, tip, shown) {
        mouseMove(item, 2, item.height / 2)
        if (shown) {
            tryCompare(tip, "opened", true, 10000)
        } else {
            wait(700)
            compare(tip.opened, false)
        }
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        tryCompare(tip, "visible", false)
    }

    function test_heading_tool_tip_data() {
        return [
            { tag: "no text: none", text: "", shown: false },
            { tag: "with text", text: "Violins and cello", shown: true }
        ]
    }

    function test_heading_tool_tip(data) {
        const section = make({ width: 780, toolTipText: data.text }, "Violin")
        const tip = findChild(section, "sectionToolTip")
        compare(tip.delay, 500)
        hoverShows(findChild(section, "sectionTitle"), tip, data.shown)
    }

    function test_track_name_tool_tip_data() {
        return [
            { tag: "a name that fits: none", name: "Cello", shown: false },
            { tag: "an elided name", name: "Second violins, desk three and four, muted", shown: true }
        ]
    }

    function test_track_name_tool_tip(data) {
        const section = make({ width: 500 }, data.name)
        const name = findChild(section, "nameControl")
        compare(name.truncated, data.shown)
        const tip = findChild(name, "nameToolTip")
        compare(tip.text, data.name)
        hoverShows(name, tip, data.shown)
    }
}
