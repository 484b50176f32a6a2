import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "ZarnToolTip"
    when: windowShown
    visible: true
    width: 400
    height: 200

    ZarnTheme { id: theme }

    Component {
        id: flatButton
        FlatButton { x: 20; y: 20; text: "Apply" }
    }

    function test_an_empty_tip_never_shows() {
        mouseMove(testCase, 390, 190)
        const button = createTemporaryObject(flatButton, testCase)
        mouseMove(button, 10, 10)
        tryVerify(() => button.hovered)
        wait(900)
        verify(!button.toolTip.visible)
    }

    function test_a_tip_shows_after_500_ms_of_hovering() {
        mouseMove(testCase, 390, 190)
        const button = createTemporaryObject(flatButton, testCase)
        button.toolTip.text = "Applies the change"
        compare(button.toolTip.delay, 500)
        const started = Date.now()
        mouseMove(button, 10, 10)
        wait(300)
        // A busy machine may come back from the wait after the delay: the
        // tip may show then, never before.
        verify(!button.toolTip.visible || Date.now() - started >= 450, "not yet after 300 ms")
        tryVerify(() => button.toolTip.visible, 10000)
        verify(Date.now() - started >= 450)
        mouseMove(testCase, 390, 190)
        tryVerify(() => !button.toolTip.visible)
    }

    Component {
        id: plainTip
        ZarnToolTip {}
    }

    function test_theme_of_the_tip() {
        const tip = createTemporaryObject(plainTip, testCase)
        compare(tip.text, "")
        verify(Colors.near(tip.contentItem.color, "#e8e8e8"))
        compare(tip.contentItem.font.pixelSize, 14)
        verify(Colors.near(tip.background.color, "#2e2e2e"))
        verify(Colors.near(tip.background.border.color, "#3c3c3c"))
    }
}
