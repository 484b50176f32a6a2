import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// A menu whose items show their action's shortcut in the platform's notation.
// Entries are Actions, nested ZarnCustomMenus and ZarnCustomMenuSeparators.
Menu {
    id: menu

    property string backgroundColor: theme.lighter_bg_color_popup
    // The least width of the entries; the menu grows to its widest entry at
    // the fonts in use, so no text is cut.
    property real minimumContentWidth: 200
    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    contentWidth: Math.max(minimumContentWidth, widestEntry)
    readonly property ZarnTheme zarnTheme: ZarnTheme { id: theme }

    // Tokens replaced in the upper-cased shortcut text, in this order.
    readonly property var macTokens: [
        ["CMD", "\u2318"], ["CTRL", "^"], ["SHIFT", "\u21e7"], ["BACKSPACE", "\u232b"],
        ["ALT", "\u2325"], ["+", ""], [" ", "Space"], ["RIGHT", "\u25b6"]
    ]
    readonly property var windowsTokens: [
        ["CMD", "INVALID"], ["CTRL", "Ctrl"], ["SHIFT", "Shift"], ["ALT", "Alt"],
        ["BACKSPACE", "Backspace"], [" ", "Space"], ["RIGHT", "Right Arrow"]
    ]

    // macOS ("osx") has its own notation; every other platform, Linux too,
    // writes shortcuts the Windows way.
    function formatShortCutForPlatform(shortcut, platform) {
        if (shortcut === undefined || shortcut === null)
            return ""
        let text = String(shortcut)
        if (text === "")
            return ""
        const tokens = String(platform).toLowerCase() === "osx" ? macTokens : windowsTokens
        text = text.toUpperCase()
        for (const [token, replacement] of tokens)
            text = text.split(token).join(replacement)
        return text
    }

    function formatShortCutAsNativeString(shortcut) {
        return formatShortCutForPlatform(shortcut, Qt.platform.os)
    }

    delegate: MenuItem {
        id: menuItem

        implicitHeight: 40

        arrow: Canvas {
            x: menuItem.width - width
            y: (menuItem.height - height) / 2
            width: 40
            height: 40
            visible: menuItem.subMenu !== null
            property color fill: menuItem.highlighted ? "#ffffff" : "#AAAAAA"
            onFillChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                ctx.fillStyle = fill
                ctx.beginPath()
                ctx.moveTo(15, 15)
                ctx.lineTo(width - 15, height / 2)
                ctx.lineTo(15, height - 15)
                ctx.closePath()
                ctx.fill()
            }
        }

        contentItem: RowLayout {
            spacing: 0
            Text {
                objectName: "menuItemText"
                Layout.fillWidth: true
                text: menuItem.text
                font.pixelSize: theme.default_font.pixelSize
                color: menuItem.enabled ? theme.light_text_color : Qt.darker(theme.light_text_color, 2.5)
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            Text {
                objectName: "menuItemShortcut"
                visible: menuItem.subMenu === null
                Layout.leftMargin: text === "" ? 0 : 20
                text: menuItem.action ? menu.formatShortCutAsNativeString(menuItem.action.shortcut) : ""
                font.pixelSize: theme.default_font.pixelSize
                color: Qt.darker(theme.light_text_color, 2.5)
                verticalAlignment: Text.AlignVCenter
            }
            Item {
                implicitWidth: menuItem.subMenu !== null ? 40 : 0
            }
        }

        background: Rectangle {
            implicitHeight: 40
            color: menuItem.highlighted ? theme.default_selected_color : menu.backgroundColor
        }
    }
}
