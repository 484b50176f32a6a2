import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// One track's row of the mixer: mute, solo, name, instrument, pan and volume.
// The row only shows what it is given and reports the user's changes; its
// section writes them into the tracks model.
Item {
    id: control

    property string name: "Name"
    property alias isMuted: muteButton.checked
    property alias isSolo: soloButton.checked
    // The volume slider's position v: the level is 25 ln v dB.
    property double volumeScaledDb: 0
    // -1 left to 1 right.
    property double pan: 0.0
    property bool enableMute: true
    property bool enableSolo: true
    property string muteToolTip: "Mute Track"
    property string soloToolTip: "Solo Track"
    property alias instrumentModel: instrumentControl.model
    property alias currentInstrumentIndex: instrumentControl.currentIndex
    property alias instrumentControl: instrumentControl

    // False until the row has shown its model's instrument: the combo box's
    // own index changes while rows are built are no user's choice.
    property bool instrumentShown: false

    signal instrumentSet(int instrumentValue)
    signal muteClicked()
    signal panSet(double value)
    signal soloClicked()
    signal volumeSet(double value)

    // Shows the entry of this value (none when absent); from then on every
    // change of the choice is reported.
    function showInstrument(value) {
        instrumentControl.currentIndex = instrumentControl.indexOfValue(value)
        instrumentShown = true
    }

    ZarnTheme { id: theme }

    implicitHeight: mainRow.implicitHeight
    height: mainRow.height

    // The controls snap their own values, which would end a plain binding;
    // these keep following what the model says.
    Binding {
        target: panControl
        property: "value"
        value: control.pan
    }
    Binding {
        target: volumeControl
        property: "value"
        value: control.volumeScaledDb
    }

    RowLayout {
        id: mainRow
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        RowLayout {
            Layout.preferredWidth: 45
            spacing: 3

            OutlineButton {
                id: muteButton
                objectName: "muteButton"
                text: "M"
                enabled: control.enableMute
                toolTipText: control.muteToolTip
                onClicked: control.muteClicked()
            }
            OutlineButton {
                id: soloButton
                objectName: "soloButton"
                text: "S"
                enabled: control.enableSolo
                controlColor: "#D3AF37"
                toolTipText: control.soloToolTip
                onClicked: control.soloClicked()
            }
        }

        Text {
            id: nameControl
            objectName: "nameControl"
            Layout.fillWidth: true
            Layout.preferredWidth: 100
            text: control.name
            elide: Text.ElideRight
            color: "white"
            font: theme.default_font

            MouseArea {
                id: nameMouse
                anchors.fill: parent
                hoverEnabled: true
            }

            ZarnToolTip {
                objectName: "nameToolTip"
                text: control.name
                delay: 500
                visible: nameMouse.containsMouse && control.name !== "" && nameControl.truncated
            }
        }

        CustomComboBox {
            id: instrumentControl
            objectName: "instrumentControl"
            Layout.fillWidth: true
            Layout.preferredWidth: 100
            textRole: "displayname"
            valueRole: "value"
            minimumPopupWidth: 220

            onCurrentIndexChanged: {
                if (control.instrumentShown && currentIndex >= 0)
                    control.instrumentSet(valueAt(currentIndex))
            }
            onActivated: control.instrumentSet(currentValue)
        }

        ZarnCustomDial {
            id: panControl
            objectName: "panControl"
            Layout.preferredWidth: 35
            onMoved: control.panSet(value)
        }

        ZarnCustomVolumeSlider {
            id: volumeControl
            objectName: "volumeControl"
            Layout.fillWidth: true
            Layout.preferredWidth: 80
            onMoved: control.volumeSet(value)
        }
    }
}
