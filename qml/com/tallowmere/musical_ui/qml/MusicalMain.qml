import QtQuick
import QtQuick.Controls

// The main window: the one top-level window of the operator's GUI.
ApplicationWindow {
    id: root

    minimumWidth: 1366
    minimumHeight: 768
    width: 1366
    height: 768
    visible: true
    title: "Kestrun"
    color: "#202020"

    property bool showAlbumArtImage: true
    property bool showFade: true

    // Closing is the launcher's decision (it may ask to save first): the
    // request is refused here and reaches the controller through `closing`.
    onClosing: (close) => { close.accepted = false }
}
