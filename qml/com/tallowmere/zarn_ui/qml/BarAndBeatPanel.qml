import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The chooser of an edit tool's in (and out) bar and beat, with an optional
// microshift. Edit tool controllers find its combos by object name, fill
// their models and connect the panel's signals by signature. It reads the
// `theme` of the tool window that holds it.
Item {
    id: panel

    property bool hasDuration: true
    property bool hasMicroshift: false
    property bool showSelectAll: false
    property int inMinMicroshift: 0
    property int inMaxMicroshift: 1
    property int outMinMicroshift: 0
    property int outMaxMicroshift: 1
    property alias comboBoxWidth: inBarInput.width
    property alias inBar: inBarInput.displayText
    property alias inBeat: inBeatInput.displayText
    property alias outBar: outBarInput.displayText
    property alias outBeat: outBeatInput.displayText
    property alias inShift: inSlider.value
    property alias inMicroshiftValue: inSlider.value
    property alias outShift: outSlider.value
    property alias outMicroshiftValue: outSlider.value
    property alias inShiftEnabled: inSlider.enabled
    property alias inBarModel: inBarInput.model
    property int panelWidth: parent ? parent.width : 0
    property int panelHeight: column.implicitHeight

    // The user chose entry `index` in the open in-bar (out-bar) list, or
    // Select All chose the first (last) bar.
    signal inBeatInputUpdateRequest(var index)
    signal outBeatInputUpdateRequest(var index)
    // The current index of the named combo changed, whatever the cause.
    signal inBarInputChanged()
    signal inBeatInputChanged()
    signal outBarInputChanged()
    signal outBeatInputChanged()
    // Return or Enter in one of the combos while its list was closed.
    signal pressEnter()

    // A combo box updates its displayText only after it has announced the
    // new index, and controllers read that text on the change signal: the
    // signals go out once the combo has settled.
    function emitInBarChanged() { inBarInputChanged() }
    function emitInBeatChanged() { inBeatInputChanged() }
    function emitOutBarChanged() { outBarInputChanged() }
    function emitOutBeatChanged() { outBeatInputChanged() }

    // First bar and beat in, last bar and beat out. The beat lists are asked
    // for the two bars first (the controller answers at once): the lists held
    // before are those of other bars, whose first and last beats need not be
    // the song's, and the beat shown would not be the one the edit gets.
    function selectAll() {
        inBarInput.currentIndex = 0
        outBarInput.currentIndex = outBarInput.count - 1
        if (inBarInput.count > 0)
            inBeatInputUpdateRequest(0)
        if (outBarInput.count > 0)
            outBeatInputUpdateRequest(outBarInput.count - 1)
        inBeatInput.currentIndex = 0
        outBeatInput.currentIndex = outBeatInput.count - 1
    }

    width: panelWidth
    height: panelHeight
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        spacing: 15

        RowLayout {
            spacing: 0

            ColumnLayout {
                objectName: "barColumn"
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                spacing: 0

                Text {
                    text: panel.hasDuration ? qsTr("In Bar") : qsTr("Bar")
                    font: theme.default_font
                    color: theme.default_text_color
                }
                CustomComboBox {
                    id: inBarInput
                    objectName: "inBarInput"
                    Layout.preferredWidth: 100
                    textRole: "bar"
                    onCurrentIndexChanged: Qt.callLater(panel.emitInBarChanged)
                    onActivated: (index) => panel.inBeatInputUpdateRequest(index)
                    onEnterPressed: panel.pressEnter()
                }
                Text {
                    Layout.topMargin: 10
                    text: qsTr("Out Bar")
                    font: theme.default_font
                    color: theme.default_text_color
                    visible: panel.hasDuration
                }
                CustomComboBox {
                    id: outBarInput
                    objectName: "outBarInput"
                    Layout.preferredWidth: 100
                    textRole: "bar"
                    visible: panel.hasDuration
                    onCurrentIndexChanged: Qt.callLater(panel.emitOutBarChanged)
                    onActivated: (index) => panel.outBeatInputUpdateRequest(index)
                    onEnterPressed: panel.pressEnter()
                }
            }

            ColumnLayout {
                objectName: "beatColumn"
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                spacing: 0

                Text {
                    text: panel.hasDuration ? qsTr("In Beat") : qsTr("Beat")
                    font: theme.default_font
                    color: theme.default_text_color
                }
                CustomComboBox {
                    id: inBeatInput
                    objectName: "inBeatInput"
                    Layout.preferredWidth: 100
                    onCurrentIndexChanged: Qt.callLater(panel.emitInBeatChanged)
                    onEnterPressed: panel.pressEnter()
                }
                Text {
                    Layout.topMargin: 10
                    text: qsTr("Out Beat")
                    font: theme.default_font
                    color: theme.default_text_color
                    visible: panel.hasDuration
                }
                CustomComboBox {
                    id: outBeatInput
                    objectName: "outBeatInput"
                    Layout.preferredWidth: 100
                    visible: panel.hasDuration
                    onCurrentIndexChanged: Qt.callLater(panel.emitOutBeatChanged)
                    onEnterPressed: panel.pressEnter()
                }
            }

            ColumnLayout {
                objectName: "microshiftColumn"
                Layout.preferredWidth: 100
                Layout.alignment: Qt.AlignTop
                spacing: 0

                Text {
                    text: panel.hasDuration ? qsTr("In Shift") : qsTr("Microshift")
                    font: theme.default_font
                    color: theme.default_text_color
                    visible: panel.hasMicroshift
                }
                ZarnCustomSlider {
                    id: inSlider
                    objectName: "inMicroshiftSlider"
                    Layout.preferredWidth: 150
                    from: panel.inMinMicroshift
                    to: panel.inMaxMicroshift
                    value: 0
                    showZeroMark: false
                    visible: panel.hasMicroshift

                    ZarnToolTip {
                        objectName: "microshiftToolTip"
                        delay: 500
                        visible: inSlider.hovered || inSlider.activeFocus
                        text: "Value: " + inSlider.value.toFixed(0)
                    }
                }
                Text {
                    Layout.topMargin: 10
                    text: qsTr("Out Microshift")
                    font: theme.default_font
                    color: theme.default_text_color
                    visible: panel.hasDuration && panel.hasMicroshift
                }
                ZarnCustomSlider {
                    id: outSlider
                    objectName: "outMicroshiftSlider"
                    Layout.preferredWidth: 150
                    from: panel.outMinMicroshift
                    to: panel.outMaxMicroshift
                    value: 0
                    showZeroMark: false
                    visible: panel.hasDuration && panel.hasMicroshift
                }
            }
        }

        FlatButton {
            objectName: "selectAllButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 130
            Layout.preferredHeight: 30
            text: qsTr("Select All")
            visible: panel.showSelectAll
            onClicked: panel.selectAll()
        }
    }
}
