import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "ChangelogManagerWindow"
    when: windowShown

    ListModel {
        id: localRows
        ListElement { version: "1.0"; modified: "Oct 27 2022 06:00 PM" }
        ListElement { version: "1.1"; modified: "Oct 28 2022 06:00 PM" }
    }
    ListModel {
        id: serverRows
        ListElement { version: "2.0"; modified: "Nov 01 2022 09:30 AM" }
    }
    ListModel { id: noRows }

    Component {
        id: windowComponent
        ChangelogManagerWindow {
            property var sent: []
            onLoadSelectedLocal: (index) => sent.push(["local", index])
            onLoadSelectedServer: (index) => sent.push(["server", index])
        }
    }

    function makeWindow(local, server) {
        const window = createTemporaryObject(windowComponent, testCase, { localModel: local, serverModel: server })
        window.visible = true
        waitForRendering(window.contentItem)
        return window
    }

    function clickRow(window, listName, row) {
        const list = findChild(window, listName)
        const view = findChild(list, "logList")
        const item = view.itemAtIndex(row)
        verify(item, "row " + row)
        mouseClick(item)
        return list
    }

    function test_nothing_selected_nothing_to_load() {
        const window = makeWindow(noRows, noRows)
        compare(findChild(window, "loadSelectedButton").enabled, false)
        compare(findChild(window, "localList").index, -1)
    }

    function test_one_selection_across_both_lists_data() {
        return [
            { tag: "local", clicks: [["localList", 1]], sent: [["local", 1]] },
            { tag: "server", clicks: [["serverList", 0]], sent: [["server", 0]] },
            { tag: "local then server", clicks: [["localList", 0], ["serverList", 0]], sent: [["server", 0]] },
            { tag: "server then local", clicks: [["serverList", 0], ["localList", 1]], sent: [["local", 1]] },
            { tag: "same row twice", clicks: [["localList", 1], ["localList", 1]], sent: [["local", 1]] }
        ]
    }

    function test_one_selection_across_both_lists(data) {
        const window = makeWindow(localRows, serverRows)
        for (const click of data.clicks) clickRow(window, click[0], click[1])
        const selected = [findChild(window, "localList").index > -1, findChild(window, "serverList").index > -1]
        compare(selected.filter(x => x).length, 1)
        const button = findChild(window, "loadSelectedButton")
        compare(button.enabled, true)
        mouseClick(button)
        compare(window.sent, data.sent)
    }

    function test_a_click_announces_its_list() {
        const window = makeWindow(localRows, serverRows)
        const list = findChild(window, "serverList")
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'listHasFocus' }", testCase)
        spy.target = list
        clickRow(window, "serverList", 0)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], false)
    }

    function test_columns_show_the_roles() {
        const window = makeWindow(localRows, serverRows)
        const view = findChild(findChild(window, "localList"), "logList")
        const row = view.itemAtIndex(1)
        compare(findChild(row, "versionText").text, "1.1")
        compare(findChild(row, "modifiedText").text, "Oct 28 2022 06:00 PM")
        compare(findChild(window, "localList").title, "Local Logs")
        compare(findChild(window, "serverList").title, "Server Logs")
    }

    // The log in use is marked on its own row only, beside its version and
    // inside the version column; a notice takes the place of the server rows.
    function test_loaded_mark_and_server_notice_data() {
        return [
            { tag: "none", loaded: -1, notice: "", marked: [false, false] },
            { tag: "second row", loaded: 1, notice: "", marked: [false, true] },
            { tag: "first row, not linked", loaded: 0, notice: "Show Not Linked", marked: [true, false] }
        ]
    }

    function test_loaded_mark_and_server_notice(data) {
        const window = makeWindow(localRows, data.notice === "" ? serverRows : noRows)
        window.loadedLocalIndex = data.loaded
        window.serverNotice = data.notice
        waitForRendering(window.contentItem)
        const list = findChild(window, "localList")
        const view = findChild(list, "logList")
        for (let i = 0; i < data.marked.length; ++i) {
            const row = view.itemAtIndex(i)
            const mark = findChild(row, "loadedMark")
            compare(mark.visible, data.marked[i], "row " + i)
            if (mark.visible) {
                const version = findChild(row, "versionText")
                compare(version.text, localRows.get(i).version)
                verify(mark.x >= version.x + version.width, "the mark follows the version")
                verify(mark.x + mark.width <= list.colWidths[0], "the mark stays in its column")
            }
        }
        const notice = findChild(findChild(window, "serverList"), "listNotice")
        compare(notice.visible, data.notice !== "")
        compare(notice.text, data.notice)
        compare(findChild(list, "listNotice").visible, false)
    }
}
