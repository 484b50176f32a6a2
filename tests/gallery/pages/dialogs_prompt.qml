import QtQuick
import com.tallowmere.zarn_ui

// The unsaved-changes prompt as the launcher fills it.
FlatInputWindow {
    property int settleMs: 800
    property var probes: []

    title: "Unsaved Changes"
    text: "You have unsaved changes.  If you quit now, they will be lost forever."
    type: "warning"
    confirmationPreamble: "Unsaved Changes Detected:"
    acceptButtonText: "Save and Close"
    cancelButtonText: "Close Without Saving"
    negateButtonText: "Cancel"
    showNegateButton: true
    showInputField: false
    escToNegate: true
}
