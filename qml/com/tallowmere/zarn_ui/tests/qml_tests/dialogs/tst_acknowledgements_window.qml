import QtQuick
import QtTest
import com.tallowmere.zarn_ui

// The acknowledgements window: a long text that scrolls by wheel and scroll
// bar but never drags, and a Close button that hides the window.
TestCase {
    id: testCase
    name: "AcknowledgementsWindow"
    when: windowShown
    visible: true
    width: 100
    height: 100

    Component { id: windowComponent; AcknowledgementsWindow {} }

    function longText() {
        const lines = []
        for (let i = 0; i < 200; ++i) lines.push("Component " + i + ": licence notice line")
        return lines.join("\n")
    }

    function makeWindow() {
        const window = createTemporaryObject(windowComponent, testCase, { acknowledgementText: longText() })
        verify(window.visible)
        waitForRendering(window.contentItem)
        return window
    }

    function test_starts_640_by_480_and_can_be_resized() {
        const window = makeWindow()
        compare(window.width, 640)
        compare(window.height, 480)
        compare(window.maximumWidth, 16777215)
        compare(window.title, "")
    }

    function test_wheel_scrolls_the_text_that_cannot_be_dragged() {
        const window = makeWindow()
        const view = findChild(window.contentItem, "textView")
        verify(!view.interactive)
        verify(view.contentHeight > view.height)
        const bar = findChild(window.contentItem, "scrollBar")
        compare(bar.policy, 2)  // always on
        verify(bar.visible)

        const text = findChild(window.contentItem, "acknowledgementText")
        verify(text.readOnly)
        verify(text.selectByMouse)
        mouseWheel(view, view.width / 2, view.height / 2, 0, -360)
        verify(view.contentY > 0)
        // The wheel stops at the end of the text.
        for (let i = 0; i < 100; ++i) mouseWheel(view, view.width / 2, view.height / 2, 0, -360)
        compare(view.contentY, view.contentHeight - view.height)
    }

    function test_close_hides_the_window() {
        const window = makeWindow()
        mouseClick(findChild(window.contentItem, "closeButton"))
        verify(!window.visible)
    }
}
