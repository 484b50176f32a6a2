import QtQuick
import QtTest
import com.tallowmere.musical_ui

// The sections and track rows over list-model fakes of the mixer models.
TestCase {
    id: testCase
    name: "MixerSections"
    when: windowShown
    visible: true
    width: 800
    height: 500

    readonly property var instruments: [
        { displayname: "Piano", value: 0 }, { displayname: "Violin", value: 40 }, { displayname: "Viola", value: 41 },
        { displayname: "Cello", value: 42 }, { displayname: "Trumpet", value: 56 }
    ]

    function trackRow(name, instrument) {
        return { name: name, isMuted: false, isSolo: false, volumeScaledDb: 1.0, pan: 0.0, instrument: instrument,
                 instrumentModel: instruments }
    }

    ListModel { id: tracks }
    ListModel { id: sections }

    function fillTracks() {
        tracks.clear()
        tracks.append(trackRow("Violin", 40))
        tracks.append(trackRow("Viola", 41))
        tracks.append(trackRow("Cello", 99))
    }

    Component {
        id: instrumentsComponent
        MixerSectionInstruments { width: 780; title: "Strings"; tracksModel: tracks }
    }
    Component {
        id: plainComponent
        MixerSection {
            width: 400
            mainContent: Rectangle {
                anchors.left: parent ? parent.left : undefined
                anchors.top: parent ? parent.top : undefined
                anchors.margins: 4
                width: 100
                height: 30
            }
        }
    }
    Component {
        id: viewComponent
        MixerView { width: 800; height: 500; mixerModel: sections }
    }

    SignalSpy { id: tracksChangedSpy; target: tracks; signalName: "dataChanged" }
    SignalSpy { id: instrumentSpy; signalName: "instrumentSet" }

    // Items below `item` named `name`, in the order of the visual tree.
    function findAll(item, name) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            found = found.concat(findAll(child, name))
        }
        return found
    }

    function track(section, name) {
        const rows = findAll(section, "mixerTrack").filter(row => row.name === name)
        compare(rows.length, 1, name)
        return rows[0]
    }

    function xIn(item, ancestor) {
        return item.mapToItem(ancestor, 0, 0).x
    }

    function makeSection() {
        fillTracks()
        tracksChangedSpy.clear()
        const section = createTemporaryObject(instrumentsComponent, testCase)
        verify(section)
        waitForItemPolished(section)
        return section
    }

    function test_building_emits_no_instrument_choice() {
        const section = makeSection()
        compare(findAll(section, "mixerTrack").length, 3)
        compare(tracksChangedSpy.count, 0, "no row was written")
        compare(track(section, "Viola").currentInstrumentIndex, 2)
        compare(track(section, "Viola").instrumentControl.displayText, "Viola")
        compare(track(section, "Cello").currentInstrumentIndex, -1, "an unknown instrument shows none")
        compare(tracks.get(2).instrument, 99)
    }

    function test_write_back_data() {
        return [
            { tag: "instrumentSet", signal: "instrumentSet", argument: 56, role: "instrument", value: 56 },
            { tag: "muteClicked on an open track", signal: "muteClicked", role: "isMuted", value: true },
            { tag: "muteClicked on a muted track", signal: "muteClicked", before: { isMuted: true }, role: "isMuted", value: false },
            { tag: "soloClicked", signal: "soloClicked", role: "isSolo", value: true },
            { tag: "soloClicked on a soloed track", signal: "soloClicked", before: { isSolo: true }, role: "isSolo", value: false },
            { tag: "panSet", signal: "panSet", argument: -0.5, role: "pan", value: -0.5 },
            { tag: "volumeSet", signal: "volumeSet", argument: 0.5, role: "volumeScaledDb", value: 0.5 }
        ]
    }

    // Each row signal is written into its own row of the tracks model.
    function test_write_back(data) {
        const section = makeSection()
        for (const role in data.before || {})
            tracks.setProperty(1, role, data.before[role])
        const viola = track(section, "Viola")
        if (data.argument === undefined)
            viola[data.signal]()
        else
            viola[data.signal](data.argument)
        compare(tracks.get(1)[data.role], data.value)
        compare(tracks.get(0)[data.role], trackRow("Violin", 40)[data.role], "the other rows keep their values")
        compare(tracks.get(2)[data.role], trackRow("Cello", 99)[data.role])
    }

    function test_buttons_show_the_model() {
        const section = makeSection()
        const cello = track(section, "Cello")
        mouseClick(findChild(cello, "muteButton"))
        compare(tracks.get(2).isMuted, true)
        compare(findChild(cello, "muteButton").checked, true, "the row shows the model's state")
        mouseClick(findChild(cello, "soloButton"))
        compare(tracks.get(2).isSolo, true)
        compare(cello.isSolo, true)
        tracks.setProperty(2, "isMuted", false)
        compare(cello.isMuted, false)
    }

    function test_pan_snaps_before_it_is_reported_data() {
        return [
            { tag: "0.08 snaps to the centre", moved: 0.08, reported: 0 },
            { tag: "-0.09 snaps to the centre", moved: -0.09, reported: 0 },
            { tag: "0.12 stays", moved: 0.12, reported: 0.12 }
        ]
    }

    function test_pan_snaps_before_it_is_reported(data) {
        const section = makeSection()
        const dial = findChild(track(section, "Violin"), "panControl")
        dial.value = data.moved
        dial.moved()
        compare(dial.value, data.reported)
        compare(tracks.get(0).pan, data.reported)
        // The row keeps following the model after the dial snapped.
        tracks.setProperty(0, "pan", 0.75)
        compare(dial.value, 0.75)
    }

    function test_volume_moves_report_the_position() {
        const section = makeSection()
        const slider = findChild(track(section, "Violin"), "volumeControl")
        slider.value = Math.exp(-6.5 / 25)
        slider.moved()
        fuzzyCompare(tracks.get(0).volumeScaledDb, 0.7866278611, 1e-9)
        slider.value = 0.04076220398
        slider.moved()
        fuzzyCompare(tracks.get(0).volumeScaledDb, 0.04076220398, 1e-9)
        tracks.setProperty(0, "volumeScaledDb", 1.0)
        compare(slider.value, 1.0)
    }

    function pick(row, index) {
        const box = row.instrumentControl
        box.choices.open()
        tryVerify(() => box.choices.opened)
        // A click before the open list's first layout misses its row.
        verify(waitForItemPolished(box.comboControl.popupList), "the open list was laid out")
        mouseClick(box.comboControl.popupList.itemAtIndex(index))
        tryVerify(() => !box.choices.visible)
    }

    function test_picking_an_instrument_data() {
        return [
            { tag: "another one: twice", index: 4, emitted: [56, 56] },
            { tag: "the shown one: once", index: 2, emitted: [41] }
        ]
    }

    function test_picking_an_instrument(data) {
        const section = makeSection()
        const viola = track(section, "Viola")
        instrumentSpy.target = viola
        instrumentSpy.clear()
        pick(viola, data.index)
        const emitted = []
        for (let i = 0; i < instrumentSpy.count; ++i)
            emitted.push(instrumentSpy.signalArguments[i][0])
        compare(emitted, data.emitted)
        compare(tracks.get(1).instrument, data.emitted[0])
    }

    // Every column title stands over its control.
    function test_header_over_the_columns() {
        const section = makeSection()
        const headers = findAll(section, "headerText")
        compare(headers.map(h => h.text), ["State", "Track Name", "Instrument", "Pan", "Volume"])
        const violin = track(section, "Violin")
        const columns = [findChild(violin, "muteButton").parent, findChild(violin, "nameControl"),
                         findChild(violin, "instrumentControl"), findChild(violin, "panControl"),
                         findChild(violin, "volumeControl")]
        for (let i = 0; i < headers.length; ++i) {
            fuzzyCompare(xIn(headers[i], section), xIn(columns[i], section), 0.5, headers[i].text)
            fuzzyCompare(headers[i].width, columns[i].width, 0.5, headers[i].text + " width")
        }
    }

    function test_heading_position_and_title_bar_data() {
        return [
            { tag: "plain section", component: "plain", title: "Click", headingX: 5 },
            { tag: "instruments section", component: "instruments", title: "Strings", headingX: 5 + 45 + 7 },
            { tag: "empty title", component: "plain", title: "", headingX: -1 }
        ]
    }

    function test_heading_position_and_title_bar(data) {
        fillTracks()
        const section = createTemporaryObject(data.component === "plain" ? plainComponent : instrumentsComponent,
                                              testCase, { title: data.title })
        verify(section)
        waitForItemPolished(section)
        const bar = findChild(section, "titleHighlightBar")
        const content = findChild(section, "contentItem")
        if (data.headingX < 0) {
            verify(!bar.visible)
            compare(section.height, content.height, "the content alone")
            compare(content.y, 0)
        } else {
            verify(bar.visible)
            fuzzyCompare(xIn(findChild(section, "sectionTitle"), section), data.headingX, 0.5)
            fuzzyCompare(bar.height, 1.75 * findChild(section, "sectionTitle").implicitHeight, 0.01)
            // The layout puts the content on a whole pixel.
            fuzzyCompare(section.height, bar.height + 5 + content.height, 1)
        }
        if (data.component === "plain")
            compare(content.height, 30 + 4 + 4)
    }

    function test_section_mute_writes_only_its_row() {
        fillTracks()
        sections.clear()
        sections.append({ name: "Strings", tooltip: "", isMuted: false, isSolo: false, tracksModel: [trackRow("Violin", 40)] })
        sections.append({ name: "Brass", tooltip: "", isMuted: false, isSolo: true, tracksModel: [trackRow("Horn", 56)] })
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        waitForItemPolished(view)
        const brass = findAll(view, "mixerSection").filter(s => s.title === "Brass")[0]
        verify(brass.isSolo)
        mouseClick(findChild(brass, "sectionMute"))
        compare(sections.get(1).isMuted, true)
        compare(sections.get(0).isMuted, false)
        verify(brass.isMuted)
        mouseClick(findChild(brass, "sectionSolo"))
        compare(sections.get(1).isSolo, false)
        for (const row of findAll(view, "mixerTrack")) {
            compare(row.isMuted, false, row.name)
            compare(row.isSolo, false, row.name)
        }
        compare(sections.get(1).tracksModel.get(0).isMuted, false)
    }
}
