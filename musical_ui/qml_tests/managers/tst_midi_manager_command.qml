import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "MidiManagerCommand"
    when: windowShown
    visible: true
    width: 700
    height: 100

    Component {
        id: rowComponent
        MidiManagerCommand {
            property var sent: []
            property int learns: 0
            onLearnClicked: learns++
            onMidiStatusChanged: (value) => sent.push(["status", value])
            onChannelChanged: (value) => sent.push(["channel", value])
            onNoteChanged: (value) => sent.push(["note", value])
        }
    }

    ListModel {
        id: statuses
        ListElement { displayname: "NoteOn"; value: 144 }
        ListElement { displayname: "ControlChange"; value: 176 }
        ListElement { displayname: "ProgramChange"; value: 192 }
    }

    function makeRow() {
        const row = createTemporaryObject(rowComponent, testCase, { midiStatusModel: statuses })
        row.initializing = true
        row.midiStatusIndex = 3
        row.initializing = false
        waitForRendering(row)
        return row
    }

    function lists(row) {
        return {
            status: findChild(row, "midiStatusList"),
            channel: findChild(row, "channelList"),
            note: findChild(row, "noteList")
        }
    }

    function test_a_fresh_row_shows_nothing_and_sends_nothing() {
        const row = makeRow()
        const l = lists(row)
        compare(l.status.displayText, "")
        compare(l.channel.displayText, "")
        compare(l.note.displayText, "")
        compare(row.sent, [])
    }

    function test_writes_inside_initializing_send_nothing() {
        const row = makeRow()
        row.initializing = true
        row.midiStatusIndex = 2
        row.channelIndex = 15
        row.midiNoteIndex = 5
        row.initializing = false
        const l = lists(row)
        compare(l.status.displayText, "ProgramChange")
        compare(l.channel.displayText, "16")
        compare(l.note.displayText, "5")
        compare(row.sent, [])
    }

    function test_choices_by_hand_send_their_values() {
        const row = makeRow()
        const l = lists(row)
        l.status.currentIndex = 2
        l.channel.currentIndex = 15
        l.note.currentIndex = 5
        compare(row.sent, [["status", 192], ["channel", 15], ["note", 5]])
        compare(row.midiStatusIndex, 2)
        compare(row.channelIndex, 15)
    }

    function test_the_lamp_shows_learning_before_learned_data() {
        return [
            { tag: "unbound", learned: false, learning: false, color: "#696969" },
            { tag: "bound", learned: true, learning: false, color: "#7cfc00" },
            { tag: "learning", learned: false, learning: true, color: "#87ceeb" },
            { tag: "relearning", learned: true, learning: true, color: "#87ceeb" }
        ]
    }

    function test_the_lamp_shows_learning_before_learned(data) {
        const row = makeRow()
        row.learnedCommand = data.learned
        row.learningCommand = data.learning
        compare(String(findChild(row, "commandLamp").color), data.color)
    }

    function test_learn_is_disabled_with_the_lists() {
        const row = makeRow()
        const learn = findChild(row, "learnButton")
        mouseClick(learn)
        compare(row.learns, 1)
        row.enabledCommand = false
        verify(!learn.enabled)
        verify(!lists(row).note.enabled)
    }
}
