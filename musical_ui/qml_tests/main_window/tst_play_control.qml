import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "PlayControl"
    when: windowShown
    visible: true
    width: 600
    height: 400

    Component {
        id: controlComponent
        PlayControl {
            x: 10
            y: 10
            property var emitted: []
            onPlay: emitted.push("play")
            onStop: emitted.push("stop")
            onPause: emitted.push("pause")
            onFade: (fadeTimeMs) => emitted.push("fade " + fadeTimeMs)
            onContinueFlow: emitted.push("continueFlow")
            onNextSong: emitted.push("nextSong")
            onPrevSong: emitted.push("prevSong")
        }
    }

    function createControl(properties) {
        const control = createTemporaryObject(controlComponent, testCase, properties || {})
        verify(control !== null)
        waitForItemPolished(control)
        return control
    }

    function test_start_state() {
        const control = createControl()
        compare(control.height, 52)
        verify(!control.pauseEnabled)
        verify(!control.pauseToggled)
        verify(!control.fadeEnabled)
        for (const name of ["prevButton", "nextButton", "stopButton", "playButton", "exitVampButton"])
            verify(findChild(control, name).enabled, name)
    }

    function test_click_emits_data() {
        return [
            { tag: "Prev", button: "prevButton", emitted: ["prevSong"] },
            { tag: "Next", button: "nextButton", emitted: ["nextSong"] },
            { tag: "Stop", button: "stopButton", emitted: ["stop"] },
            { tag: "Play", button: "playButton", emitted: ["play"] },
            { tag: "Pause", button: "pauseButton", emitted: ["pause"] },
            { tag: "Exit Vamp with nothing held", button: "exitVampButton", emitted: ["continueFlow"] },
            { tag: "Fade", button: "fadeButton", emitted: ["fade 3000"] }
        ]
    }

    function test_click_emits(data) {
        const control = createControl({ pauseEnabled: true, fadeEnabled: true })
        mouseClick(findChild(control, data.button))
        compare(control.emitted, data.emitted)
    }

    function test_pause_while_paused_emits_again() {
        const control = createControl({ pauseEnabled: true, pauseToggled: true })
        const pause = findChild(control, "pauseButton")
        mouseClick(pause)
        compare(control.emitted, ["pause"])
        verify(pause.enabled)
        verify(pause.toggled)
    }

    function test_disabled_buttons_do_nothing_data() {
        return [
            { tag: "Pause click", button: "pauseButton", holdMs: 0 },
            { tag: "Fade click", button: "fadeButton", holdMs: 0 },
            { tag: "Fade hold", button: "fadeButton", holdMs: 700 }
        ]
    }

    function test_disabled_buttons_do_nothing(data) {
        const control = createControl()
        const button = findChild(control, data.button)
        mousePress(button)
        wait(data.holdMs)
        mouseRelease(button)
        compare(control.emitted, [])
        verify(!findChild(control, "fadeMenu").visible)
    }

    function test_quick_fade_press_does_not_open_the_menu() {
        const control = createControl({ fadeEnabled: true })
        const fade = findChild(control, "fadeButton")
        // Let go at once: a press held for a while may outlast the hold delay
        // on a busy machine. The wait after it outlasts the delay, so a hold
        // timer that the release left running would open the menu.
        mousePress(fade)
        mouseRelease(fade)
        wait(700)
        compare(control.emitted, ["fade 3000"])
        verify(!findChild(control, "fadeMenu").visible)
    }

    function test_held_fade_offers_the_fade_times_data() {
        return [
            { tag: "1 second", entry: 0, emitted: "fade 1000" },
            { tag: "3 seconds", entry: 1, emitted: "fade 3000" },
            { tag: "5 seconds", entry: 2, emitted: "fade 5000" },
            { tag: "7 seconds", entry: 3, emitted: "fade 7000" }
        ]
    }

    function test_held_fade_offers_the_fade_times(data) {
        const control = createControl({ fadeEnabled: true })
        const fade = findChild(control, "fadeButton")
        const menu = findChild(control, "fadeMenu")
        mousePress(fade, 30, 40)
        tryCompare(menu, "opened", true, 10000)
        mouseRelease(fade, 30, 40)
        const at = menu.contentItem.mapToItem(fade, 0, 0)
        verify(Math.abs(at.x - 30) <= menu.leftPadding + 1 && Math.abs(at.y - 40) <= menu.topPadding + 1,
               "opens at the pointer, not at " + at.x + ", " + at.y)
        const before = control.emitted.length
        compare(menu.itemAt(data.entry).text, data.tag)
        mouseClick(menu.itemAt(data.entry))
        tryCompare(menu, "visible", false)
        compare(control.emitted.slice(before), [data.emitted])
    }

    // The operator holds Fade to choose a time: letting go to choose must not
    // already start the three-second fade, or the menu's time comes too late.
    function test_releasing_a_held_fade_fades_only_through_the_menu() {
        const control = createControl({ fadeEnabled: true })
        const fade = findChild(control, "fadeButton")
        const menu = findChild(control, "fadeMenu")
        mousePress(fade)
        tryCompare(menu, "opened", true, 10000)
        mouseRelease(fade)
        compare(control.emitted, [], "the release that ends the hold fades nothing")
        mouseClick(menu.itemAt(3))
        tryCompare(menu, "visible", false)
        compare(control.emitted, ["fade 7000"])
        // The next quick press is a plain click again.
        mouseClick(fade)
        compare(control.emitted, ["fade 7000", "fade 3000"])
    }

    function test_closing_the_fade_menu_emits_nothing() {
        const control = createControl({ fadeEnabled: true })
        const fade = findChild(control, "fadeButton")
        const menu = findChild(control, "fadeMenu")
        mousePress(fade)
        tryCompare(menu, "opened", true, 10000)
        mouseRelease(fade)
        const before = control.emitted.length
        keyClick(Qt.Key_Escape)
        tryCompare(menu, "visible", false)
        compare(control.emitted.length, before)
    }

    function test_hidden_fade_group_takes_no_room() {
        const control = createControl({ showFade: false })
        verify(!findChild(control, "fadeGroup").visible)
        compare(control.width, findChild(control, "mainGroup").width)
        control.showFade = true
        tryVerify(() => control.width >= findChild(control, "mainGroup").width + 15 + 52)
    }

    function test_exit_vamp_glows_while_a_vamp_holds() {
        const control = createControl()
        const exitVamp = findChild(control, "exitVampButton")
        verify(!exitVamp.toggled)
        verify(!exitVamp.radiant)
        verify(exitVamp.colorToggledOn)
        control.highlightContinueButton = true
        verify(exitVamp.toggled)
        verify(exitVamp.radiant)
        verify(findChild(exitVamp, "glow").visible)
        control.highlightContinueButton = false
        verify(!findChild(exitVamp, "glow").visible)
    }

    function test_tool_tips_and_icons_data() {
        return [
            { tag: "Prev", button: "prevButton", icon: "qrc:/images/previous.svg", tip: "Select previous song in playlist" },
            { tag: "Next", button: "nextButton", icon: "qrc:/images/next.svg", tip: "Select next song in playlist" },
            { tag: "Stop", button: "stopButton", icon: "qrc:/images/stop2.svg", tip: "Stop playback and return playhead to beginning of timeline" },
            { tag: "Play", button: "playButton", icon: "qrc:/images/play.svg", tip: "Play selected song from playlist / resume playback in timeline" },
            { tag: "Pause", button: "pauseButton", icon: "qrc:/images/pause.svg", tip: "Pause playback and playhead in timeline" },
            { tag: "Exit Vamp", button: "exitVampButton", icon: "qrc:/images/exit-vamp.svg", tip: "(1) Resume playback after Caesura (2) Jump to end of Skip (3) Exit a Vamp" },
            { tag: "Fade", button: "fadeButton", icon: "qrc:/images/fade.svg", tip: "Fade out the selected song and cue next song (hold for timing options)" }
        ]
    }

    function test_tool_tips_and_icons(data) {
        const control = createControl({ pauseEnabled: true, fadeEnabled: true })
        const button = findChild(control, data.button)
        compare(button.toolTip.text, data.tip)
        const icon = findChild(button, "icon")
        compare(String(icon.source), data.icon)
        tryCompare(icon, "status", Image.Ready)
        verify(!button.showText)
    }
}
