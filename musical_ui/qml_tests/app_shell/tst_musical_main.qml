import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "MusicalMain"

    Component {
        id: mainWindow
        MusicalMain {}
    }

    SignalSpy {
        id: closingSpy
        signalName: "closing"
    }

    function test_root_of_the_main_window() {
        const window = createTemporaryObject(mainWindow, null)
        verify(window.visible)
        compare(window.title, "Kestrun")
        compare(window.minimumWidth, 1366)
        compare(window.minimumHeight, 768)
        verify(Qt.colorEqual(window.color, "#202020"))
        verify(!window.showAlbumArtImage, "the album art shows only once the controller asks for it")
        verify(window.showFade)
    }

    function test_close_is_refused_but_announced() {
        const window = createTemporaryObject(mainWindow, null)
        closingSpy.target = window
        closingSpy.clear()
        window.close()
        compare(closingSpy.count, 1)
        verify(window.visible)
    }
}
