import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import com.tallowmere.zarn_ui

// The About popup: the product's logo and version, a button that asks for the
// acknowledgements and one that closes. It is modal and centred in
// `rootWindow`; Escape or a press outside closes it.
Item {
    id: root

    property var rootWindow: parent
    property string version: "See Installation File for Version Info"
    property string versionIdentifier: ""
    property alias logoSource: logo.source
    property bool showAcknowledgments: true
    property var innerBorderColor: Qt.lighter(theme.default_bg_color, 1.25)
    property var outerBorderColor: Qt.lighter(theme.default_bg_color, 1.5)
    property var textColor: "#C3C3C3"

    signal acknowledgementsClicked()

    function open() {
        popup.open()
    }

    anchors.fill: parent

    ZarnTheme { id: theme }

    Popup {
        id: popup
        objectName: "aboutPopup"

        readonly property real areaWidth: root.rootWindow ? root.rootWindow.width : root.width
        readonly property real areaHeight: root.rootWindow ? root.rootWindow.height : root.height

        modal: true
        width: 525
        height: content.height + 60
        margins: 30
        padding: 30
        x: (areaWidth - width) * 0.5
        y: (areaHeight - height) * 0.5
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: popup.forceActiveFocus()

        T.Overlay.modal: Rectangle {
            objectName: "aboutOverlay"
            color: "#88000000"
        }

        background: Rectangle {
            objectName: "aboutBackground"
            color: theme.default_bg_color
            border.color: root.outerBorderColor
            border.width: 1
            radius: 25

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                color: "transparent"
                border.color: root.innerBorderColor
                border.width: 1
                radius: 25
            }
        }

        contentItem: Item {
            Column {
                id: content
                objectName: "aboutColumn"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 15

                Rectangle {
                    width: parent.width
                    height: 125
                    color: "transparent"

                    Image {
                        id: logo
                        objectName: "logo"
                        anchors.fill: parent
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                    }
                }
                Column {
                    width: parent.width
                    spacing: 2

                    Text {
                        objectName: "versionLine"
                        width: parent.width
                        text: "Version " + root.version
                        font.family: theme.default_font.family
                        font.pixelSize: 16
                        color: root.textColor
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignTop
                    }
                    Text {
                        objectName: "versionIdentifierLine"
                        width: parent.width
                        // An empty identifier still takes its line.
                        text: root.versionIdentifier
                        font.family: theme.default_font.family
                        font.pixelSize: 16
                        font.italic: true
                        color: root.textColor
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignTop
                    }
                }
                Item {
                    width: parent.width
                    height: buttons.implicitHeight * 1.25

                    Row {
                        id: buttons
                        anchors.left: parent.left
                        anchors.top: parent.top
                        spacing: 15

                        FlatButton {
                            objectName: "acknowledgementsButton"
                            text: "Acknowledgments"
                            onClicked: root.acknowledgementsClicked()
                        }
                        FlatButton {
                            objectName: "closeButton"
                            text: "Close"
                            onClicked: popup.close()
                        }
                    }
                }
            }
        }
    }
}
