import QtQuick
import com.tallowmere.musical_ui

// Creates or changes a repeat: a range played a number of times. The count
// is checked only at OK, so steps after typing start from the count held.
RangeCountTool {
    id: tool

    signal createRepeatRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal changeRepeatRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal repeatToolClosing()

    createTitle: qsTr("Create Repeat")
    editTitle: qsTr("Edit Repeat")
    countLabel: qsTr("Repeat Count")
    countInputName: "repeatCountInput"
    countWidth: 125
    lowest: 1
    highest: 500
    initialValue: 2
    notANumber: "restore"
    validateWhileTyping: false

    onRequested: (edit, startBar, startBeat, endBar, endBeat, count) => {
        if (edit)
            changeRepeatRequest(startBar, startBeat, endBar, endBeat, count)
        else
            createRepeatRequest(startBar, startBeat, endBar, endBeat, count)
    }
    onWindowClosing: repeatToolClosing()
}
