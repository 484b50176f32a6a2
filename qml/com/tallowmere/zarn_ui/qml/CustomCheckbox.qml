import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The themed check box: a 22 px square, steel blue with a white tick when
// checked, and a label in a colour of the user's choice.
CheckBox {
    id: customCheckBox

    property string checkboxTextStr: ""
    property string checkboxTextColor: theme.default_text_color

    ZarnTheme { id: theme }

    text: "<font color='" + checkboxTextColor + "'>" + checkboxTextStr + "</font>"
    font: theme.default_font

    indicator: Item {
        objectName: "indicator"
        x: 0
        y: customCheckBox.topPadding + (customCheckBox.availableHeight - height) / 2
        implicitWidth: 22
        implicitHeight: 22

        Rectangle {
            objectName: "box"
            width: 22
            height: 22
            radius: 3
            color: customCheckBox.checked ? "steelblue" : "white"
            border.width: 2
            border.color: customCheckBox.activeFocus ? "steelblue" : "transparent"
        }
        Canvas {
            objectName: "tick"
            width: 22
            height: 22
            visible: customCheckBox.checked
            onPaint: {
                const ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                ctx.strokeStyle = "white"
                ctx.lineWidth = 2
                ctx.beginPath()
                ctx.moveTo(0.2 * width, 0.5 * height)
                ctx.lineTo(0.4 * width, 0.7 * height)
                ctx.lineTo(0.8 * width, 0.3 * height)
                ctx.stroke()
            }
        }
    }

    contentItem: Text {
        objectName: "label"
        leftPadding: customCheckBox.indicator.width + customCheckBox.spacing
        text: customCheckBox.text
        textFormat: Text.RichText
        font: customCheckBox.font
        verticalAlignment: Text.AlignVCenter
    }

    FocusHighlight {
        anchors.fill: parent
        z: -10000
        visible: customCheckBox.activeFocus
    }
}
