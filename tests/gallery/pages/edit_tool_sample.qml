import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// A sample tempo-scale tool on the edit tool frame: in and out bar and beat
// with Select All, a value field, the OK/Cancel row and the event id.
EditTool {
    id: tool
    title: isEdit ? "Edit Tempo Scale" : "Scale Tempo"
    width: panel.comboBoxWidth * 4.5
    height: 330
    eventId: "{6b1e0c2a-tempo}"

    property int settleMs: 800
    // Probes are placed once the page has laid itself out.
    property bool settled: false
    Timer { interval: 500; running: true; onTriggered: tool.settled = true }
    property var probes: !settled ? [] : [
        { name: "window background", x: 5, y: height - 5, color: "#202020", tolerance: 1 },
        { name: "OK button", x: buttons.okButton.mapToItem(null, 6, 6).x, y: buttons.okButton.mapToItem(null, 6, 6).y, color: "#26a5de", tolerance: 1 },
        { name: "in-bar combo", x: inBar.mapToItem(null, 3, 3).x, y: inBar.mapToItem(null, 3, 3).y, color: "#1b1b1b", tolerance: 1 }
    ]

    readonly property var inBar: panel.children[0].children[0].children[0].children[1]

    ColumnLayout {
        anchors.top: topSpacer.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 15
        spacing: 15

        BarAndBeatPanel {
            id: panel
            objectName: "barAndBeatPanel"
            showSelectAll: true
            inBarModel: [{ bar: "1" }, { bar: "2" }, { bar: "3" }, { bar: "12" }]
            Component.onCompleted: {
                findChild("inBeatInput").model = [1, 2, 3, 4]
                findChild("outBarInput").model = inBarModel
                findChild("outBarInput").currentIndex = 3
                findChild("outBeatInput").model = [1, 2, 3]
            }

            function findChild(name) {
                const stack = [panel]
                while (stack.length > 0) {
                    const item = stack.pop()
                    if (item.objectName === name)
                        return item
                    for (let i = 0; i < item.children.length; ++i)
                        stack.push(item.children[i])
                }
                return null
            }
        }
        RowLayout {
            spacing: 10
            Text { text: "Tempo (%)"; color: tool.theme.default_text_color; font: tool.theme.default_font }
            RecessedSpinBox { Layout.preferredWidth: 125; from: 50; to: 200; defaultValue: "100"; textIndent: 0 }
        }
        StandardEditButtons { id: buttons; Layout.fillWidth: true }
        EventIdLabel { value: tool.eventId }
    }
}
