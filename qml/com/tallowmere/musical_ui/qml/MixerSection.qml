import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// A titled frame of the mixer. Its user supplies the content and, if it
// wishes, an item for the left end of the title bar; both are moved into
// place once the section is complete. An empty title hides the title bar.
Rectangle {
    id: control

    property string title: "Instrumentals"
    property string toolTipText: ""
    property Item mainContent: null
    property Item preTitleContent: null
    // Left margin of the heading after the pre-title item; a section type
    // with a margin of its own sets it.
    property int titleMargin: 0

    readonly property ZarnTheme theme: ZarnTheme {}

    radius: 3
    clip: true
    antialiasing: true
    color: theme.default_bg_color_popup
    height: mainColumn.height
    implicitHeight: mainColumn.height

    Component.onCompleted: {
        if (preTitleContent)
            preTitleContent.parent = preTitleContentContainer
        if (mainContent)
            mainContent.parent = contentItem
    }

    ColumnLayout {
        id: mainColumn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top

        Rectangle {
            id: titleHighlightBar
            objectName: "titleHighlightBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 1.75 * sectionTitle.implicitHeight
            radius: control.radius
            antialiasing: true
            color: Qt.lighter(control.theme.default_bg_color_popup, 1.15)
            visible: control.title !== ""

            // Rounded top, square bottom: a square rectangle covers the
            // lower corners.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height / 2
                color: parent.color
            }

            Item {
                id: preTitleContentContainer
                objectName: "preTitleContentContainer"
                x: 5
                height: parent.height
                width: control.preTitleContent ? control.preTitleContent.width : 0
            }

            RowLayout {
                id: titleRow
                anchors.left: preTitleContentContainer.right
                anchors.leftMargin: control.titleMargin
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                spacing: 10

                Text {
                    id: sectionTitle
                    objectName: "sectionTitle"
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    text: control.title
                    color: "white"
                    font: control.theme.default_font

                    MouseArea {
                        id: titleMouse
                        anchors.fill: parent
                        hoverEnabled: true
                    }

                    ZarnToolTip {
                        id: sectionToolTip
                        objectName: "sectionToolTip"
                        text: control.toolTipText
                        delay: 500
                        visible: titleMouse.containsMouse && control.toolTipText !== ""
                    }
                }
            }
        }

        Item {
            id: contentItem
            objectName: "contentItem"
            Layout.fillWidth: true
            Layout.preferredHeight: control.mainContent
                                    ? control.mainContent.height + control.mainContent.anchors.topMargin
                                      + control.mainContent.anchors.bottomMargin
                                    : 0
        }
    }
}
