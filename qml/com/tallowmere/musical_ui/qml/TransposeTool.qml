import QtQuick
import com.tallowmere.musical_ui

// Creates or changes a transposition over a range, in half steps. A text
// that is no number shows the half steps held again.
RangeCountTool {
    id: tool

    signal createTransposeRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal changeTransposeRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal transposeToolClosing()

    createTitle: qsTr("Transpose Key")
    editTitle: qsTr("Edit Transposition")
    countLabel: qsTr("Half Steps")
    countInputName: "transposeHalfStepsInput"
    countWidth: 125
    lowest: -6
    highest: 6
    initialValue: 0
    notANumber: "restore"
    validateWhileTyping: true
    showSelectAll: true

    onRequested: (edit, startBar, startBeat, endBar, endBeat, count) => {
        if (edit)
            changeTransposeRequest(startBar, startBeat, endBar, endBeat, count)
        else
            createTransposeRequest(startBar, startBeat, endBar, endBeat, count)
    }
    onWindowClosing: transposeToolClosing()
}
