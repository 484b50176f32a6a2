import QtQuick
import QtTest
import com.tallowmere.zarn_ui

// The message dialog's fixed size follows its content; MessageBox never wraps.
TestCase {
    id: testCase
    name: "DialogSizes"
    when: windowShown
    visible: true
    width: 100
    height: 100

    readonly property string longMessage: "The change log could not be shared because the server did not answer. "
                                          + "Check the network connection, then share the change log again from the menu."

    Component { id: messageWindow; FlatDialogWindow { title: "Share Failed" } }
    Component { id: messageBox; MessageBox {} }

    function column(window) {
        return findChild(window.contentItem, "keyHandler").children[0]
    }

    function test_size_data() {
        return [
            { tag: "brief", largerWindow: false, text: "Saved.", width: 325 },
            { tag: "brief, larger", largerWindow: true, text: "Saved.", width: 500 },
            { tag: "lengthy", largerWindow: false, text: longMessage, width: 325 },
            { tag: "lengthy, larger", largerWindow: true, text: longMessage, width: 500 }
        ]
    }

    function test_size(data) {
        const window = createTemporaryObject(messageWindow, testCase,
                                             { largerWindow: data.largerWindow, text: data.text })
        compare(window.width, data.width)
        compare(window.height, column(window).height + 32)
        compare(window.minimumWidth, window.width)
        compare(window.maximumWidth, window.width)
        compare(window.minimumHeight, window.height)
        compare(window.maximumHeight, window.height)
        const message = findChild(window.contentItem, "message")
        compare(message.width, data.width - 32)
        verify(message.contentWidth <= message.width)
    }

    function test_long_message_wraps_and_grows_the_height() {
        const brief = createTemporaryObject(messageWindow, testCase, { text: "Saved." })
        const lengthy = createTemporaryObject(messageWindow, testCase, { text: longMessage })
        verify(findChild(lengthy.contentItem, "message").lineCount > 2)
        verify(lengthy.height > brief.height + 2 * findChild(brief.contentItem, "message").height)
    }

    function test_message_box_is_500_square_and_does_not_wrap() {
        const box = createTemporaryObject(messageBox, testCase, { text: longMessage + "\nSecond line" })
        compare(box.width, 500)
        compare(box.height, 500)
        verify(box.clip)
        const text = findChild(box, "messageText")
        compare(text.lineCount, 2)
        verify(text.implicitWidth > 500)
        compare(text.y, 0)
    }
}
