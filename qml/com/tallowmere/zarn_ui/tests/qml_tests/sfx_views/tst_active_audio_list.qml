import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "ActiveAudioList"
    when: windowShown
    visible: true
    width: 420
    height: 300

    // Stands in for the library's model: rows with its roles, and its two
    // request signals.
    Component {
        id: modelComponent
        ListModel {
            signal playTrack(var playerId)
            signal stopTrack(var playerId, bool isUrgent)
        }
    }
    Component {
        id: listComponent
        ActiveAudioList { width: 400; height: 250 }
    }

    SignalSpy { id: playSpy; signalName: "playTrack" }
    SignalSpy { id: stopSpy; signalName: "stopTrack" }
    SignalSpy { id: seekSpy; signalName: "setPosition" }

    function makeList(rows) {
        const model = createTemporaryObject(modelComponent, testCase)
        for (const row of rows)
            model.append(Object.assign({ id: 1, name: "Thunder", path: "/sfx/thunder.wav", volume: 1,
                                         duration: 10, progress: 0, isPlaying: false, isPinned: false }, row))
        const list = createTemporaryObject(listComponent, testCase, { model: model })
        playSpy.target = model
        stopSpy.target = model
        seekSpy.target = list
        for (const spy of [playSpy, stopSpy, seekSpy])
            spy.clear()
        const row = findChild(list, "activeAudioRow")
        verify(row, "a row is shown")
        return { model: model, list: list, row: row }
    }

    function test_format_time_data() {
        return [
            { tag: "zero", time: 0, text: "0:00" },
            { tag: "no rounding up", time: 59.99, text: "0:59" },
            { tag: "minutes", time: 125.7, text: "2:05" },
            { tag: "no hour field", time: 3725, text: "62:05" }
        ]
    }

    function test_format_time(data) {
        const fixture = makeList([{}])
        compare(fixture.row.formatTime(data.time), data.text)
    }

    function test_lines_data() {
        return [
            { tag: "half of 125.7 s", row: { duration: 125.7, progress: 0.5 }, name: "Thunder", time: "1:02 / 2:05" },
            { tag: "no duration", row: { duration: 0, progress: 0.5 }, name: "Thunder", time: "0:00 / 0:00" },
            { tag: "no name", row: { name: "" }, name: "Name not set", time: "0:00 / 0:10" }
        ]
    }

    function test_lines(data) {
        const fixture = makeList([data.row])
        compare(findChild(fixture.row, "nameLine").text, data.name)
        compare(findChild(fixture.row, "timeLine").text, data.time)
    }

    function test_seek_click_data() {
        // x as a fraction of the centre area's width
        return [
            { tag: "first second", at: 0.05, progress: 0, time: "0:00 / 0:10" },
            { tag: "last second", at: 0.95, progress: 1, time: "0:10 / 0:10" },
            { tag: "middle", at: 0.5, progress: 0.5, time: "0:05 / 0:10" }
        ]
    }

    function test_seek_click(data) {
        const fixture = makeList([{ id: 42, progress: 0.3 }])
        const centre = findChild(fixture.row, "centre")
        mouseClick(centre, centre.width * data.at, centre.height / 2)
        compare(fixture.model.get(0).progress, data.progress)
        compare(seekSpy.count, 1)
        compare(seekSpy.signalArguments[0][0], 42)
        compare(seekSpy.signalArguments[0][1], data.progress)
        compare(findChild(fixture.row, "timeLine").text, data.time)
        compare(findChild(fixture.row, "playedPart").width, centre.width * data.progress)
    }

    function test_seek_ignored_without_duration() {
        const fixture = makeList([{ duration: 0, progress: 0.3 }])
        const centre = findChild(fixture.row, "centre")
        mouseClick(centre, centre.width / 2, centre.height / 2)
        compare(fixture.model.get(0).progress, 0.3)
        compare(seekSpy.count, 0)
    }

    function test_play_button_data() {
        return [
            { tag: "stopped row plays", isPlaying: false, plays: 1, stops: 0 },
            { tag: "playing row stops", isPlaying: true, plays: 0, stops: 1 }
        ]
    }

    function test_play_button(data) {
        const fixture = makeList([{ id: 5, isPlaying: data.isPlaying }])
        const button = findChild(fixture.row, "playButton")
        compare(button.playing, data.isPlaying)
        mouseClick(findChild(fixture.row, "playArea"))
        compare(playSpy.count, data.plays)
        compare(stopSpy.count, data.stops)
        const signalled = data.plays ? playSpy.signalArguments[0] : stopSpy.signalArguments[0]
        compare(signalled[0], 5)
        if (data.stops)
            compare(signalled[1], false, "never urgent")
        compare(button.playing, data.isPlaying, "the face waits for the model")
        fixture.model.setProperty(0, "isPlaying", !data.isPlaying)
        compare(button.playing, !data.isPlaying, "the face follows the model")
    }

    // Each step: an action on the pin, then the model's isPinned, the icon
    // and whether the grey veil shows.
    function test_pin_sequence() {
        const fixture = makeList([{}])
        const row = fixture.row
        const area = findChild(row, "pinArea")
        const image = findChild(row, "pinImage")
        const overlay = findChild(row, "pinOverlay")
        const keep = "qrc:/images/keep.svg"
        const keepOff = "qrc:/images/keep_off.svg"
        const steps = [
            { action: "start", pinned: false, icon: keep, veil: true },
            { action: "enter", pinned: false, icon: keep, veil: true },
            { action: "click", pinned: true, icon: keep, veil: false },
            { action: "leave", pinned: true, icon: keep, veil: false },
            { action: "enter", pinned: true, icon: keepOff, veil: false },
            { action: "click", pinned: false, icon: keep, veil: true },
            { action: "leave", pinned: false, icon: keep, veil: true }
        ]
        for (const step of steps) {
            if (step.action === "enter")
                mouseMove(area, area.width / 2, area.height / 2)
            else if (step.action === "leave")
                mouseMove(row, row.width / 2, row.height / 2)
            else if (step.action === "click")
                mouseClick(area)
            compare(fixture.model.get(0).isPinned, step.pinned, step.action + ": isPinned")
            compare(String(image.source), step.icon, step.action + ": icon")
            compare(overlay.visible, step.veil, step.action + ": veil")
        }
    }

    function test_pin_images_are_drawn() {
        const fixture = makeList([{}])
        const image = findChild(fixture.row, "pinImage")
        tryCompare(image, "status", Image.Ready)
        fixture.row.shownPinIcon = fixture.row.unpinIcon
        tryCompare(image, "status", Image.Ready)
    }

    function test_rows_leave_room_for_the_scroll_bar() {
        const fixture = makeList([{}, { id: 2 }])
        compare(fixture.row.width, fixture.list.width - 20)
        compare(fixture.row.height, 40)
    }
}
