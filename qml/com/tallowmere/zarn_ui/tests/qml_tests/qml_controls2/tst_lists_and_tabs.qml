import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "ListsAndTabs"
    when: windowShown
    visible: true
    width: 500
    height: 400

    // The two-column list reads the theme of the document that places it.
    ZarnTheme { id: theme }

    ListModel {
        id: networks
        ListElement { first: "Lighting desk"; second: "10.0.0.12:8001, UDP" }
        ListElement { first: "Sound desk"; second: "10.0.0.13:53000, TCP" }
        ListElement { first: "A network path whose name is far too long for its column"; second: "127.0.0.1:9000, UDP" }
    }
    ListModel { id: emptyModel }

    Component {
        id: listComponent
        CustomTwoColumnListView { x: 10; y: 10; width: 300; height: 150; model: networks }
    }
    Component {
        id: otherFocus
        FlatButton { x: 400; y: 350; text: "Other" }
    }
    Component {
        id: headerComponent
        Item {
            property alias handle: handle
            Rectangle { id: farLeft; x: -1100; width: 100; height: 20 }
            Rectangle { id: left; x: 200; width: 100; height: 20 }
            HeaderLabelDrag { id: handle; controlToLeft: left; controlToFarLeft: farLeft; height: 20 }
        }
    }
    Component {
        id: tabsComponent
        CustomTabBar {
            x: 0; y: 300; width: 500
            currentIndex: 0
            CustomTabButton { text: "Playlist" }
            CustomTabButton { text: "Marker List" }
            CustomTabButton { text: "Event List"; showHoverEffect: true }
        }
    }

    function makeList(properties) {
        const list = createTemporaryObject(listComponent, testCase, properties || {})
        verify(list)
        return list
    }

    function rowItem(list, i) {
        return list.itemAtIndex(i)
    }

    function test_keys_stop_at_both_ends_data() {
        return [
            { tag: "Down from 0", start: 0, key: Qt.Key_Down, index: 1 },
            { tag: "Down on the last", start: 2, key: Qt.Key_Down, index: 2 },
            { tag: "Up from 1", start: 1, key: Qt.Key_Up, index: 0 },
            { tag: "Up on the first", start: 0, key: Qt.Key_Up, index: 0 }
        ]
    }

    function test_keys_stop_at_both_ends(data) {
        const list = makeList({ currentIndex: data.start })
        list.forceActiveFocus()
        keyClick(data.key)
        compare(list.currentIndex, data.index)
    }

    function test_empty_list_shows_nothing_and_ignores_keys() {
        const list = makeList({ model: emptyModel })
        list.forceActiveFocus()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, -1)
        compare(findChild(list, "rowsBackground").height, 0)
        compare(findChild(list, "focusFrame").height, 0)
        verify(!list.highlightItem || list.highlightItem.width === 0)
    }

    function test_click_selects_and_focuses_then_tabbing_away_keeps_the_row() {
        const list = makeList()
        const other = createTemporaryObject(otherFocus, testCase)
        other.forceActiveFocus()
        mouseClick(rowItem(list, 1), 50, 15)
        compare(list.currentIndex, 1)
        verify(list.activeFocus)
        verify(findChild(list, "focusFrame").visible)
        other.forceActiveFocus()
        verify(!findChild(list, "focusFrame").visible)
        compare(list.currentIndex, 1)
        tryCompare(list.highlightItem, "y", rowItem(list, 1).y)
        verify(Colors.near(list.highlightItem.color, "#363636"))
        compare(list.highlightItem.height, 30)
        compare(findChild(rowItem(list, 1), "firstColumn").color, Qt.color("white"))
        verify(Colors.near(findChild(rowItem(list, 0), "firstColumn").color, "#a4a4a4"))
    }

    function test_columns_halve_and_follow_a_resize() {
        const list = makeList()
        compare(list.colWidths, [150, 150])
        list.width = 400
        compare(list.colWidths, [200, 200])
        const first = findChild(rowItem(list, 2), "firstColumn")
        compare(first.width, 200)
        compare(first.x, 10, "after the spacer")
        verify(first.truncated, "elided at the column's edge")
    }

    function test_rows_background_covers_the_rows_only() {
        const list = makeList()
        const background = findChild(list, "rowsBackground")
        compare(background.height, 90)
        verify(Colors.near(background.color, "#282828"))
    }

    function test_scroll_bar_thumb_colours_and_fit() {
        const list = makeList()
        const bar = list.ScrollBar.vertical
        verify(bar.visible, "shown although the rows fit")
        compare(bar.size, 1)
        compare(bar.width, 20)
        mouseMove(testCase, 490, 390)
        verify(Colors.near(bar.contentItem.color, "#2e2e2e"))
        mouseMove(bar, 10, 20)
        tryVerify(() => Colors.near(bar.contentItem.color, "#363636"))
        verify(Colors.near(bar.background.color, "#171717"))
    }

    function test_header_drag_clamps() {
        const holder = createTemporaryObject(headerComponent, testCase)
        const handle = holder.handle
        compare(handle.x, 303)
        compare(handle.width, 8)
        // The far-left label ends 1000 px to the left: a width of 1307.
        mousePress(handle, 4, 10)
        mouseMove(handle, 5, 10, -1, Qt.LeftButton)
        mouseMove(handle, 6, 10, -1, Qt.LeftButton)
        verify(handle.x > 303, "the handle follows the pointer")
        compare(handle.desiredWidth, 1024, "at most 1024 while dragging")
        mouseRelease(handle, 6, 10)
        verify(handle.desiredWidth > 1024, "the release sets the full width: " + handle.desiredWidth)
        compare(handle.desiredWidth, handle.x + 1100 - 100 - 3 + 1)
    }

    function test_header_drag_keeps_the_minimum() {
        const holder = createTemporaryObject(headerComponent, testCase)
        const handle = holder.handle
        handle.controlToFarLeft = holder.children[1]
        handle.desiredWidth = 300
        mousePress(handle, 4, 10)
        mouseMove(handle, 8, 10, -1, Qt.LeftButton)
        mouseMove(handle, 10, 10, -1, Qt.LeftButton)
        compare(handle.desiredWidth, 40, "minWidth while dragging")
        mouseRelease(handle, 10, 10)
        compare(handle.desiredWidth, 40, "and on release")
    }

    function makeTabs() {
        const bar = createTemporaryObject(tabsComponent, testCase)
        verify(bar)
        waitForRendering(bar)
        return bar
    }

    function tab(bar, i) {
        return bar.tabBar.itemAt(i)
    }

    function test_tab_looks_follow_current_index_data() {
        return [
            { tag: "first current", index: 0 },
            { tag: "second current", index: 1 }
        ]
    }

    function test_tab_looks_follow_current_index(data) {
        const bar = makeTabs()
        bar.currentIndex = data.index
        const current = tab(bar, data.index)
        const other = tab(bar, 1 - data.index)
        verify(current.isSelected)
        verify(!other.isSelected)
        verify(Colors.near(current.background.color, "#202020"))
        verify(Colors.near(other.background.color, "#191919"))
        verify(current.font.bold)
        verify(!other.font.bold)
        compare(findChild(current, "label").color, Qt.color("white"))
        verify(Colors.near(findChild(other, "label").color, "#808080"))
        verify(!findChild(current.background, "bottomLightLine").visible)
        verify(findChild(other.background, "bottomLightLine").visible)
        // The gap in the bar's bottom line is under the current tab.
        compare(findChild(bar, "lineLeftOfCurrent").width, current.x)
        compare(findChild(bar, "lineRightOfCurrent").x, current.x + current.width)
    }

    function test_tab_width_follows_the_label() {
        const bar = makeTabs()
        verify(tab(bar, 1).width > tab(bar, 0).width, "Marker List is wider than Playlist")
        const playlist = tab(bar, 0)
        compare(playlist.width, Math.floor(playlist.contentItem.implicitWidth * 1.3))
    }

    function test_tab_hover_data() {
        return [
            { tag: "no hover effect", index: 1, background: "#191919", strip: false },
            { tag: "hover effect", index: 2, background: "#2a2a2a", strip: true }
        ]
    }

    function test_tab_hover(data) {
        const bar = makeTabs()
        const button = tab(bar, data.index)
        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(() => button.hovered)
        verify(Colors.near(button.background.color, data.background), Colors.describe(button.background.color))
        const strip = findChild(button.background, "topStrip")
        if (data.strip)
            verify(Colors.near(strip.color, "dimgray"))
        else
            compare(strip.color, Qt.color("transparent"))
        bar.currentIndex = data.index
        if (data.strip)
            verify(Colors.near(strip.color, "white"), "hovered and current")
    }

    function test_tab_icon_colour_follows_state() {
        const bar = makeTabs()
        compare(findChild(tab(bar, 0), "iconOverlay").color, Qt.color("white"))
        compare(findChild(tab(bar, 1), "iconOverlay").color, Qt.color("gray"))
        tab(bar, 1).enabled = false
        compare(findChild(tab(bar, 1), "iconOverlay").color, Qt.color("dimgray"))
    }
}
