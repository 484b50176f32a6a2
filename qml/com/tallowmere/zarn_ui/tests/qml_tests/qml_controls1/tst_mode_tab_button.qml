import QtQuick
import QtQuick.Controls.Basic as Controls
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "ModeTabButton"
    when: windowShown
    visible: true
    width: 400
    height: 200

    ZarnTheme { id: theme }

    Component {
        id: modeBar
        Controls.TabBar {
            x: 10; y: 10
            ModeTabButton { text: "Music Edit" }
            ModeTabButton { text: "Score" }
        }
    }

    function pointer(button) {
        return findChild(button.background, "pointerArea").cursorShape
    }

    function strip(button) {
        return findChild(button.background, "topStrip")
    }

    function test_states_data() {
        return [
            { tag: "selected", index: 0, hover: false, enabled: true, text: "white", bold: true, background: "transparent", strip: "white", pointer: Qt.ArrowCursor },
            { tag: "selected, hovered", index: 0, hover: true, enabled: true, text: "white", bold: true, background: "transparent", strip: "white", pointer: Qt.ArrowCursor },
            { tag: "not selected, hovered", index: 1, hover: true, enabled: true, text: "gray", bold: false, background: "#2a2a2a", strip: "#696969", pointer: Qt.PointingHandCursor },
            { tag: "not selected", index: 1, hover: false, enabled: true, text: "gray", bold: false, background: "transparent", strip: null, pointer: Qt.ArrowCursor },
            { tag: "disabled, selected", index: 0, hover: false, enabled: false, text: "dimgray", bold: true, background: "transparent", strip: "white", pointer: Qt.ArrowCursor },
            { tag: "disabled", index: 1, hover: false, enabled: false, text: "dimgray", bold: false, background: "transparent", strip: null, pointer: Qt.ArrowCursor }
        ]
    }

    function test_states(data) {
        mouseMove(testCase, 390, 190)
        const bar = createTemporaryObject(modeBar, testCase)
        const button = bar.itemAt(data.index)
        button.enabled = data.enabled
        compare(button.isSelected, data.index === 0)
        if (data.hover) {
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => button.hovered)
        }
        verify(Colors.near(button.contentItem.color, data.text), Colors.describe(button.contentItem.color))
        compare(button.contentItem.font.bold, data.bold)
        verify(Colors.near(button.background.color, data.background), Colors.describe(button.background.color))
        compare(strip(button).visible, data.strip !== null)
        if (data.strip !== null)
            verify(Colors.near(strip(button).color, data.strip))
        compare(pointer(button), data.pointer)
    }

    function test_size_and_selection_by_click() {
        const bar = createTemporaryObject(modeBar, testCase)
        const score = bar.itemAt(1)
        compare(score.implicitHeight, 35)
        fuzzyCompare(score.width, 1.2 * score.implicitWidth, 0.01)
        compare(score.font.pixelSize, 14)
        mouseClick(score)
        compare(bar.currentIndex, 1)
        verify(score.isSelected)
        verify(!bar.itemAt(0).isSelected)
    }

    Component {
        id: defaultButton
        ModeTabButton {}
    }

    function test_default_text() {
        compare(createTemporaryObject(defaultButton, testCase).text, "Tab")
    }
}
