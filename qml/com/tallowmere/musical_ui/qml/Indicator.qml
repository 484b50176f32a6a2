import QtQuick
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// A round lamp: sky blue while learning, else lit or dim.
Rectangle {
    id: lamp

    property bool value: false
    property int size: 16
    property bool learning: false

    width: size
    height: size
    radius: size / 2
    color: learning ? "#87CEEB" : value ? theme.on_indicator_color : theme.off_indicator_color

    ZarnTheme { id: theme }
}
