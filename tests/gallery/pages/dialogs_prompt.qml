import QtQuick
import com.tallowmere.zarn_ui

// The unsaved-changes prompt as the launcher fills it.
FlatInputWindow {
    property int settleMs: 800
    property var probes: [
        { name: "dialog background", x: 5, y: 5, color: "#262626", tolerance: 1 },
        { name: "warning icon filled", x: 196, y: 72, color: "#FFC400", tolerance: 3 },
        { name: "Close Without Saving on the left", x: 22, y: 192, color: "#525252", tolerance: 2 },
        { name: "Save and Close in the middle", x: 204, y: 192, color: "#26a5de", tolerance: 2 },
        { name: "Cancel on the right", x: 340, y: 192, color: "#525252", tolerance: 2 }
    ]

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
