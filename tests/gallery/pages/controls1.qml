import QtQuick
import QtQuick.Controls.Basic as Controls
import com.tallowmere.zarn_ui

// Theme, bevels, buttons, progress bar and wait indicator in their states.
Rectangle {
    id: page
    width: 440
    height: 330
    color: "#606060"

    ZarnTheme { id: theme }

    property int settleMs: 1500
    property var probes: [
        { name: "default resting", x: 15, y: 22, color: "#26a5de", tolerance: 1 },
        { name: "cancel resting", x: 115, y: 22, color: "#de2926", tolerance: 1 },
        { name: "normal resting", x: 215, y: 22, color: "#525252", tolerance: 1 },
        { name: "disabled", x: 315, y: 22, color: "#424242", tolerance: 1 },
        { name: "focused default", x: 15, y: 62, color: "#42c4ff", tolerance: 1 },
        { name: "bevel top", x: 60, y: 100, color: "#2a2a2a", tolerance: 1 },
        { name: "bevel right", x: 109, y: 115, color: "#1d1d1d", tolerance: 1 },
        { name: "bevel below", x: 60, y: 130, color: "#1d1d1d", tolerance: 1 },
        { name: "bevel inside", x: 60, y: 115, color: "#202020", tolerance: 1 },
        { name: "bar frame", x: 236, y: 127, color: "#000000", tolerance: 1 },
        { name: "bar shadow 2 px right of the frame", x: 238, y: 127, color: "#4f4f4f", tolerance: 6 },
        { name: "page beyond the shadow", x: 260, y: 127, color: "#606060", tolerance: 1 },
        { name: "toggled icon is blue", x: 210, y: 125, color: "#74cef1", tolerance: 24 },
        { name: "progress at 25 %", x: 60, y: 166, color: "#26a5de", tolerance: 1 },
        { name: "progress at 75 %", x: 160, y: 166, color: "#525252", tolerance: 1 }
    ]

    // Flat buttons, resting: default, cancel, normal, disabled
    Row {
        x: 10
        y: 10
        spacing: 20
        FlatButton { width: 80; text: "OK"; isDefault: true }
        FlatButton { width: 80; text: "Cancel"; isCancel: true }
        FlatButton { width: 80; text: "Close" }
        FlatButton { width: 80; text: "Off"; enabled: false }
    }

    // A default button that holds focus while the window's active focus (and
    // so the veil) is elsewhere.
    FocusScope {
        x: 10
        y: 50
        width: 80
        height: 25
        FlatButton { width: 80; text: "Focused"; isDefault: true; focus: true }
    }
    FlatButton { x: 110; y: 45; text: "High visibility"; highVisMode: true }

    // Bevels on 100 x 30 surfaces
    Rectangle {
        x: 10; y: 100; width: 100; height: 30; color: "#202020"
        BasicBevel {}
    }
    Rectangle {
        x: 10; y: 280; width: 100; height: 30; color: "#202020"
        RecessedBevel {}
    }

    // Transport bar: the second button is toggled with a blue tint
    BubbleButtonBar {
        x: 130
        y: 100
        BubbleButton { imageSource: "qrc:/images/arrow_drop_down.svg"; showDownChevron: true }
        BubbleButton { imageSource: "qrc:/images/arrow_drop_down.svg"; toggled: true; colorToggledOn: true }
    }

    FlatProgressBar { x: 10; y: 160; width: 200; value: 0.5 }

    Row {
        x: 10
        y: 200
        spacing: 4
        GraphicButton { text: "Cut"; imageSource: "qrc:/images/arrow_drop_down.svg" }
        GraphicButton { text: "Undo"; width: 42 }
        GraphicButton { text: "Off"; imageSource: "qrc:/images/arrow_drop_down.svg"; enabled: false }
    }

    Controls.TabBar {
        x: 250
        y: 200
        background: Rectangle { color: theme.default_bg_color }
        ModeTabButton { text: "Music Edit" }
        ModeTabButton { text: "Score" }
    }

    Controls.TabBar {
        x: 250
        y: 250
        TabButton { text: "One" }
        TabButton { text: "Two" }
    }

    WaitIndicator {
        id: waiting
        x: 300
        y: 160
        Component.onCompleted: start(30)
    }
}
