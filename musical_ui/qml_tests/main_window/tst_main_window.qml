import QtQuick
import QtTest

TestCase {
    id: testCase
    name: "MusicalMain"
    when: windowShown
    visible: true
    width: 200
    height: 100

    function createWindow(properties) {
        const component = Qt.createComponent("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MusicalMain.qml")
        compare(component.status, Component.Ready, component.errorString())
        const window = component.createObject(null, properties || {})
        verify(window !== null)
        return window
    }

    function test_loads() {
        const window = createWindow({ showAlbumArtImage: true, showFade: true })
        compare(window.title, "Kestrun")
        window.destroy()
    }
}
