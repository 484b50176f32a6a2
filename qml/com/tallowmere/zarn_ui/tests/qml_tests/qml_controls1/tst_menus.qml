import QtQuick
import QtQuick.Controls.Basic
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "Menus"
    when: windowShown
    visible: true
    width: 500
    height: 400

    ZarnTheme { id: theme }

    Component {
        id: editMenu
        ZarnCustomMenu {
            title: "Edit"
            Action { text: "Undo"; shortcut: "Ctrl+Z" }
            Action { text: "Plain" }
            ZarnCustomMenuSeparator {}
            ZarnCustomMenu { title: "More" }
            Action { text: "Redo"; shortcut: "Ctrl+Shift+Z"; enabled: false }
        }
    }

    function openEditMenu() {
        const menu = createTemporaryObject(editMenu, testCase)
        menu.open()
        tryVerify(() => menu.opened)
        return menu
    }

    function texts(item) {
        return { text: findChild(item, "menuItemText"), shortcut: findChild(item, "menuItemShortcut") }
    }

    function test_item_parts_data() {
        return [
            { tag: "with a shortcut", index: 0, text: "Undo", shortcut: "Ctrl+Z", shortcutShown: true, arrow: false },
            { tag: "without a shortcut", index: 1, text: "Plain", shortcut: "", shortcutShown: true, arrow: false },
            { tag: "submenu", index: 3, text: "More", shortcut: "", shortcutShown: false, arrow: true },
            { tag: "disabled", index: 4, text: "Redo", shortcut: "Ctrl+Shift+Z", shortcutShown: true, arrow: false }
        ]
    }

    function test_item_parts(data) {
        const menu = openEditMenu()
        const item = menu.itemAt(data.index)
        const parts = texts(item)
        compare(parts.text.text, data.text)
        compare(parts.shortcut.text, data.shortcut)
        compare(parts.shortcut.visible, data.shortcutShown)
        compare(item.arrow.visible, data.arrow)
        compare(item.implicitHeight, 40)
        verify(Colors.near(parts.shortcut.color, "#5d5d5d"))
    }

    function test_disabled_item_text_is_darkened() {
        const menu = openEditMenu()
        verify(Colors.near(texts(menu.itemAt(0)).text.color, "#e8e8e8"))
        const disabled = menu.itemAt(4)
        verify(!disabled.enabled)
        verify(Colors.near(texts(disabled).text.color, "#5d5d5d"), Colors.describe(texts(disabled).text.color))
    }

    function test_item_background_and_separator() {
        const menu = openEditMenu()
        compare(menu.backgroundColor, "#2e2e2e")
        const item = menu.itemAt(0)
        verify(Colors.near(item.background.color, "#2e2e2e"))
        menu.currentIndex = 0
        tryVerify(() => item.highlighted)
        verify(Colors.near(item.background.color, "#363636"))
        const separator = menu.itemAt(2)
        compare(separator.contentItem.implicitHeight, 1)
        verify(Colors.near(separator.contentItem.color, "#3c3c3c"))
        compare(separator.background.implicitHeight, 8)
        verify(Colors.near(separator.background.color, "#2e2e2e"))
    }

    Component {
        id: fadeMenu
        CustomContextMenu {
            Action { text: "1 second" }
            Action { text: "3 seconds" }
            Action { text: "5 seconds"; enabled: false }
            Action { text: "7 seconds" }
        }
    }

    TextMetrics { id: metrics }

    function test_context_menu_width_follows_the_widest_entry() {
        const menu = createTemporaryObject(fadeMenu, testCase)
        menu.open()
        tryVerify(() => menu.opened)
        let widest = 0
        let padding = 0
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            metrics.font = item.font
            metrics.text = item.text
            widest = Math.max(widest, metrics.advanceWidth)
            padding = Math.max(padding, item.padding)
        }
        verify(widest > 0)
        verify(Math.abs(menu.width - (widest + 2 * padding + 20)) <= 1,
               "width " + menu.width + ", widest " + widest + ", padding " + padding)
        verify(menu.width < 200, "narrower than the style's default menu")
    }

    function test_context_menu_items() {
        const menu = createTemporaryObject(fadeMenu, testCase)
        menu.open()
        tryVerify(() => menu.opened)
        const enabledItem = menu.itemAt(0)
        const disabledItem = menu.itemAt(2)
        verify(Colors.near(enabledItem.contentItem.color, "#a4a4a4"))
        verify(Colors.near(disabledItem.contentItem.color, "#a4a4a4"), "a disabled item keeps its text colour")
        compare(enabledItem.background.opacity, 1)
        fuzzyCompare(disabledItem.background.opacity, 0.3, 0.001)
        compare(enabledItem.implicitHeight, 40)
        verify(!enabledItem.arrow.visible)
        verify(Colors.near(menu.background.color, "#2e2e2e"))
        verify(Colors.near(enabledItem.background.color, "transparent"))
        menu.currentIndex = 0
        tryVerify(() => enabledItem.highlighted)
        verify(Colors.near(enabledItem.background.color, "#393939"), Colors.describe(enabledItem.background.color))
    }

    Component {
        id: plainItem
        ZarnMenuItem { menuText: "Reload" }
    }

    function test_menu_item_text() {
        const item = createTemporaryObject(plainItem, testCase)
        compare(item.text, "Reload")
        item.menuText = "Save"
        compare(item.text, "Save")
    }
}
