import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "SfxPlayButton"
    when: windowShown
    visible: true
    width: 100
    height: 60

    Component {
        id: buttonComponent
        SfxPlayButton { width: 24; height: 24 }
    }

    function faceColour(button, x, y) {
        const image = grabImage(button)
        return image.pixel(x, y)
    }

    // The face is painted asynchronously: wait until the probe shows it.
    function waitForFace(button, x, y, colour) {
        tryVerify(() => Qt.colorEqual(faceColour(button, x, y), colour), 10000,
                  "pixel (" + x + ", " + y + ") is " + colour)
    }

    function test_faces_data() {
        return [
            { tag: "play triangle", playing: false, x: 9, y: 12, colour: "#008000" },
            { tag: "stop square", playing: true, x: 12, y: 12, colour: "#ff0000" }
        ]
    }

    function test_faces(data) {
        const button = createTemporaryObject(buttonComponent, testCase, { playing: data.playing })
        waitForFace(button, data.x, data.y, data.colour)
        verify(!Qt.colorEqual(faceColour(button, 20, 4), "#008000"), "outside the shape is not painted")
    }

    function test_handle_click_data() {
        return [
            { tag: "holder manages", managed: false, playing: false, colour: "#008000" },
            { tag: "button manages", managed: true, playing: true, colour: "#ff0000" }
        ]
    }

    function test_handle_click(data) {
        const button = createTemporaryObject(buttonComponent, testCase, { buttonManagesState: data.managed })
        waitForFace(button, 9, 12, "#008000")
        button.handleClick(true)
        compare(button.playing, data.playing)
        waitForFace(button, 12, 12, data.colour)
        button.handleClick(true)
        compare(button.playing, data.playing, "a second click with the same state changes nothing")
    }

    property bool heldState: false
    Component {
        id: boundComponent
        SfxPlayButton { width: 24; height: 24; buttonManagesState: false; playing: testCase.heldState }
    }

    function test_bound_state_redraws_at_once() {
        heldState = false
        const button = createTemporaryObject(boundComponent, testCase)
        waitForFace(button, 9, 12, "#008000")
        heldState = true
        waitForFace(button, 12, 12, "#ff0000")
        heldState = false
        waitForFace(button, 9, 12, "#008000")
        verify(!Qt.colorEqual(faceColour(button, 17, 7), "#ff0000"), "the square is cleared")
    }
}
