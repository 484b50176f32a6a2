import QtQuick
import QtTest
import com.tallowmere.zarn_ui

TestCase {
    id: testCase
    name: "ShortcutText"

    ZarnCustomMenu { id: menu }

    function test_shortcut_data() {
        return [
            { tag: "Ctrl+shift+z", input: "Ctrl+shift+z", windows: "Ctrl+Shift+Z", mac: "^\u21e7Z" },
            { tag: "Cmd+S", input: "Cmd+S", windows: "INVALID+S", mac: "\u2318S" },
            { tag: "backspace", input: "backspace", windows: "Backspace", mac: "\u232b" },
            { tag: "a blank", input: " ", windows: "Space", mac: "Space" },
            { tag: "Shift+ and a blank", input: "Shift+ ", windows: "Shift+Space", mac: "\u21e7Space" },
            { tag: "Right", input: "Right", windows: "Right Arrow", mac: "\u25b6" },
            { tag: "Shift+Ctrl+G", input: "Shift+Ctrl+G", windows: "Shift+Ctrl+G", mac: "\u21e7^G" },
            { tag: "Alt+X", input: "Alt+X", windows: "Alt+X", mac: "\u2325X" },
            { tag: "Shift+,", input: "Shift+,", windows: "Shift+,", mac: "\u21e7," },
            { tag: "empty", input: "", windows: "", mac: "" }
        ]
    }

    function test_shortcut(data) {
        compare(menu.formatShortCutForPlatform(data.input, "windows"), data.windows)
        compare(menu.formatShortCutForPlatform(data.input, "osx"), data.mac)
        compare(menu.formatShortCutForPlatform(data.input, "linux"), data.windows, "Linux writes them the Windows way")
    }

    function test_native_string_follows_the_platform() {
        const column = Qt.platform.os === "osx" ? "osx" : "windows"
        compare(menu.formatShortCutAsNativeString("Ctrl+shift+z"), menu.formatShortCutForPlatform("Ctrl+shift+z", column))
        compare(menu.formatShortCutAsNativeString(""), "")
        compare(menu.formatShortCutAsNativeString(undefined), "")
    }
}
