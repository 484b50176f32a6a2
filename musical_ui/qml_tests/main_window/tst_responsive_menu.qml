import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Qt.labs.platform as Platform
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "ResponsiveMenu"
    when: windowShown
    visible: true
    width: 800
    height: 600

    readonly property var signalNames: [
        "getLatestLogClicked", "changelogManagerOpened", "exportChangelogClicked", "saveClicked", "shareClicked",
        "undo", "redo", "deleteSelected", "selectAll", "playPause", "stop", "continuePlay", "jumpToBarStart",
        "previousMarker", "nextMarker", "previousBar", "nextBar", "zoomIn", "zoomOut", "audioManagerClicked", "mainBackupClicked",
        "midiCommandsClicked", "oscManagerClicked", "aboutClicked", "performanceEssentialsClicked", "outputPaths",
        "selectionStartToCenter", "selectionEndToCenter", "extendSelectionToStart", "extendSelectionToEnd"
    ]

    // Stands for the main window: Quit asks it to close.
    QtObject {
        id: fakeWindow
        property int closeRequests: 0
        property real width: testCase.width
        property real height: testCase.height
        function close() { closeRequests++ }
    }

    Component {
        id: menuComponent
        ResponsiveMenu {
            x: 10
            y: 10
            rootWindow: fakeWindow
            property var emitted: []
        }
    }

    Component {
        id: modalPopup
        Popup { modal: true; width: 100; height: 100; x: 300; y: 300 }
    }

    Component {
        id: escapePopup
        Popup { modal: false; closePolicy: Popup.CloseOnEscape; width: 100; height: 100; x: 300; y: 300 }
    }

    function createMenu(properties) {
        const menu = createTemporaryObject(menuComponent, testCase, properties || {})
        verify(menu !== null)
        for (const name of signalNames)
            menu[name].connect(() => menu.emitted.push(name))
        fakeWindow.closeRequests = 0
        return menu
    }

    function test_convert_shortcut_for_platform_data() {
        return [
            { tag: "Cmd+S", input: "Cmd+S", windows: "Ctrl+S", osx: "Cmd+S" },
            { tag: "lower case", input: "cmd+shift+z", windows: "Ctrl+shift+z", osx: "cmd+shift+z" },
            { tag: "upper case, second place", input: "Shift+CMD+G", windows: "Shift+Ctrl+G", osx: "Shift+CMD+G" },
            { tag: "no modifier", input: "Right", windows: "Right", osx: "Right" },
            { tag: "a blank", input: " ", windows: " ", osx: " " },
            { tag: "empty", input: "", windows: "", osx: "" }
        ]
    }

    function test_convert_shortcut_for_platform(data) {
        const menu = createMenu()
        for (const platform of ["windows", "linux", "unix"]) {
            menu.platformName = platform
            compare(menu.convertShortCutForPlatform(data.input), data.windows, platform)
        }
        menu.platformName = "osx"
        compare(menu.convertShortCutForPlatform(data.input), data.osx)
    }

    function test_shortcuts_fire_while_the_menu_is_closed_data() {
        return [
            { tag: "Space", key: Qt.Key_Space, modifiers: Qt.NoModifier, emitted: "playPause" },
            { tag: "Shift+Space", key: Qt.Key_Space, modifiers: Qt.ShiftModifier, emitted: "stop" },
            { tag: "Right", key: Qt.Key_Right, modifiers: Qt.NoModifier, emitted: "continuePlay" },
            { tag: "comma", key: Qt.Key_Comma, modifiers: Qt.NoModifier, emitted: "previousMarker" },
            { tag: "period", key: Qt.Key_Period, modifiers: Qt.NoModifier, emitted: "nextMarker" },
            { tag: "Shift+comma", key: Qt.Key_Comma, modifiers: Qt.ShiftModifier, emitted: "previousBar" },
            { tag: "Shift+period", key: Qt.Key_Period, modifiers: Qt.ShiftModifier, emitted: "nextBar" },
            { tag: "Ctrl+B", key: Qt.Key_B, modifiers: Qt.ControlModifier, emitted: "jumpToBarStart" },
            { tag: "Ctrl+A", key: Qt.Key_A, modifiers: Qt.ControlModifier, emitted: "selectAll" },
            { tag: "equals", key: Qt.Key_Equal, modifiers: Qt.NoModifier, emitted: "zoomIn" },
            { tag: "minus", key: Qt.Key_Minus, modifiers: Qt.NoModifier, emitted: "zoomOut" },
            { tag: "Backspace", key: Qt.Key_Backspace, modifiers: Qt.NoModifier, emitted: "deleteSelected" },
            { tag: "Delete", key: Qt.Key_Delete, modifiers: Qt.NoModifier, emitted: "deleteSelected" },
            { tag: "Shift+Ctrl+M", key: Qt.Key_M, modifiers: Qt.ShiftModifier | Qt.ControlModifier, emitted: "midiCommandsClicked" },
            { tag: "Shift+Ctrl+O", key: Qt.Key_O, modifiers: Qt.ShiftModifier | Qt.ControlModifier, emitted: "oscManagerClicked" },
            { tag: "Q", key: Qt.Key_Q, modifiers: Qt.NoModifier, emitted: "selectionStartToCenter" },
            { tag: "W", key: Qt.Key_W, modifiers: Qt.NoModifier, emitted: "selectionEndToCenter" },
            { tag: "left bracket", key: Qt.Key_BracketLeft, modifiers: Qt.NoModifier, emitted: "extendSelectionToStart" },
            { tag: "right bracket", key: Qt.Key_BracketRight, modifiers: Qt.NoModifier, emitted: "extendSelectionToEnd" }
        ]
    }

    function test_shortcuts_fire_while_the_menu_is_closed(data) {
        const menu = createMenu()
        verify(!menu.menu.visible)
        keyClick(data.key, data.modifiers)
        compare(menu.emitted, [data.emitted])
    }

    // Each gated command is dead until its switch is on, and editing
    // commands die again while editing is disabled.
    function test_gated_shortcuts_data() {
        return [
            { tag: "Save", key: Qt.Key_S, modifiers: Qt.ControlModifier, gate: "canSave", emitted: "saveClicked", editing: true },
            { tag: "Undo", key: Qt.Key_Z, modifiers: Qt.ControlModifier, gate: "canUndo", emitted: "undo", editing: true },
            { tag: "Redo", key: Qt.Key_Z, modifiers: Qt.ControlModifier | Qt.ShiftModifier, gate: "canRedo", emitted: "redo", editing: true },
            { tag: "Backspace", key: Qt.Key_Backspace, modifiers: Qt.NoModifier, gate: "canDelete", emitted: "deleteSelected", editing: true },
            { tag: "Delete", key: Qt.Key_Delete, modifiers: Qt.NoModifier, gate: "canDelete", emitted: "deleteSelected", editing: true },
            { tag: "Audio Manager", key: Qt.Key_G, modifiers: Qt.ControlModifier | Qt.ShiftModifier, gate: "showAudioManager", emitted: "audioManagerClicked", editing: false },
            { tag: "OSC Manager", key: Qt.Key_O, modifiers: Qt.ControlModifier | Qt.ShiftModifier, gate: "oscEnabled", emitted: "oscManagerClicked", editing: false }
        ]
    }

    function test_gated_shortcuts(data) {
        const menu = createMenu()
        menu[data.gate] = false
        keyClick(data.key, data.modifiers)
        compare(menu.emitted, [], "dead while " + data.gate + " is false")
        menu[data.gate] = true
        keyClick(data.key, data.modifiers)
        compare(menu.emitted, [data.emitted])
        menu.editingEnabled = false
        keyClick(data.key, data.modifiers)
        compare(menu.emitted.length, data.editing ? 1 : 2, "editing disabled")
    }

    function test_start_state_of_the_commands() {
        const menu = createMenu()
        const disabled = ["saveAction", "shareAction", "undoAction", "redoAction", "audioManagerAction", "performanceEssentialsAction"]
        const enabled = ["deleteAction", "selectAllAction", "oscManagerAction", "quitAction", "aboutAction", "exportLogAction"]
        for (const name of disabled)
            verify(!findChild(menu, name).enabled, name)
        for (const name of enabled)
            verify(findChild(menu, name).enabled, name)
        compare(findChild(menu, "quitAction").text, "Quit Application")
        compare(findChild(menu, "aboutAction").text, "About Application...")
        menu.appName = "Kestrun"
        compare(findChild(menu, "quitAction").text, "Quit Kestrun")
        compare(findChild(menu, "aboutAction").text, "About Kestrun...")
    }

    function test_no_shortcut_while_a_popup_holds_the_keys_data() {
        return [
            { tag: "modal popup", popup: modalPopup },
            { tag: "popup closed by Escape", popup: escapePopup }
        ]
    }

    function test_no_shortcut_while_a_popup_holds_the_keys(data) {
        const menu = createMenu({ canSave: true })
        const popup = createTemporaryObject(data.popup, testCase)
        popup.open()
        tryCompare(popup, "opened", true)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space, Qt.ShiftModifier)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Comma)
        keyClick(Qt.Key_Period)
        keyClick(Qt.Key_S, Qt.ControlModifier)
        keyClick(Qt.Key_B, Qt.ControlModifier)
        compare(menu.emitted, [])
        popup.close()
        tryCompare(popup, "visible", false)
        keyClick(Qt.Key_Space)
        compare(menu.emitted, ["playPause"])
    }

    function test_quit_asks_the_window_to_close() {
        const menu = createMenu()
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        compare(fakeWindow.closeRequests, 1)
        compare(menu.emitted, [], "Quit emits no signal of its own")
    }

    function test_menu_opens_below_the_icon() {
        const menu = createMenu()
        mouseClick(findChild(menu, "menuIconArea"))
        tryCompare(menu.menu, "opened", true)
        compare(menu.menu.x, 0)
        compare(menu.menu.y, 20)
        compare(menu.menu.count, 6)
        const titles = []
        for (let i = 0; i < menu.menu.count; ++i)
            titles.push(menu.menu.itemAt(i).text)
        compare(titles, ["File", "Edit", "Player", "View", "Tools", "Help"])
        menu.menu.close()
        tryCompare(menu.menu, "visible", false)
    }

    function test_shown_shortcut_texts_data() {
        return [
            { tag: "Open Show", menu: 0, item: 0, text: "Open Show...", shown: "" },
            { tag: "New Show", menu: 0, item: 1, text: "New Show from MIDI or MusicXML Files...", shown: "" },
            { tag: "Import Show", menu: 0, item: 2, text: "Import Show Folder...", shown: "" },
            { tag: "Save Edits", menu: 0, item: 8, text: "Save Edits", shown: "Ctrl+S" },
            { tag: "Share Edits", menu: 0, item: 9, text: "Share Edits", shown: "" },
            { tag: "Quit", menu: 0, item: 11, text: "Quit Application", shown: "Ctrl+Q" },
            { tag: "Redo", menu: 1, item: 1, text: "Redo", shown: "Ctrl+Shift+Z" },
            { tag: "Delete", menu: 1, item: 3, text: "Delete", shown: "Backspace" },
            { tag: "Play/Pause", menu: 2, item: 0, text: "Play/Pause", shown: "Space" },
            { tag: "Stop", menu: 2, item: 1, text: "Stop", shown: "Shift+Space" },
            { tag: "Advance", menu: 2, item: 2, text: "Advance", shown: "Right Arrow" },
            { tag: "Jump to Bar", menu: 2, item: 4, text: "Jump to Bar...", shown: "Ctrl+B" },
            { tag: "Next Bar", menu: 2, item: 8, text: "Next Bar", shown: "Shift+." },
            { tag: "Zoom Out", menu: 3, item: 1, text: "Zoom Out Timeline", shown: "-" },
            { tag: "Audio Manager", menu: 4, item: 0, text: "Audio Manager...", shown: "Shift+Ctrl+G" },
            { tag: "Support", menu: 5, item: 2, text: "ZARN Support Center...", shown: "" }
        ]
    }

    function test_shown_shortcut_texts(data) {
        const menu = createMenu()
        if (Qt.platform.os === "osx")
            skip("macOS shows its own symbols")
        menu.menu.open()
        tryCompare(menu.menu, "opened", true)
        const submenu = menu.menu.itemAt(data.menu).subMenu
        submenu.open()
        tryCompare(submenu, "opened", true)
        const entry = submenu.itemAt(data.item)
        compare(entry.text, data.text)
        compare(findChild(entry, "menuItemShortcut").text, data.shown)
        // The menu is as wide as its entries: no text is cut.
        verify(!findChild(entry, "menuItemText").truncated, data.text + " is cut")
        verify(entry.implicitWidth <= entry.width + 1, data.text + " is wider than its menu")
        menu.menu.close()
        tryCompare(menu.menu, "visible", false)
    }

    function test_export_dialog_proposes_the_base_name() {
        const menu = createMenu()
        const dialog = menu.exportDialog
        // The Documents folder, or home on a machine without one (both cases:
        // the main window's ExportFolder tests).
        const paths = Platform.StandardPaths
        const hasDocuments = String(paths.locate(paths.DocumentsLocation, ".", paths.LocateDirectory)) !== ""
        const documents = String(paths.writableLocation(hasDocuments ? paths.DocumentsLocation : paths.HomeLocation))
        compare(dialog.title, "Export Event Log")
        compare(dialog.fileMode, Platform.FileDialog.SaveFile)
        compare(dialog.nameFilters, ["PDF files (*.pdf)", "All files (*)"])
        // A name typed without an extension becomes a PDF file's.
        compare(dialog.defaultSuffix, "pdf")
        compare(String(dialog.folder), documents)
        compare(String(dialog.currentFile), documents + "/Export.pdf")
        menu.baseExportName = "Export - 2026-12-14 - Demo Show - Demo"
        compare(decodeURIComponent(String(dialog.currentFile)), decodeURIComponent(documents) + "/Export - 2026-12-14 - Demo Show - Demo.pdf")
    }

    function test_icon_lightens_while_hovered() {
        const menu = createMenu()
        const overlay = findChild(menu, "menuIconOverlay")
        mouseMove(testCase, 700, 500)
        verify(Qt.colorEqual(overlay.color, "#D3D3D3"))
        mouseMove(findChild(menu, "menuIconArea"))
        tryVerify(() => Qt.colorEqual(overlay.color, "white"))
        mouseMove(testCase, 700, 500)
    }
}
