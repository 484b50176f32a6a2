import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "MusicalMain"
    when: windowShown
    visible: true
    width: 200
    height: 100

    readonly property var windowSignals: [
        "play", "stop", "pause", "fade", "continueFlow", "nextSong", "prevSong", "jumpToBar",
        "changelogManagerOpened", "outputPathsOpened", "exportChangelogClicked",
        "caesuraButtonPressed", "markerButtonPressed", "oscButtonPressed", "skipButtonPressed",
        "vampButtonPressed", "cutButtonPressed", "transposeButtonPressed", "tempoButtonPressed",
        "repeatButtonPressed", "clickButtonPressed"
    ]

    Component {
        id: mainComponent
        MusicalMain {
            property var emitted: []
        }
    }

    // A window as the controller creates it, recording what it emits as
    // "name arg1 arg2".
    function createWindow(properties) {
        const window = createTemporaryObject(mainComponent, null,
                                             Object.assign({ showAlbumArtImage: true, showFade: true }, properties || {}))
        verify(window !== null)
        for (const name of windowSignals) {
            window[name].connect(function() {
                window.emitted.push([name].concat(Array.prototype.slice.call(arguments).map(String)).join(" "))
            })
        }
        return window
    }

    function activate(window) {
        window.requestActivate()
        tryCompare(window, "active", true)
        const focusItem = findChild(window.contentItem, "focusItem")
        tryCompare(focusItem, "activeFocus", true)
        return focusItem
    }

    function transport(window) {
        return findChild(window.contentItem, "playControl")
    }

    function test_transport_follows_the_player_data() {
        return [
            { tag: "started", reports: ["playStarted"], pauseEnabled: true, pauseToggled: false, fadeEnabled: true },
            { tag: "started, paused", reports: ["playStarted", "paused"], pauseEnabled: true, pauseToggled: true, fadeEnabled: false },
            { tag: "paused, stopped", reports: ["playStarted", "paused", "stopped"], pauseEnabled: false, pauseToggled: false, fadeEnabled: false },
            { tag: "fading", reports: ["playStarted", "fading"], pauseEnabled: true, pauseToggled: false, fadeEnabled: false },
            { tag: "paused before anything", reports: ["paused"], pauseEnabled: false, pauseToggled: true, fadeEnabled: false },
            { tag: "started again after a pause", reports: ["playStarted", "paused", "playStarted"], pauseEnabled: true, pauseToggled: false, fadeEnabled: true }
        ]
    }

    function test_transport_follows_the_player(data) {
        const window = createWindow()
        const control = transport(window)
        compare([control.pauseEnabled, control.pauseToggled, control.fadeEnabled], [false, false, false], "before any report")
        for (const report of data.reports)
            window[report]()
        compare(control.pauseEnabled, data.pauseEnabled, "pauseEnabled")
        compare(control.pauseToggled, data.pauseToggled, "pauseToggled")
        compare(control.fadeEnabled, data.fadeEnabled, "fadeEnabled")
    }

    function test_transport_requests_are_re_emitted_data() {
        return [
            { tag: "Prev", button: "prevButton", emitted: "prevSong" },
            { tag: "Next", button: "nextButton", emitted: "nextSong" },
            { tag: "Stop", button: "stopButton", emitted: "stop" },
            { tag: "Play", button: "playButton", emitted: "play" },
            { tag: "Pause", button: "pauseButton", emitted: "pause" },
            { tag: "Exit Vamp", button: "exitVampButton", emitted: "continueFlow" },
            { tag: "Fade", button: "fadeButton", emitted: "fade 3000" }
        ]
    }

    function test_transport_requests_are_re_emitted(data) {
        const window = createWindow()
        window.playStarted()
        const button = findChild(transport(window), data.button)
        waitForItemPolished(window.contentItem)
        mouseClick(button)
        compare(window.emitted, [data.emitted])
    }

    function test_menu_requests_are_re_emitted() {
        const window = createWindow()
        window.menu.changelogManagerOpened()
        window.menu.outputPaths()
        window.menu.exportChangelogClicked("file:///tmp/report.pdf")
        compare(window.emitted, ["changelogManagerOpened", "outputPathsOpened", "exportChangelogClicked file:///tmp/report.pdf"])
    }

    function test_jump_to_bar_is_opened_by_menu_and_digits_data() {
        return [
            { tag: "menu", how: "menu" },
            { tag: "measure digits", how: "measureValue" },
            { tag: "beat digits", how: "beatValue" },
            { tag: "controller", how: "function" }
        ]
    }

    function test_jump_to_bar_is_opened_by_menu_and_digits(data) {
        const window = createWindow()
        const popup = findChild(window, "jumpToBarPopup")
        if (data.how === "menu")
            window.menu.jumpToBarStart()
        else if (data.how === "function")
            window.startJumpToBar()
        else
            mouseClick(findChild(window.statusBannerControl, data.how))
        tryCompare(popup, "opened", true)
        const topLeft = popup.contentItem.mapToItem(window.contentItem, 0, 0)
        compare(topLeft.x, 300)
        compare(topLeft.y, 220)
    }

    // The controller answers inside the emission of `jumpToBar`.
    function test_jump_to_bar_answer_reaches_the_popup_data() {
        return [
            { tag: "found", found: true, open: false, text: "" },
            { tag: "not found", found: false, open: true, text: "Bar not found!" }
        ]
    }

    function test_jump_to_bar_answer_reaches_the_popup(data) {
        const window = createWindow()
        window.jumpToBar.connect((barNum) => window.jumpToBarResult(data.found))
        activate(window)
        window.startJumpToBar()
        const popup = findChild(window, "jumpToBarPopup")
        tryCompare(popup, "opened", true)
        const field = findChild(window, "barField")
        tryCompare(field, "activeFocus", true)
        keyClick(Qt.Key_1)
        keyClick(Qt.Key_2)
        keyClick(Qt.Key_Return)
        compare(window.emitted, ["jumpToBar 12"])
        tryCompare(popup, "visible", data.open)
        compare(field.text, data.text)
        if (!data.found)
            compare(field.selectedText, "Bar not found!")
    }

    function test_selection_from_ticks_data() {
        return [
            { tag: "start alone stays inactive", start: 1010, end: undefined, selectionStart: 40, selectionEnd: 0, active: false },
            { tag: "end activates", start: undefined, end: 1010, selectionStart: 0, selectionEnd: 40, active: true },
            { tag: "both", start: 250, end: 4999, selectionStart: 10, selectionEnd: 199, active: true },
            { tag: "negative truncates toward zero", start: -65, end: undefined, selectionStart: -2, selectionEnd: 0, active: false }
        ]
    }

    function test_selection_from_ticks(data) {
        const window = createWindow()
        if (data.start !== undefined)
            window.setSelectionStart(data.start)
        if (data.end !== undefined)
            window.setSelectionEnd(data.end)
        const timeline = window.timelineControl
        compare(timeline.selectionStart, data.selectionStart)
        compare(timeline.selectionEnd, data.selectionEnd)
        compare(timeline.selectionActive, data.active)
    }

    function test_tool_requests_carry_ticks_data() {
        return [
            { tag: "no selection: the playhead twice", active: false, start: 0, end: 0, playheadX: 80, viewScale: 2.0, expectStart: 1000, expectEnd: 1000 },
            { tag: "selection as stored", active: true, start: 40, end: 120, playheadX: 0, viewScale: 0.5, expectStart: 1000, expectEnd: 3000 },
            { tag: "reversed selection keeps its order", active: true, start: 120, end: 40, playheadX: 0, viewScale: 1.0, expectStart: 3000, expectEnd: 1000 },
            { tag: "fractions truncate", active: false, start: 0, end: 0, playheadX: 10.1, viewScale: 3.0, expectStart: 84, expectEnd: 84 }
        ]
    }

    function test_tool_requests_carry_ticks(data) {
        const window = createWindow()
        const timeline = window.timelineControl
        timeline.selectionActive = data.active
        timeline.selectionStart = data.start
        timeline.selectionEnd = data.end
        timeline.viewScale = data.viewScale
        timeline.playheadItem.x = data.playheadX
        const panel = window.editPanelControl
        const one = ["caesura", "marker", "osc"]
        const two = ["skip", "vamp", "cut", "transpose", "tempo", "repeat", "click"]
        for (const tool of one.concat(two))
            panel[tool + "ButtonPressed"]()
        const expected = []
        for (const tool of one)
            expected.push(tool + "ButtonPressed " + data.expectStart)
        for (const tool of two)
            expected.push(tool + "ButtonPressed " + data.expectStart + " " + data.expectEnd)
        compare(window.emitted, expected)
    }

    function test_admin_permission_gates_the_editing_commands() {
        const window = createWindow()
        verify(window.editingEnabled)
        window.menu.canSave = true
        window.menu.canUndo = true
        const save = findChild(window.menu, "saveAction")
        const undo = findChild(window.menu, "undoAction")
        const selectAll = findChild(window.menu, "selectAllAction")
        verify(save.enabled && undo.enabled)
        window.setAdminPermission(false)
        verify(!window.editingEnabled)
        verify(!save.enabled && !undo.enabled)
        verify(selectAll.enabled, "viewing commands stay")
        window.setAdminPermission(true)
        verify(save.enabled && undo.enabled)
    }

    function test_plus_zooms_in_once_data() {
        return [
            { tag: "plain", modifiers: Qt.NoModifier },
            { tag: "Shift", modifiers: Qt.ShiftModifier },
            { tag: "Ctrl", modifiers: Qt.ControlModifier },
            { tag: "keypad", modifiers: Qt.KeypadModifier }
        ]
    }

    function test_plus_zooms_in_once(data) {
        const window = createWindow()
        let zooms = 0
        window.menu.zoomIn.connect(() => zooms++)
        activate(window)
        keyClick(Qt.Key_Plus, data.modifiers)
        compare(zooms, 1)
        keyClick(Qt.Key_Asterisk)
        compare(zooms, 1, "other keys pass")
    }

    function test_plus_typed_into_a_field_stays_text() {
        const window = createWindow()
        let zooms = 0
        window.menu.zoomIn.connect(() => zooms++)
        activate(window)
        window.startJumpToBar()
        const field = findChild(window, "barField")
        tryCompare(field, "activeFocus", true)
        keyClick("+")
        compare(field.text, "+")
        compare(zooms, 0)
    }

    function test_shortcuts_reach_the_menu_until_the_popup_opens() {
        const window = createWindow()
        let playPauses = 0
        window.menu.playPause.connect(() => playPauses++)
        activate(window)
        keyClick(Qt.Key_Space)
        compare(playPauses, 1)
        window.startJumpToBar()
        tryCompare(findChild(window, "jumpToBarPopup"), "opened", true)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Period, Qt.ShiftModifier)
        keyClick(Qt.Key_B, Qt.ControlModifier)
        compare(playPauses, 1)
    }

    function test_about_window_holds_the_keys_while_open() {
        const window = createWindow()
        let playPauses = 0
        window.menu.playPause.connect(() => playPauses++)
        activate(window)
        compare(window.aboutWindow.rootWindow, window)
        verify(window.aboutWindow.showAcknowledgments)
        window.aboutWindow.open()
        const popup = findChild(window, "aboutPopup")
        tryCompare(popup, "opened", true)
        const centre = popup.background.mapToItem(window.contentItem, popup.background.width / 2, popup.background.height / 2)
        fuzzyCompare(centre.x, window.width / 2, 1, "centred in the window")
        fuzzyCompare(centre.y, window.height / 2, 1, "centred in the window")
        keyClick(Qt.Key_Space)
        compare(playPauses, 0)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false)
        keyClick(Qt.Key_Space)
        compare(playPauses, 1)
    }

    function test_quit_is_a_refused_close() {
        const window = createWindow()
        let closings = 0
        window.closing.connect(() => closings++)
        activate(window)
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        compare(closings, 1)
        verify(window.visible)
    }

    function test_score_tab_only_when_the_product_has_scores() {
        const window = createWindow()
        const scoreTab = findChild(window.contentItem, "scoreTab")
        const stack = findChild(window.contentItem, "modeStack")
        verify(!scoreTab.visible)
        compare(stack.currentIndex, 0)
        window.showScore = true
        verify(scoreTab.visible)
        mouseClick(scoreTab)
        compare(stack.currentIndex, 1)
        verify(window.scoreControl.visible)
        mouseClick(findChild(window.contentItem, "musicEditTab"))
        compare(stack.currentIndex, 0)
        verify(!window.scoreControl.visible)
    }

    function test_banner_aliases_data() {
        return [
            { tag: "key", name: "key", value: "D Minor" },
            { tag: "tempo", name: "tempo", value: "96.00" },
            { tag: "meter", name: "meter", value: "6/8" },
            { tag: "transpose", name: "transpose", value: "-2" },
            { tag: "tempoScale", name: "tempoScale", value: "110%" },
            { tag: "beat", name: "beat", value: "03" },
            { tag: "measure", name: "measure", value: "0012" },
            { tag: "songTitle", name: "songTitle", value: "Overture" },
            { tag: "flowControlLabel", name: "flowControlLabel", value: "Vamp" },
            { tag: "flowControlValue", name: "flowControlValue", value: "3" },
            { tag: "volumeLevelPercent", name: "volumeLevelPercent", value: 0.5 }
        ]
    }

    function test_banner_aliases(data) {
        const window = createWindow()
        window[data.name] = data.value
        compare(window.statusBannerControl[data.name], data.value)
    }

    function test_window_defaults_reach_the_children() {
        const window = createWindow()
        compare(window.beat, "00")
        compare(window.measure, "0000")
        compare(window.songTitle, "")
        verify(Qt.colorEqual(window.flowControlBackgroundColor, "#333"))
        compare(window.exportBaseName, "Export")
        compare(window.menu.baseExportName, "Export")
        compare(window.menu.rootWindow, window)
        compare(window.aboutWindow, window.menu.aboutWindow)
        compare(String(window.cornerLogoSource), "qrc:/images/zarn_flat_logo.png")
        compare(window.marginSize, 15)
        verify(window.oscEnable)
        verify(!window.showMixer)
        compare(window.markerListModel, null)
        verify(window.mixerControl !== null)
        compare(window.menu.x, 10)
        compare(window.menu.y, 10)
    }

    function test_album_art_follows_the_window() {
        const window = createWindow()
        const art = window.statusBannerControl.albumArtImageControl
        verify(art.visible)
        window.albumArtImageUrl = "qrc:/images/zarn_flat_logo.png"
        compare(String(art.source), "qrc:/images/zarn_flat_logo.png")
        window.albumArtImageUrl = ""
        window.showAlbumArtImage = false
        verify(!art.visible)
        compare(String(art.source), "")
    }

    function test_exit_vamp_highlight_reaches_the_transport() {
        const window = createWindow()
        const exitVamp = findChild(transport(window), "exitVampButton")
        window.highlightContinueButton = true
        verify(exitVamp.radiant && exitVamp.toggled)
        window.highlightContinueButton = false
        verify(!exitVamp.radiant && !exitVamp.toggled)
    }

    function test_fade_group_follows_show_fade() {
        const window = createWindow({ showFade: false })
        verify(!findChild(transport(window), "fadeGroup").visible)
    }

    // At the smallest window, with album art, the cells stay clear of the
    // corner logo, which shrinks instead, and everything stays inside.
    function test_top_row_fits_the_smallest_window() {
        const window = createWindow()
        window.albumArtImageUrl = "qrc:/images/zarn_flat_logo.png"
        const banner = window.statusBannerControl
        const notice = findChild(banner, "noticeCell")
        const logo = findChild(window.contentItem, "cornerLogo")
        tryCompare(logo, "status", Image.Ready)
        waitForItemPolished(findChild(window.contentItem, "topRow"))
        compare(window.width, 1366)
        const noticeRight = notice.mapToItem(window.contentItem, notice.width, 0).x
        const logoLeft = logo.mapToItem(window.contentItem, 0, 0).x
        verify(noticeRight <= logoLeft, noticeRight + " > " + logoLeft)
        verify(logoLeft + logo.width <= window.width - window.marginSize + 1)
        verify(logo.width > 0)
        compare(logo.height, 80)
    }
}
