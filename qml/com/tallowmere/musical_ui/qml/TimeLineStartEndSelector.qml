import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Picks the start bar and beat of a stretch of a song and, with hasOut, its
// end bar and beat, with a "Select All" button. No view embeds it yet.
Item {
    id: selector

    property bool hasOut: false
    property bool showSelectAll: true
    property alias inBar: inBarPicker.currentValue
    property alias outBar: outBarPicker.currentValue
    property alias inBeat: inBeatPicker.currentValue
    property alias outBeat: outBeatPicker.currentValue
    property var barList: ["hello", "love", "wait"]
    property alias inBarControl: inBarPicker
    property alias outBarControl: outBarPicker

    signal selectAll()
    signal changedStartBarIndex(int index)
    signal changedEndBarIndex(int index)

    implicitWidth: mainColumn.implicitWidth
    implicitHeight: mainColumn.implicitHeight

    ZarnTheme { id: theme }

    ColumnLayout {
        id: mainColumn
        anchors.fill: parent
        spacing: 10

        GridLayout {
            id: grid
            objectName: "grid"
            columns: 4 - 2 * (!selector.hasOut)

            Text {
                objectName: "inBarCaption"
                text: selector.hasOut ? qsTr("In Bar") : qsTr("Bar")
                color: theme.default_text_color
                font: theme.default_font
            }
            Text {
                objectName: "inBeatCaption"
                text: selector.hasOut ? qsTr("In Beat") : qsTr("Beat")
                color: theme.default_text_color
                font: theme.default_font
            }
            Text {
                objectName: "outBarCaption"
                text: qsTr("Out Bar")
                color: theme.default_text_color
                font: theme.default_font
                visible: selector.hasOut
            }
            Text {
                objectName: "outBeatCaption"
                text: qsTr("Out Beat")
                color: theme.default_text_color
                font: theme.default_font
                visible: selector.hasOut
            }
            CustomComboBox {
                id: inBarPicker
                objectName: "inBarPicker"
                Layout.preferredWidth: 64
                model: selector.barList
                onCurrentIndexChanged: selector.changedStartBarIndex(currentIndex)
            }
            CustomComboBox {
                id: inBeatPicker
                objectName: "inBeatPicker"
                Layout.preferredWidth: 64
                model: []
            }
            CustomComboBox {
                id: outBarPicker
                objectName: "outBarPicker"
                Layout.preferredWidth: 64
                model: selector.barList
                visible: selector.hasOut
                onCurrentIndexChanged: selector.changedEndBarIndex(currentIndex)
            }
            CustomComboBox {
                id: outBeatPicker
                objectName: "outBeatPicker"
                Layout.preferredWidth: 64
                model: []
                visible: selector.hasOut
            }
        }

        FlatButton {
            objectName: "selectAllButton"
            text: qsTr("Select All")
            implicitWidth: 150
            Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            visible: selector.showSelectAll && selector.hasOut
            onClicked: selector.selectAll()
        }
    }
}
