import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "ShowDownloader"
    when: windowShown

    Component {
        id: windowComponent
        ShowDownloader {
            property int cancels: 0
            property int acknowledgements: 0
            onCancel: cancels++
            onDownloadErrorAcknowledged: acknowledgements++
        }
    }

    function makeWindow() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        return window
    }

    function test_progress_label_data() {
        return [
            { tag: "half of ten MiB", received: 5242880, total: 10485760, label: "5/10 MB", value: 0.5 },
            { tag: "one of three MiB", received: 1572864, total: 3145728, label: "1/3 MB", value: 0.5 },
            { tag: "below a KiB", received: 512, total: 800, label: "0/1 kB", value: 0.64 },
            { tag: "exactly one MiB", received: 1048576, total: 1048576, label: "1024/1024 kB", value: 1 },
            { tag: "one byte more", received: 0, total: 1048577, label: "0/1 MB", value: 0 },
            { tag: "beyond 32 bits", received: 4294967296 * 2, total: 4294967296 * 4, label: "8192/16384 MB", value: 0.5 }
        ]
    }

    function test_progress_label(data) {
        const window = makeWindow()
        compare(findChild(window, "progressLabel").text, "")
        window.totalProgressChanged(data.received, data.total)
        compare(findChild(window, "progressLabel").text, data.label)
        fuzzyCompare(findChild(window, "progressBar").value, data.value, 1e-9)
    }

    function test_file_progress_changes_nothing_on_screen() {
        const window = makeWindow()
        window.progressChanged(10, 100)
        compare(findChild(window, "progressLabel").text, "")
        compare(findChild(window, "progressBar").value, 0)
    }

    function test_status_replaces_the_start_text() {
        const window = makeWindow()
        compare(findChild(window, "statusText").text, "Starting up...")
        window.statusChanged("Getting Show Info...")
        compare(findChild(window, "statusText").text, "Getting Show Info...")
        compare(window.downloadStatus, "Getting Show Info...")
    }

    // A status longer than the line wraps: the window keeps its width and
    // grows taller, and every word stays on screen.
    function test_a_long_status_wraps_and_the_window_grows_taller() {
        const window = makeWindow()
        const status = findChild(window, "statusText")
        const panel = findChild(window, "statusPanel")
        tryVerify(() => status.width > 0)
        const heightBefore = window.height
        window.statusChanged("Checking the service for updates of the show. Cancel skips the check.")
        // The layout settles at the next polish.
        tryVerify(() => status.lineCount > 1, 10000, "lines: " + status.lineCount)
        compare(window.width, 480)
        verify(!status.truncated)
        verify(status.contentWidth <= status.width, status.contentWidth + " > " + status.width)
        tryVerify(() => window.height > heightBefore, 10000, window.height + " <= " + heightBefore)
        verify(status.mapToItem(panel, 0, status.height).y <= panel.height)
        window.statusChanged("Done")
        tryCompare(status, "lineCount", 1)
        tryCompare(window, "height", heightBefore)
    }

    function test_cancel_button_emits_cancel() {
        const window = makeWindow()
        const button = findChild(window, "cancelButton")
        mouseClick(button)
        compare(window.cancels, 1)
    }

    function test_error_dialog_is_acknowledged_once() {
        const window = makeWindow()
        const dialog = findChild(window, "errorDialog")
        compare(dialog.visible, false)
        window.downloadError("Getting file list failed: gone")
        compare(dialog.visible, true)
        compare(dialog.text, "Getting file list failed: gone")
        compare(window.acknowledgements, 0)
        dialog.accepted()
        dialog.close()
        compare(window.acknowledgements, 1)
    }
}
