import QtQuick
import com.tallowmere.musical_ui

// Creates or changes a tempo scale over a range, as a whole percentage of
// the written tempo.
RangeCountTool {
    id: tool

    signal createTempoRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal changeTempoRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal tempoToolClosing()

    createTitle: qsTr("Scale Tempo")
    editTitle: qsTr("Edit Tempo Scale")
    countLabel: qsTr("Percent Change")
    countInputName: "tempoScaleInput"
    countWidth: 100
    lowest: 50
    highest: 200
    initialValue: 100
    notANumber: "restore"
    validateWhileTyping: true
    showSelectAll: true

    onRequested: (edit, startBar, startBeat, endBar, endBeat, count) => {
        if (edit)
            changeTempoRequest(startBar, startBeat, endBar, endBeat, count)
        else
            createTempoRequest(startBar, startBeat, endBar, endBeat, count)
    }
    onWindowClosing: tempoToolClosing()
}
