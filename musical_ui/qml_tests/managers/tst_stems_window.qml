import QtQuick
import QtTest
import com.tallowmere.musical_ui

// The Stems window's own behaviour: what a row's chooser asks for and shows,
// the field's request, the refusal line and the window that may not edit.
TestCase {
    id: testCase
    name: "StemsWindow"
    when: windowShown

    readonly property var stems: ["Keys", "Guitars and bass", "Strings", "Brass", "Effects"]

    ListModel {
        id: tracks
        ListElement { trackId: 0; trackName: "Piano"; instrument: "Acoustic Grand Piano"; port: 1; channel: 1; stem: "Keys" }
        ListElement { trackId: 1; trackName: "Violins"; instrument: "Violin"; port: 1; channel: 2; stem: "Strings" }
    }

    Component {
        id: windowComponent
        StemsWindow {
            property var moves: []
            property var made: []
            tracksModel: tracks
            stemNames: testCase.stems
            // Left hidden: a shown window's size limits are a warning on
            // the test's platform.
            onMoveTrackRequest: (trackId, stem) => moves.push([trackId, stem])
            onNewStemRequest: (name) => made.push(name)
        }
    }

    function init() {
        tracks.setProperty(0, "stem", "Keys")
        tracks.setProperty(1, "stem", "Strings")
    }

    function makeWindow(properties) {
        const window = createTemporaryObject(windowComponent, testCase, properties || {})
        verify(window)
        tryVerify(() => choosers(window).length === 2)
        return window
    }

    // Every drawn item of that name under `item`.
    function drawn(item, name) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            found = found.concat(drawn(child, name))
        }
        return found
    }

    function choosers(window) {
        return drawn(window.contentItem, "stemChooser").sort((a, b) => a.trackId - b.trackId)
    }

    // The operator opens the chooser and clicks a row of its list.
    function choose(chooser, index) {
        chooser.choices.open()
        const list = chooser.comboControl.popupList
        tryVerify(() => list.itemAtIndex(index) !== null)
        list.itemAtIndex(index).clicked()
    }

    function test_a_choice_asks_for_the_move_and_the_row_shows_the_stored_stem_data() {
        return [
            { tag: "another stem", track: 0, index: 3, moves: [[0, "Brass"]] },
            { tag: "another stem, second row", track: 1, index: 0, moves: [[1, "Keys"]] },
            { tag: "its own stem", track: 1, index: 2, moves: [] },
        ]
    }
    function test_a_choice_asks_for_the_move_and_the_row_shows_the_stored_stem(data) {
        const window = makeWindow()
        const chooser = choosers(window)[data.track]
        const stored = tracks.get(data.track).stem
        choose(chooser, data.index)
        compare(window.moves, data.moves)
        // Until the owner changes the track, it is where it was (a refused
        // move leaves it so).
        tryCompare(chooser, "currentIndex", testCase.stems.indexOf(stored))
        compare(chooser.displayText, stored)
    }

    function test_a_stored_change_shows_in_its_row() {
        const window = makeWindow()
        tracks.setProperty(0, "stem", "Brass")
        const chooser = choosers(window)[0]
        compare(chooser.displayText, "Brass")
        compare(chooser.currentIndex, 3)
    }

    function test_a_new_stem_in_the_list_leaves_each_row_on_its_stem() {
        const window = makeWindow()
        window.stemNames = ["Keys", "Guitars and bass", "Strings", "Brass", "Effects", "Pit"]
        const rows = choosers(window)
        tryCompare(rows[0], "currentIndex", 0)
        tryCompare(rows[1], "currentIndex", 2)
        compare(rows[1].displayText, "Strings")
        compare(rows[1].count, 6)
    }

    function test_make_stem_asks_with_the_field_text() {
        const window = makeWindow()
        window.newStemName = "Pit Brass"
        findChild(window.contentItem, "newStemButton").clicked()
        compare(window.made, ["Pit Brass"])
    }

    function test_the_refusal_line_shows_only_a_refusal() {
        const window = makeWindow()
        const line = findChild(window.contentItem, "stemProblemText")
        verify(!line.visible)
        window.problem = "A stem needs a name."
        verify(line.visible)
        compare(line.text, "A stem needs a name.")
        window.problem = ""
        verify(!line.visible)
    }

    function test_a_window_that_may_not_edit_takes_no_change() {
        const window = makeWindow({ editable: false })
        for (const chooser of choosers(window))
            verify(!chooser.enabled)
        verify(!findChild(window.contentItem, "newStemButton").enabled)
        verify(!findChild(window.contentItem, "newStemField").editable)
        verify(findChild(window.contentItem, "closeButton").enabled)
    }
}
