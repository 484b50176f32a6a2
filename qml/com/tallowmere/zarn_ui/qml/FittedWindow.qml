import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic

// A dialog window sized by its content and the fonts at run time: `content`
// (declared among the window's children) sits `margins` inside the window,
// which is as large as the content's implicit size needs and at least
// `minimumFitWidth` x `minimumFitHeight`. A fixed-size window cannot be
// resized by the operator; a window larger than the screen keeps to the
// screen and its content scrolls. Escape that no control takes closes the
// window unless `escapeCloses` is false.
Window {
    id: window

    property Item content: null
    property real margins: 16
    property real minimumFitWidth: 0
    property real minimumFitHeight: 0
    property bool fixedSize: true
    property bool escapeCloses: true
    readonly property alias scrollArea: scroller
    // What the content asks for, before the screen limits it.
    readonly property int wantedWidth: Math.ceil(Math.max(minimumFitWidth,
                                                          content ? content.implicitWidth + 2 * margins : 0))
    readonly property int wantedHeight: Math.ceil(Math.max(minimumFitHeight,
                                                           content ? content.implicitHeight + 2 * margins : 0))
    readonly property int fitWidth: Math.min(wantedWidth, screenLimit(Screen.desktopAvailableWidth))
    readonly property int fitHeight: Math.min(wantedHeight, screenLimit(Screen.desktopAvailableHeight))

    default property alias fittedData: scroller.flickableData

    // Escape from a control that does not use it.
    signal escapePressed()

    function screenLimit(available) {
        // A title bar and frame take some of the screen.
        return available > 100 ? available - 60 : 1000000
    }

    // The limits make room before the size changes: a window manager
    // refuses a size outside the limits it last saw.
    function fit() {
        const w = fitWidth
        const h = fitHeight
        if (w <= 0 || h <= 0)
            return
        minimumWidth = Math.min(minimumWidth, w)
        minimumHeight = Math.min(minimumHeight, h)
        if (fixedSize) {
            maximumWidth = Math.max(maximumWidth, w)
            maximumHeight = Math.max(maximumHeight, h)
            width = w
            height = h
        } else {
            width = Math.max(width, w)
            height = Math.max(height, h)
        }
        minimumWidth = w
        minimumHeight = h
        if (fixedSize) {
            maximumWidth = w
            maximumHeight = h
        }
    }

    onFitWidthChanged: fit()
    onFitHeightChanged: fit()
    Component.onCompleted: fit()

    // Holds the window's keyboard focus, so Escape arrives here also when no
    // control has the focus.
    FocusScope {
        id: keyScope
        anchors.fill: parent
        focus: true

        Keys.onEscapePressed: {
            window.escapePressed()
            if (window.escapeCloses)
                window.close()
        }

        Flickable {
            id: scroller
            objectName: "fittedScrollArea"
            anchors.fill: parent
            contentWidth: Math.max(width, window.wantedWidth)
            contentHeight: Math.max(height, window.wantedHeight)
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height || contentWidth > width
            clip: true
            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            ScrollBar.horizontal: ScrollBar {
                policy: scroller.contentWidth > scroller.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
        }
    }

    Binding {
        target: window.content
        when: window.content !== null
        property: "x"
        value: window.margins
    }
    Binding {
        target: window.content
        when: window.content !== null
        property: "y"
        value: window.margins
    }
    Binding {
        target: window.content
        when: window.content !== null
        property: "width"
        value: scroller.contentWidth - 2 * window.margins
    }
    Binding {
        target: window.content
        when: window.content !== null
        property: "height"
        value: scroller.contentHeight - 2 * window.margins
    }
}
