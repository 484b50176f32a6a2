import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "GraphicButton"
    when: windowShown
    visible: true
    width: 400
    height: 200

    ZarnTheme { id: theme }

    Component {
        id: toolBar
        Row {
            property alias first: first
            property alias graphic: graphic
            x: 20; y: 20
            spacing: 10
            FlatButton { id: first; text: "First" }
            GraphicButton { id: graphic; text: "Cut"; imageSource: "qrc:/images/arrow_drop_down.svg" }
        }
    }

    Component {
        id: graphicButton
        GraphicButton { x: 20; y: 20; text: "Undo" }
    }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    function innerButton(graphic) {
        return graphic.children[0]
    }

    function test_size_data() {
        return [
            { tag: "with an icon", properties: { imageSource: "qrc:/images/arrow_drop_down.svg" }, height: 42 },
            { tag: "empty source", properties: { imageSource: "" }, height: 18 },
            { tag: "showImage false", properties: { imageSource: "qrc:/images/arrow_drop_down.svg", showImage: false }, height: 18 }
        ]
    }

    function test_size(data) {
        const graphic = createTemporaryObject(graphicButton, testCase, data.properties)
        compare(graphic.width, 64)
        compare(graphic.height, data.height)
    }

    function test_tab_focuses_it_and_a_click_does_not() {
        const bar = createTemporaryObject(toolBar, testCase)
        clickSpy.target = bar.graphic
        clickSpy.clear()
        mouseClick(bar.graphic)
        compare(clickSpy.count, 1, "a click emits clicked()")
        verify(!innerButton(bar.graphic).activeFocus, "a click takes no focus")
        bar.first.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(innerButton(bar.graphic).activeFocus, "Tab moves the focus onto it")
    }

    function test_keys_emit_one_click_each_data() {
        return [
            { tag: "Return", key: Qt.Key_Return },
            { tag: "Space", key: Qt.Key_Space }
        ]
    }

    function test_keys_emit_one_click_each(data) {
        const bar = createTemporaryObject(toolBar, testCase)
        clickSpy.target = bar.graphic
        clickSpy.clear()
        bar.first.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        keyClick(data.key)
        compare(clickSpy.count, 1)
    }

    function test_a_disabled_button_emits_nothing() {
        const graphic = createTemporaryObject(graphicButton, testCase, { enabled: false })
        clickSpy.target = graphic
        clickSpy.clear()
        mouseClick(graphic)
        compare(clickSpy.count, 0)
        verify(Colors.near(innerButton(graphic).background.color, "#2b2b2b"))
    }

    function test_background_and_press_shift() {
        mouseMove(testCase, 390, 190)
        const graphic = createTemporaryObject(graphicButton, testCase)
        const button = innerButton(graphic)
        verify(Colors.near(button.background.color, "#202020"))
        mouseMove(graphic, 10, 10)
        tryVerify(() => Colors.near(button.background.color, "#2a2a2a"))
        mousePress(graphic, 10, 10)
        compare(button.x, 2)
        compare(button.y, 2)
        verify(Colors.near(button.background.color, "#2a2a2a"))
        mouseRelease(graphic, 10, 10)
        compare(button.x, 0)
    }
}
