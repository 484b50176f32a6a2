import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "SongListView"
    when: windowShown
    visible: true
    width: 400
    height: 300

    ListModel {
        id: songs
        ListElement { song_number: "01"; status: "plays"; song_name: "Overture" }
        ListElement { song_number: "2"; status: "continue"; song_name: "Ballad" }
        ListElement { song_number: "3"; status: "x"; song_name: "Finale" }
        ListElement { song_number: "4"; status: "other"; song_name: "A song whose name is far too long for its column" }
    }

    Component {
        id: viewComponent
        SongListView { width: 400; height: 300; model: songs; property var record: [] }
    }

    function make() {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        view.itemClicked.connect(function(index) { view.record.push("clicked " + index) })
        view.attaccaStateChanged.connect(function(number) { view.record.push("state " + number) })
        waitForItemPolished(view)
        return view
    }

    function row(view, index) {
        const list = findChild(view, "songList")
        tryVerify(() => list.itemAtIndex(index) !== null, 10000, "row " + index)
        return list.itemAtIndex(index)
    }

    function test_state_icon_data() {
        return [
            { tag: "plays", row: 0, source: "qrc:/images/check.svg", tip: "Play song when cued" },
            { tag: "continue", row: 1, source: "qrc:/images/down.svg", tip: "Auto-play next song (attacca)" },
            { tag: "x", row: 2, source: "qrc:/images/x.svg", tip: "Skip song" },
            { tag: "anything else", row: 3, source: "qrc:/images/check.svg", tip: "Play song when cued" }
        ]
    }

    function test_state_icon(data) {
        const view = make()
        const image = findChild(row(view, data.row), "statusImage")
        compare(image.source, data.source)
        compare(image.toolTip.text, data.tip)
        tryCompare(image, "status", Image.Ready)
    }

    function test_an_icon_click_asks_for_the_next_state_and_leaves_the_current_row() {
        const view = make()
        view.currentIndex = 1
        const image = findChild(row(view, 0), "statusImage")
        mouseClick(image)
        compare(view.record, ["state 01"])
        compare(view.currentIndex, 1)
        songs.setProperty(0, "status", "continue")
        compare(image.source, "qrc:/images/down.svg")
        songs.setProperty(0, "status", "plays")
    }

    function test_a_row_click_outside_the_picture_selects_the_row() {
        const view = make()
        const item = row(view, 2)
        // The strip above the 20 px picture belongs to the row.
        mouseClick(item, 70, 1)
        mouseClick(item, 300, 12)
        compare(view.record, ["clicked 2", "clicked 2"])
        compare(view.currentIndex, 2)
    }

    ListModel { id: numbered }

    Component {
        id: numberedComponent
        SongListView { width: 400; height: 300; model: numbered }
    }

    // A number is shown whole, before the State column, whatever its length;
    // short numbers keep the set 45 px column.
    function test_a_song_number_fits_its_column_data() {
        return [
            { tag: "one figure", number: "1", setWidth: true },
            { tag: "figures and a letter", number: "12A", setWidth: true },
            { tag: "a word", number: "Entr'acte", setWidth: false },
            { tag: "a range", number: "104A-104B", setWidth: false }
        ]
    }

    function test_a_song_number_fits_its_column(data) {
        numbered.clear()
        numbered.append({ song_number: "2", status: "plays", song_name: "Opening" })
        numbered.append({ song_number: data.number, status: "plays", song_name: "Number" })
        const view = createTemporaryObject(numberedComponent, testCase)
        verify(view)
        waitForItemPolished(view)
        const item = row(view, 1)
        const number = findChild(item, "numberField")
        const image = findChild(item, "statusImage")
        tryVerify(() => number.contentWidth <= number.width, 10000,
                  number.contentWidth + " px of text in a " + number.width + " px column")
        verify(number.mapToItem(item, 0, 0).x >= 0)
        verify(image.mapToItem(item, 0, 0).x >= number.mapToItem(item, number.width, 0).x)
        compare(view.numberColumnWidth === view.song_num_col_width, data.setWidth)
        // The first row, drawn in the same column, lines up with it.
        compare(findChild(row(view, 0), "numberField").width, number.width)
    }

    function test_a_renumbered_song_widens_the_column() {
        numbered.clear()
        numbered.append({ song_number: "1", status: "plays", song_name: "Opening" })
        const view = createTemporaryObject(numberedComponent, testCase)
        waitForItemPolished(view)
        compare(view.numberColumnWidth, view.song_num_col_width)
        numbered.setProperty(0, "song_number", "Entr'acte")
        const number = findChild(row(view, 0), "numberField")
        tryVerify(() => number.width > view.song_num_col_width && number.contentWidth <= number.width)
    }

    function test_a_long_name_ends_in_an_ellipsis_on_one_line() {
        const view = make()
        const item = row(view, 3)
        const name = findChild(item, "nameField")
        verify(name, "name field")
        verify(name.truncated)
        compare(name.lineCount, 1)
        verify(name.mapToItem(item, name.width, 0).x <= item.width - 40)
    }
}
