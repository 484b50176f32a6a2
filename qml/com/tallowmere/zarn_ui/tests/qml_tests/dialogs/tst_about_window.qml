import QtQuick
import QtTest
import com.tallowmere.zarn_ui

// The About popup centred in a main window of 1366 x 768.
TestCase {
    id: testCase
    name: "AboutWindow"
    when: windowShown
    visible: true
    width: 1366
    height: 768

    Component {
        id: aboutComponent
        AboutWindow { rootWindow: testCase }
    }

    function openAbout(properties) {
        const about = createTemporaryObject(aboutComponent, testCase, properties || {})
        about.open()
        const popup = findChild(about, "aboutPopup")
        tryVerify(() => popup.opened)
        return { about: about, popup: popup }
    }

    function test_popup_is_centred_and_its_height_follows_the_column() {
        const shown = openAbout()
        compare(shown.popup.x, 420.5)
        compare(shown.popup.width, 525)
        const column = findChild(shown.about, "aboutColumn")
        compare(shown.popup.height, column.height + 60)
        compare(shown.popup.y, (768 - shown.popup.height) * 0.5)
        // An empty identifier still takes its line.
        verify(findChild(shown.about, "versionIdentifierLine").height > 0)
    }

    function test_version_lines_data() {
        return [
            { tag: "unset", properties: {}, line: "Version See Installation File for Version Info" },
            { tag: "set", properties: { version: "2.20.0", versionIdentifier: "Beta" }, line: "Version 2.20.0" }
        ]
    }

    function test_version_lines(data) {
        const shown = openAbout(data.properties)
        compare(findChild(shown.about, "versionLine").text, data.line)
        compare(findChild(shown.about, "versionIdentifierLine").text, data.properties.versionIdentifier || "")
        verify(findChild(shown.about, "versionIdentifierLine").font.italic)
    }

    function test_frame_colours() {
        const shown = openAbout()
        verify(Qt.colorEqual(findChild(shown.about, "aboutBackground").color, "#202020"))
        verify(Qt.colorEqual(shown.about.outerBorderColor, "#303030"))
        verify(Qt.colorEqual(shown.about.innerBorderColor, "#282828"))
    }

    function test_keys_and_buttons_close_the_popup_data() {
        return [ { tag: "Escape" }, { tag: "Close" } ]
    }

    function test_keys_and_buttons_close_the_popup(data) {
        const shown = openAbout()
        if (data.tag === "Escape") keyClick(Qt.Key_Escape)
        else mouseClick(findChild(shown.about, "closeButton"))
        tryVerify(() => !shown.popup.visible)
        shown.about.open()
        tryVerify(() => shown.popup.opened)
    }

    function test_acknowledgments_button_signals() {
        const shown = openAbout()
        const spy = createTemporaryObject(spyComponent, testCase, { target: shown.about })
        mouseClick(findChild(shown.about, "acknowledgementsButton"))
        compare(spy.count, 1)
        verify(shown.popup.visible)
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "acknowledgementsClicked" }
    }
}
