import QtQuick
import com.tallowmere.musical_ui

// Creates or changes a vamp: a range that loops until it is released, or
// a count of times; the count 0 is shown as "∞" (endless).
RangeCountTool {
    id: tool

    signal createVampRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal changeVampRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal vampToolClosing()

    createTitle: qsTr("Create Vamp")
    editTitle: qsTr("Edit Vamp")
    countLabel: qsTr("Vamp Count")
    countInputName: "vampCountInput"
    countWidth: 125
    lowest: 0
    highest: 500
    initialValue: "\u221e"
    lowestText: "\u221e"
    endlessAtLowest: true
    notANumber: "lowest"
    validateWhileTyping: true
    showEventId: true

    onRequested: (edit, startBar, startBeat, endBar, endBeat, count) => {
        if (edit)
            changeVampRequest(startBar, startBeat, endBar, endBeat, count)
        else
            createVampRequest(startBar, startBeat, endBar, endBeat, count)
    }
    onWindowClosing: vampToolClosing()
}
