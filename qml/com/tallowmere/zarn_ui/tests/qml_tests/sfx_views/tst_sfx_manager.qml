import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "SfxManagerTool"
    when: windowShown
    visible: true
    width: 100
    height: 100

    Component {
        id: sourcesComponent
        ListModel {
            ListElement { sfxid: "fx-door"; displayname: "Door slam" }
            ListElement { sfxid: "fx-rain"; displayname: "Rain" }
        }
    }
    Component {
        id: instancesComponent
        ListModel {
            ListElement { eventId: "ev-1"; summary: "Door slam, full"; isReady: true }
            ListElement { eventId: "ev-2"; summary: "Rain, loop"; isReady: true }
            ListElement { eventId: "ev-3"; summary: "Thunder, not loaded"; isReady: false }
        }
    }
    Component {
        id: managerComponent
        SfxManagerTool {}
    }

    // Everything the window emits, in order, as short texts.
    property var events: []

    function record(manager) {
        manager.playSfx.connect(id => events.push("play " + id))
        manager.stopSfx.connect(id => events.push("stop " + id))
        manager.soundEffectSelected.connect(index => events.push("selected " + index))
        manager.addSoundEffectInstanceClicked.connect(id => events.push("add " + id))
        manager.editSoundEffectInstanceClicked.connect(id => events.push("edit " + id))
        manager.deleteSoundEffectInstanceClicked.connect(id => events.push("delete " + id))
        manager.playStateUpdated.connect(() => events.push("state"))
        manager.requestClose.connect(() => events.push("close"))
    }

    function takeEvents() {
        const taken = events
        events = []
        return taken
    }

    function makeManager() {
        const manager = createTemporaryObject(managerComponent, testCase)
        record(manager)
        manager.availableSoundEffectsModel = createTemporaryObject(sourcesComponent, testCase)
        manager.soundEffectInstancesModel = createTemporaryObject(instancesComponent, testCase)
        manager.requestActivate()
        tryCompare(manager, "active", true)
        waitForRendering(manager.contentItem)
        takeEvents()
        return manager
    }

    function item(manager, name) {
        const found = findChild(manager.contentItem, name)
        verify(found, name)
        return found
    }

    function row(manager, kind, index) {
        const list = item(manager, kind === "source" ? "sourceList" : "instanceList")
        const found = list.itemAtIndex(index)
        verify(found, kind + " row " + index)
        return found
    }

    function buttonsEnabled(manager) {
        return ["createButton", "editButton", "deleteButton"].map(name => item(manager, name).enabled)
    }

    function test_first_rows_are_taken_when_the_models_arrive() {
        const manager = createTemporaryObject(managerComponent, testCase)
        record(manager)
        events = []
        manager.availableSoundEffectsModel = createTemporaryObject(sourcesComponent, testCase)
        compare(takeEvents(), ["selected 0"])
        compare(manager.selectedSfxEffectId, "fx-door")
        manager.soundEffectInstancesModel = createTemporaryObject(instancesComponent, testCase)
        compare(takeEvents(), ["state"])
        compare(manager.selectedSfxInstanceEventId, "ev-1")
        compare(manager.title, "SFX Manager")
        verify(manager.visible)
    }

    function test_play_twice() {
        const manager = makeManager()
        const playArea = findChild(row(manager, "instance", 1), "playArea")
        const button = findChild(row(manager, "instance", 1), "playButton")
        mouseClick(playArea)
        compare(takeEvents(), ["play ev-2", "state"])
        compare(manager.playing, ["ev-2"])
        verify(button.playing)
        compare(buttonsEnabled(manager), [false, false, false])
        compare(manager.selectedSfxInstanceEventId, "ev-1", "the click does not select")
        mouseClick(playArea)
        compare(takeEvents(), ["stop ev-2", "state"])
        compare(manager.playing, [])
        verify(!button.playing, "the triangle is back without waiting for the owner")
        compare(buttonsEnabled(manager), [true, true, true])
    }

    function test_while_playing_data() {
        return [
            { tag: "double click on an instance", act: (m) => mouseDoubleClickSequence(
                  findChild(row(m, "instance", 0), "selectionArea")), events: [] },
            { tag: "double click on a source", act: (m) => mouseDoubleClickSequence(
                  findChild(row(m, "source", 1), "sourceArea")),
              events: ["selected 1", "add fx-rain", "state"] },
            { tag: "space on the sources", act: (m) => { item(m, "sourceList").forceActiveFocus(); keyClick(Qt.Key_Space) },
              events: ["add fx-door", "state"] },
            { tag: "space on the instances", act: (m) => { item(m, "instanceList").forceActiveFocus(); keyClick(Qt.Key_Space) },
              events: ["stop ev-1", "edit ev-1", "state"] }
        ]
    }

    function test_while_playing(data) {
        const manager = makeManager()
        manager.addToPlaying("ev-2")
        takeEvents()
        data.act(manager)
        compare(takeEvents(), data.events)
        compare(manager.playing, ["ev-2"], "requests leave playing alone")
    }

    function test_double_click_on_an_instance_edits_when_idle() {
        const manager = makeManager()
        mouseDoubleClickSequence(findChild(row(manager, "instance", 1), "selectionArea"))
        compare(takeEvents(), ["state", "state", "stop ev-2", "edit ev-2"])
    }

    function test_sfx_finished_data() {
        return [
            { tag: "a shown instance", id: "ev-2", playing: [], events: ["state"] },
            { tag: "an id no row shows", id: "ev-9", playing: ["ev-2"], events: [] }
        ]
    }

    function test_sfx_finished(data) {
        const manager = makeManager()
        manager.addToPlaying("ev-2")
        takeEvents()
        manager.sfxFinished(data.id)
        compare(takeEvents(), data.events)
        compare(manager.playing, data.playing)
        compare(item(manager, "createButton").enabled, data.playing.length === 0)
    }

    // The view makes rows only near its visible part; an instance scrolled
    // far away still leaves `playing` when its sound ends.
    function test_sfx_finished_for_a_row_out_of_view() {
        const manager = makeManager()
        const many = createTemporaryObject(instancesComponent, testCase)
        for (let i = 4; i < 100; ++i)
            many.append({ eventId: "ev-" + i, summary: "Instance " + i, isReady: true })
        manager.soundEffectInstancesModel = many
        manager.addToPlaying("ev-1")
        const list = item(manager, "instanceList")
        list.positionViewAtEnd()
        tryVerify(() => list.itemAtIndex(0) === null, 10000, "the first row is out of view")
        takeEvents()
        manager.sfxFinished("ev-1")
        compare(manager.playing, [])
        compare(takeEvents(), ["state"])
    }

    function test_click_on_the_selected_row_emits_nothing() {
        const manager = makeManager()
        mouseClick(findChild(row(manager, "instance", 0), "selectionArea"))
        compare(takeEvents(), [])
    }

    function test_another_source_clears_the_selection() {
        const manager = makeManager()
        mouseClick(findChild(row(manager, "instance", 1), "selectionArea"))
        compare(manager.selectedSfxInstanceEventId, "ev-2")
        takeEvents()
        mouseClick(findChild(row(manager, "source", 1), "sourceArea"))
        compare(takeEvents(), ["selected 1"])
        compare(manager.selectedSfxEffectId, "fx-rain")
        compare(manager.selectedSfxInstanceEventId, "")
        compare(buttonsEnabled(manager), [true, false, false])
        const instances = item(manager, "instanceList")
        compare(instances.currentIndex, 1, "the old row stays highlighted")
        const highlight = row(manager, "instance", 1).color
        verify(Math.abs(highlight.r * 255 - 0x2a) <= 1 && highlight.r === highlight.b, "highlighted: " + highlight)
        mouseClick(findChild(row(manager, "instance", 1), "selectionArea"))
        compare(takeEvents(), ["state"])
        compare(manager.selectedSfxInstanceEventId, "ev-2")
    }

    function test_buttons() {
        const manager = makeManager()
        mouseClick(item(manager, "editButton"))
        compare(takeEvents(), ["stop ev-1", "edit ev-1", "state"])
        mouseClick(item(manager, "deleteButton"))
        compare(takeEvents(), ["stop ev-1", "delete ev-1", "state"])
        compare(manager.selectedSfxInstanceEventId, "")
        compare(buttonsEnabled(manager), [true, false, false])
        mouseClick(item(manager, "createButton"))
        compare(takeEvents(), ["add fx-door", "state"])
    }

    function test_not_ready_row() {
        const manager = makeManager()
        const notReady = row(manager, "instance", 2)
        verify(findChild(notReady, "notReadyVeil").visible)
        mouseClick(findChild(notReady, "selectionArea"))
        mouseClick(findChild(notReady, "playArea"))
        compare(takeEvents(), [])
        compare(manager.selectedSfxInstanceEventId, "ev-1")
        item(manager, "instanceList").forceActiveFocus()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(manager.selectedSfxInstanceEventId, "ev-3")
        takeEvents()
        keyClick(Qt.Key_Space)
        compare(takeEvents(), ["stop ev-3", "edit ev-3", "state"])
    }

    function test_tab_keys_of_the_source_list() {
        const manager = makeManager()
        item(manager, "sourceList").forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(item(manager, "instanceList").activeFocus)
        item(manager, "sourceList").forceActiveFocus()
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        verify(item(manager, "closeButton").activeFocus)
    }

    function test_closing_keys_data() {
        return [
            { tag: "escape", key: Qt.Key_Escape },
            { tag: "return", key: Qt.Key_Return }
        ]
    }

    function test_closing_keys(data) {
        const manager = makeManager()
        item(manager, "sourceList").forceActiveFocus()
        keyClick(data.key)
        compare(takeEvents(), ["close"])
        verify(!manager.visible)
    }

    function test_empty_source_list() {
        const manager = createTemporaryObject(managerComponent, testCase)
        record(manager)
        manager.requestActivate()
        tryCompare(manager, "active", true)
        verify(!item(manager, "createButton").enabled)
        item(manager, "sourceList").forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(takeEvents(), ["add ", "state"])
    }
}
