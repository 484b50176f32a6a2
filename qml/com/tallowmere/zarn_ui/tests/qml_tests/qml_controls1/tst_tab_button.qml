import QtQuick
import QtQuick.Controls.Basic as Controls
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "TabButton"
    when: windowShown
    visible: true
    width: 400
    height: 200

    Component {
        id: tabBar
        Controls.TabBar {
            x: 10; y: 10
            TabButton { text: "One" }
            TabButton { text: "Two" }
        }
    }

    function label(button) {
        return button.contentItem.children[2]
    }

    function test_states_data() {
        return [
            { tag: "selected", index: 0, hover: false, text: "#ffffff", background: "#202020", lines: false },
            { tag: "not selected", index: 1, hover: false, text: "#808080", background: "#191919", lines: true },
            { tag: "not selected, hovered", index: 1, hover: true, text: "#808080", background: "#2a2a2a", lines: true },
            { tag: "selected, hovered", index: 0, hover: true, text: "#ffffff", background: "#2a2a2a", lines: false }
        ]
    }

    function test_states(data) {
        mouseMove(testCase, 390, 190)
        const bar = createTemporaryObject(tabBar, testCase)
        const button = bar.itemAt(data.index)
        if (data.hover) {
            mouseMove(button, button.width / 2, button.height / 2)
            tryVerify(() => button.hovered)
        }
        verify(Colors.near(label(button).color, data.text), Colors.describe(label(button).color))
        verify(Colors.near(button.background.color, data.background), Colors.describe(button.background.color))
        const darkLine = button.background.children[0]
        const lightLine = button.background.children[1]
        compare(darkLine.visible, data.lines)
        compare(lightLine.visible, data.lines)
        verify(Colors.near(darkLine.color, "#191919"))
        verify(Colors.near(lightLine.color, "#3c3c3c"))
        compare(darkLine.y + 1, lightLine.y)
        compare(lightLine.y + 1, button.height)
    }

    function test_size_text_and_font() {
        const bar = createTemporaryObject(tabBar, testCase)
        const button = bar.itemAt(1)
        verify(button.font.bold)
        fuzzyCompare(button.width, 1.2 * button.implicitWidth, 0.01)
        compare(label(button).x, 5, "the label follows the (empty) icon after imageMargin")
    }

    Component {
        id: plainTab
        TabButton {}
    }

    function test_default_text() {
        compare(createTemporaryObject(plainTab, testCase).text, "Tab")
    }
}
