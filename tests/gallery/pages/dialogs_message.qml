import QtQuick
import com.tallowmere.zarn_ui

// An error message as the views show it, with "Do not show again".
FlatDialogWindow {
    property int settleMs: 800
    property var probes: [
        { name: "dialog background", x: 5, y: 5, color: "#262626", tolerance: 1 },
        { name: "error icon filled (tinted by the overlay)", x: 137, y: 52, color: "#FF5757", tolerance: 3 },
        { name: "OK button", x: 144, y: 268, color: "#26a5de", tolerance: 2 },
        { name: "unticked box", x: 88, y: 222, color: "#ffffff", tolerance: 2 }
    ]

    title: "Download Failed"
    text: "The show could not be downloaded. Check the network connection and try again."
    type: "error"
    showCheckbox: true
}
