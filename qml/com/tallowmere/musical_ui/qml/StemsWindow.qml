import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The stems of the show: every voice track with its instrument, port,
// channel and the stem it sounds in, a chooser per track to move it to
// another stem, and a field to make a new stem by name. The controller
// fills the list and the stem names and carries out the requests; the
// window changes nothing itself. A refused name is said under the field.
FittedWindow {
    id: window

    property alias tracksModel: trackRows.model
    // Every stem a track can be moved to, in the order of their outputs.
    property var stemNames: []
    // The stems that get outputs of their own, as one line.
    property string soundingStems: ""
    // Why the last request was refused, in words; empty after one went through.
    property string problem: ""
    // False while the change log may not be edited: the stems are shown only.
    property bool editable: true
    property alias newStemName: nameField.text

    signal moveTrackRequest(int trackId, string stem)
    signal newStemRequest(string name)
    signal requestClose()

    title: qsTr("Stems")
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    content: column
    minimumFitWidth: 480
    color: theme.default_bg_color
    visible: false
    onClosing: window.requestClose()

    ZarnTheme { id: theme }

    ColumnLayout {
        id: column
        spacing: 16

        Text {
            text: qsTr("Tracks and their stems")
            font: theme.heavy_label
            color: theme.light_text_color
        }

        Rectangle {
            objectName: "trackPanel"
            Layout.fillWidth: true
            Layout.preferredWidth: grid.implicitWidth + 24
            Layout.preferredHeight: grid.implicitHeight + 24
            radius: 3
            color: Qt.lighter(theme.default_bg_color, 1.25)

            // Column by column: a heading, then one cell per track.
            GridLayout {
                id: grid
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 12
                flow: GridLayout.TopToBottom
                rows: trackRows.count + 1
                rowSpacing: 6
                columnSpacing: 16

                Text { text: qsTr("Track"); font: theme.default_font; color: theme.default_text_header_color }
                Repeater {
                    id: trackRows
                    Text {
                        objectName: "trackNameText"
                        Layout.preferredHeight: 30
                        Layout.maximumWidth: Math.round(220 * theme.font_scale)
                        verticalAlignment: Text.AlignVCenter
                        text: model.trackName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                }
                Text { text: qsTr("Instrument"); font: theme.default_font; color: theme.default_text_header_color }
                Repeater {
                    model: trackRows.model
                    Text {
                        objectName: "instrumentText"
                        Layout.preferredHeight: 30
                        verticalAlignment: Text.AlignVCenter
                        text: model.instrument
                        textFormat: Text.PlainText
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                }
                Text { text: qsTr("Port"); font: theme.default_font; color: theme.default_text_header_color }
                Repeater {
                    model: trackRows.model
                    Text {
                        objectName: "portText"
                        Layout.preferredHeight: 30
                        verticalAlignment: Text.AlignVCenter
                        text: model.port
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                }
                Text { text: qsTr("Channel"); font: theme.default_font; color: theme.default_text_header_color }
                Repeater {
                    model: trackRows.model
                    Text {
                        objectName: "channelText"
                        Layout.preferredHeight: 30
                        verticalAlignment: Text.AlignVCenter
                        text: model.channel
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                }
                Text { text: qsTr("Stem"); font: theme.default_font; color: theme.default_text_header_color }
                Repeater {
                    model: trackRows.model
                    CustomComboBox {
                        id: chooser
                        objectName: "stemChooser"
                        // The row's roles by name: `model` is the chooser's own list.
                        required property int trackId
                        required property string stem
                        readonly property int shownIndex: window.stemNames.indexOf(stem)

                        Layout.preferredWidth: Math.round(200 * theme.font_scale)
                        enabled: window.editable
                        model: window.stemNames
                        currentIndex: shownIndex
                        // The stored stem is what the row shows, whatever the
                        // list did: a request may be refused, and a new stem
                        // gives the chooser a new list, which starts it on
                        // its first entry.
                        displayText: stem
                        onShownIndexChanged: currentIndex = shownIndex
                        onCountChanged: Qt.callLater(() => chooser.currentIndex = chooser.shownIndex)
                        onActivated: (index) => {
                            const chosen = window.stemNames[index]
                            if (chosen !== chooser.stem)
                                window.moveTrackRequest(chooser.trackId, chosen)
                            // The combo box takes the clicked row after this
                            // handler: the stored stem is made current after it.
                            Qt.callLater(() => chooser.currentIndex = chooser.shownIndex)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "soundingStemsText"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: qsTr("Outputs: ") + window.soundingStems
            font: theme.default_font
            color: theme.default_text_color
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Text { text: qsTr("New stem"); font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput {
                id: nameField
                objectName: "newStemField"
                Layout.fillWidth: true
                Layout.preferredWidth: Math.round(200 * theme.font_scale)
                editable: window.editable
                Keys.onReturnPressed: window.newStemRequest(nameField.text)
                Keys.onEnterPressed: window.newStemRequest(nameField.text)
            }
            FlatButton {
                objectName: "newStemButton"
                text: qsTr("Make Stem")
                enabled: window.editable
                onClicked: window.newStemRequest(nameField.text)
            }
        }

        Text {
            objectName: "stemProblemText"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: window.problem
            font: theme.default_font
            color: theme.caesuraColor
        }

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            wrapMode: Text.WordWrap
            text: window.editable
                  ? qsTr("Each stem reaches the desk on a stereo pair of its own; a stereo output plays them all "
                         + "mixed. The stems are kept in the show's change log: Undo takes a change back, Save keeps it.")
                  : qsTr("This change log may not be edited: the stems are shown only.")
            font: theme.small_font
            color: theme.dim_text_color
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            FlatButton {
                objectName: "closeButton"
                text: qsTr("Close")
                onClicked: window.close()
            }
        }
    }
}
