import QtQuick
import QtQuick.Controls
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "ShowStatusBanner"
    when: windowShown
    visible: true
    width: 900
    height: 120

    Component {
        id: bannerComponent
        ShowStatusBanner { width: 900 }
    }

    SignalSpy { id: barBeatSpy; signalName: "barBeatClicked" }

    function createBanner(properties) {
        const banner = createTemporaryObject(bannerComponent, testCase, properties || {})
        verify(banner !== null)
        return banner
    }

    function test_zero_fill_data() {
        return [
            { tag: "empty measure", number: "", width: 4, expected: "0000" },
            { tag: "two digits", number: "12", width: 4, expected: "0012" },
            { tag: "full width", number: "1234", width: 4, expected: "1234" },
            { tag: "wider than the width", number: "12345", width: 4, expected: "12345" },
            { tag: "a dot takes one more zero", number: "1.5", width: 4, expected: "001.5" },
            { tag: "empty beat", number: "", width: 2, expected: "00" },
            { tag: "one-digit beat", number: "3", width: 2, expected: "03" },
            { tag: "a number, not a text", number: 7, width: 2, expected: "07" }
        ]
    }

    function test_zero_fill(data) {
        const banner = createBanner()
        compare(banner.zeroFill(data.number, data.width), data.expected)
    }

    function test_digits_show_measure_and_beat_zero_filled() {
        const banner = createBanner()
        const measure = findChild(banner, "measureValue")
        const beat = findChild(banner, "beatValue")
        compare(measure.text, "0000")
        compare(beat.text, "00")
        banner.measure = "12"
        banner.beat = "3"
        compare(measure.text, "0012")
        compare(beat.text, "03")
        banner.measure = ""
        compare(measure.text, "0000")
    }

    function test_start_values() {
        const banner = createBanner()
        for (const name of ["key", "transpose", "tempo", "tempoScale", "meter"])
            compare(banner[name], "TBD", name)
        compare(banner.flowControlLabel, "")
        compare(banner.flowControlValue, "")
        compare(banner.volumeLevelPercent, 1)
        verify(!banner.showAlbumArtImage)
        verify(!banner.albumArtImageControl.visible)
        verify(Qt.colorEqual(findChild(banner, "midiNotice").color, "dimgray"))
        verify(Qt.colorEqual(findChild(banner, "oscNotice").color, "dimgray"))
    }

    // The title is show data: its markup must neither act nor fetch.
    function test_title_markup_is_shown_as_written_data() {
        return [
            { tag: "image", title: "<img src=\"http://example.com/x.png\">", escaped: "&lt;img src=&quot;http://example.com/x.png&quot;&gt;" },
            { tag: "bold", title: "<b>Overture</b>", escaped: "&lt;b&gt;Overture&lt;/b&gt;" },
            { tag: "ampersand entity", title: "Rock &amp; Roll", escaped: "Rock &amp;amp; Roll" },
            { tag: "plain", title: "Act 1: Overture", escaped: "Act 1: Overture" }
        ]
    }

    function test_title_markup_is_shown_as_written(data) {
        const banner = createBanner()
        banner.songTitle = data.title
        const label = findChild(banner, "songLabel")
        const value = findChild(banner, "songValue")
        compare(value.text, "<p style=\"text-indent:" + (label.width + 5) + "px;\">" + data.escaped + "</p>")
        verify(value.text.indexOf("<img") < 0)
    }

    function test_title_tool_tip_only_when_cut_data() {
        return [
            { tag: "one line", title: "Overture", lines: 1, cut: false },
            { tag: "exactly two lines", title: "Overture and Finale of Act One", lines: 2, cut: false },
            { tag: "longer than two lines", title: "An extremely long song title that cannot possibly fit into two short lines of the song cell", lines: 3, cut: true }
        ]
    }

    function test_title_tool_tip_only_when_cut(data) {
        const banner = createBanner()
        banner.songTitle = data.title
        const value = findChild(banner, "songValue")
        const lineHeight = findChild(banner, "songLabel").implicitHeight
        if (data.cut)
            verify(value.contentHeight > 2 * lineHeight, "needs more than two lines")
        else
            compare(Math.round(value.contentHeight / lineHeight), data.lines, "lines the title needs")
        compare(value.cutOff, data.cut)
        const area = findChild(banner, "maSong")
        mouseMove(area, 10, 5)
        tryCompare(area, "containsMouse", true)
        if (data.cut) {
            tryVerify(() => area.ToolTip.visible, 10000, "shown after its delay")
            compare(area.ToolTip.text, value.text)
        } else {
            wait(1200)
            verify(!area.ToolTip.visible)
        }
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
    }

    function test_flow_control_box_data() {
        return [
            { tag: "empty", label: "", value: "", color: "#333", shown: false, valueShown: false },
            { tag: "Repeat, no count", label: "Repeat", value: "", color: "#DAA520", shown: true, valueShown: false },
            { tag: "Repeat 2", label: "Repeat", value: "2", color: "#DAA520", shown: true, valueShown: true },
            { tag: "Vamp 3", label: "Vamp", value: "3", color: "#00BFFF", shown: true, valueShown: true }
        ]
    }

    function test_flow_control_box(data) {
        const banner = createBanner()
        banner.flowControlLabel = data.label
        banner.flowControlValue = data.value
        banner.flowControlBackgroundColor = data.color
        const box = findChild(banner, "flowControl")
        const background = findChild(box, "background")
        compare(background.opacity, 0.7)
        verify(Qt.colorEqual(background.color, data.shown ? data.color : "transparent"), String(background.color))
        compare(findChild(box, "controlValue").visible, data.valueShown)
    }

    function test_osc_in_then_out_shows_gold_and_leaves_midi_alone() {
        const banner = createBanner()
        const osc = findChild(banner, "oscNotice")
        const midi = findChild(banner, "midiNotice")
        banner.highlightOscNotice()
        verify(Qt.colorEqual(osc.color, "lawngreen"))
        wait(300)
        const lastCall = Date.now()
        banner.highlightOscOutgoingNotice()
        verify(Qt.colorEqual(osc.color, "#FFD700"))
        verify(Qt.colorEqual(midi.color, "dimgray"))
        wait(350)
        // A busy machine may come back from the wait after the 500 ms.
        verify(Qt.colorEqual(osc.color, "#FFD700") || Date.now() - lastCall >= 500,
               "lit until 500 ms after the last call")
        tryVerify(() => Qt.colorEqual(osc.color, "dimgray"), 10000)
        verify(Qt.colorEqual(midi.color, "dimgray"))
    }

    function test_midi_lamp_stays_lit_through_a_burst() {
        const banner = createBanner()
        const midi = findChild(banner, "midiNotice")
        banner.highlightMidiNotice()
        wait(400)
        const secondCall = Date.now()
        banner.highlightMidiNotice()
        wait(300)
        // A busy machine may come back from the wait after the 500 ms.
        verify(Qt.colorEqual(midi.color, "lawngreen") || Date.now() - secondCall >= 500,
               "the second call restarted the timer")
        tryVerify(() => Qt.colorEqual(midi.color, "dimgray"), 10000)
        verify(Qt.colorEqual(findChild(banner, "oscNotice").color, "dimgray"))
    }

    function test_digit_clicks_data() {
        return [
            { tag: "measure", target: "measureValue", expected: 1 },
            { tag: "beat", target: "beatValue", expected: 1 },
            { tag: "separator", target: "separator", expected: 0 },
            { tag: "caption", target: "measureCaption", expected: 0 }
        ]
    }

    function test_digit_clicks(data) {
        const banner = createBanner()
        barBeatSpy.target = banner
        barBeatSpy.clear()
        mouseClick(findChild(banner, data.target))
        compare(barBeatSpy.count, data.expected)
        mouseClick(findChild(banner, data.target), 2, 2, Qt.RightButton)
        compare(barBeatSpy.count, data.expected, "only the left button")
    }

    // The cells keep their widths and stay centred; hidden art leaves no gap.
    function test_album_art_takes_its_square_only_while_shown() {
        const banner = createBanner()
        const song = findChild(banner, "songCell")
        const notice = findChild(banner, "noticeCell")
        waitForItemPolished(song.parent)
        compare(song.width, 175)
        const hiddenLeft = song.x
        fuzzyCompare(hiddenLeft, banner.width - (notice.x + notice.width), 1, "centred without art")
        banner.showAlbumArtImage = true
        waitForItemPolished(song.parent)
        const art = banner.albumArtImageControl
        compare(art.width, 75)
        compare(art.height, 75)
        compare(song.x - (art.x + art.width), 10)
        fuzzyCompare(art.x, banner.width - (notice.x + notice.width), 1, "centred with art")
        banner.showAlbumArtImage = false
        waitForItemPolished(song.parent)
        compare(song.x, hiddenLeft)
    }

    function test_level_meter_reads_the_volume_data() {
        return [
            { tag: "full", level: 1, readout: "0 dB" },
            { tag: "half", level: 0.5, readout: "-6 dB" },
            { tag: "floor", level: 0.0001, readout: "-80 dB" },
            { tag: "silence", level: 0, readout: "-\u221e dB" }
        ]
    }

    function test_level_meter_reads_the_volume(data) {
        const banner = createBanner()
        banner.volumeLevelPercent = data.level
        const meter = findChild(banner, "volumeIndicator")
        compare(meter.segments, 10)
        compare(findChild(meter, "readout").text, data.readout)
    }

    function test_act_and_scene_never_show() {
        const banner = createBanner()
        const song = findChild(banner, "songCell")
        const before = findChild(banner, "flowControl").y
        banner.act = "Act 2"
        banner.scene = "Scene 5"
        waitForItemPolished(song.children[1])
        compare(findChild(banner, "flowControl").y, before)
    }

}
