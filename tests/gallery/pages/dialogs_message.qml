import QtQuick
import com.tallowmere.zarn_ui

// An error message as the views show it, with "Do not show again".
FlatDialogWindow {
    property int settleMs: 800
    property var probes: []

    title: "Download Failed"
    text: "The show could not be downloaded. Check the network connection and try again."
    type: "error"
    showCheckbox: true
}
