import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// Sets the click resolution of a range: the length of one click in 32nd
// notes, chosen among the values the controller offers for the range and
// shown as note symbols. Any change of a bar or beat asks for the values
// again (updateAvailableClicks()).
EditTool {
    id: tool

    property alias clickCountModel: countInput.model
    property alias clickCountIndex: countInput.currentIndex
    // The chosen value; 0 while nothing is offered.
    readonly property int intValue: Number(countInput.displayText) || 0
    property alias barAndBeatPanel: panel
    // Set by the controller when the meter at the In position does not offer
    // the value asked for and another one took its place; shown while that
    // one (at clickValueNoticeIndex) stays chosen.
    property string clickValueNotice: ""
    property int clickValueNoticeIndex: -1
    property alias mainColumn: column

    signal createClickRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal changeClickRequest(string startBar, int startBeat, string endBar, int endBeat, int count)
    signal updateAvailableClicks()
    signal clickToolClosing()

    function noteImage(value) {
        const text = value === undefined || value === null ? "" : String(value)
        return text === "" ? "" : "qrc:/images/notehead-" + text + ".svg"
    }

    function accept() {
        if (isEdit)
            changeClickRequest(panel.inBar, panel.inBeat, panel.outBar, panel.outBeat, intValue)
        else
            createClickRequest(panel.inBar, panel.inBeat, panel.outBar, panel.outBeat, intValue)
        close()
    }

    width: Math.round(panel.comboBoxWidth * 2.5)
    height: column.implicitHeight + 50
    title: isEdit ? qsTr("Edit Click Resolution") : qsTr("Change Click Resolution")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    onWindowClosing: clickToolClosing()

    ColumnLayout {
        id: column
        objectName: "mainColumn"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 25
        spacing: 15

        Keys.onReturnPressed: tool.accept()
        Keys.onEscapePressed: tool.close()

        BarAndBeatPanel {
            id: panel
            objectName: "barAndBeatPanel"
            Layout.fillWidth: true
            hasDuration: true
            onPressEnter: tool.accept()
            onInBarInputChanged: {
                tool.inBarChanged()
                tool.updateAvailableClicks()
            }
            onInBeatInputChanged: {
                tool.inBeatChanged()
                tool.updateAvailableClicks()
            }
            onOutBarInputChanged: tool.updateAvailableClicks()
            onOutBeatInputChanged: tool.updateAvailableClicks()
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Click Resolution")
            font.pixelSize: 14
            color: tool.theme.default_text_color
        }
        CustomComboBox {
            id: countInput
            objectName: "clickCountInput"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: panel.comboBoxWidth
            mainLabel.visible: false
            comboControl.focus: true
            onEnterPressed: tool.accept()

            delegate: Item {
                id: row

                required property int index
                required property var modelData
                readonly property bool highlighted: countInput.comboControl.popupList.currentIndex === index

                width: ListView.view ? ListView.view.width : 0
                height: 40

                Rectangle {
                    objectName: "rowBackground"
                    anchors.fill: parent
                    color: row.highlighted || (rowMouse.containsMouse && !countInput.comboControl.arrowSelection)
                           ? Qt.lighter(countInput.default_popup_bg_color, 1.3)
                           : countInput.default_popup_bg_color
                }
                Image {
                    id: rowImage
                    objectName: "rowImage"
                    anchors.centerIn: parent
                    width: 25
                    height: 25
                    sourceSize: Qt.size(50, 50)
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    source: tool.noteImage(row.modelData)
                    visible: false
                }
                ColorOverlay {
                    anchors.fill: rowImage
                    source: rowImage
                    color: "#ffffff"
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: countInput.comboControl.arrowSelection = false
                    onClicked: {
                        countInput.currentIndex = row.index
                        countInput.activated(row.index)
                        countInput.choices.close()
                    }
                }
            }

            Image {
                id: closedImage
                objectName: "clickImage"
                anchors.centerIn: parent
                width: 20
                height: 20
                sourceSize: Qt.size(40, 40)
                fillMode: Image.PreserveAspectFit
                source: tool.noteImage(countInput.displayText)
                visible: false
            }
            ColorOverlay {
                objectName: "clickImageOverlay"
                anchors.fill: closedImage
                source: closedImage
                color: "#ffffff"
                visible: closedImage.source != ""
            }
        }
        Text {
            objectName: "clickValueNotice"
            Layout.fillWidth: true
            // The window's size is fixed once it is made: two lines are kept
            // free for the notice whether or not one shows.
            Layout.preferredHeight: Math.ceil(noticeMetrics.height * 2)
            verticalAlignment: Text.AlignTop
            horizontalAlignment: Text.AlignHCenter
            text: countInput.currentIndex === tool.clickValueNoticeIndex ? tool.clickValueNotice : ""
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: tool.theme.small_font
            color: tool.theme.caesuraColor

            FontMetrics {
                id: noticeMetrics
                font: tool.theme.small_font
            }
        }
        StandardEditButtons {
            objectName: "editButtons"
            onOkayClicked: tool.accept()
            onCancelClicked: tool.close()
        }
        EventIdLabel {
            objectName: "eventIdLabel"
            value: tool.eventId
            visible: false
        }
    }
}
