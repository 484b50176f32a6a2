import QtQuick
import QtTest
import com.tallowmere.musical_ui

TestCase {
    id: testCase
    name: "MixerView"
    when: windowShown
    visible: true
    width: 800
    height: 500

    Component {
        id: viewComponent
        MixerView { width: 800; height: 500 }
    }

    SignalSpy { id: clickSpy; signalName: "clickVolumeSet" }
    SignalSpy { id: tempoSpy; signalName: "tempoScaleSet" }
    SignalSpy { id: transposeSpy; signalName: "transposeSet" }
    SignalSpy { id: resetSpy; signalName: "resetMixerClicked" }

    function make(properties) {
        const view = createTemporaryObject(viewComponent, testCase, properties || {})
        verify(view)
        for (const spy of [clickSpy, tempoSpy, transposeSpy, resetSpy]) {
            spy.target = view
            spy.clear()
        }
        waitForItemPolished(view)
        return view
    }

    function child(view, name) {
        const item = findChild(view, name)
        verify(item, name)
        return item
    }

    function emitted(spy) {
        const values = []
        for (let i = 0; i < spy.count; ++i)
            values.push(spy.signalArguments[i][0])
        return values
    }

    // Where the slider's handle centre stands for `value`, in slider
    // coordinates.
    function handleX(slider, value) {
        const travel = slider.availableWidth - slider.handle.width
        return slider.leftPadding + slider.handle.width / 2 + (value - slider.from) / (slider.to - slider.from) * travel
    }

    // Presses the handle, passes over `values` and releases on the last.
    function dragSlider(slider, values) {
        const y = slider.height / 2
        mousePress(slider, handleX(slider, slider.value), y)
        for (const value of values)
            mouseMove(slider, handleX(slider, value), y)
        mouseRelease(slider, handleX(slider, values[values.length - 1]), y)
    }

    function test_layout_data() {
        return [
            { tag: "defaults: one line, no title bar", properties: {}, title: "", rows: [["clickVolumeLabel", "clickVolumeControl", "resetCell"]] },
            { tag: "transposition alone", properties: { showTranspose: true }, title: "General Settings",
              rows: [["clickVolumeLabel", "clickVolumeControl", "resetCell"], ["transposeLabel", "transposeControl", "transposeText"]] },
            { tag: "tempo and transposition", properties: { showTempoScale: true, showTranspose: true }, title: "General Settings",
              rows: [["clickVolumeLabel", "clickVolumeControl", "resetCell"], ["tempoScaleLabel", "tempoScaleControl", "tempoScaleText"],
                     ["transposeLabel", "transposeControl", "transposeText"]] },
            { tag: "only Reset Mixer", properties: { showClickVolume: false }, title: "", rows: [["resetCell"]] }
        ]
    }

    // Visible children close up three to a row, in their order.
    function test_layout(data) {
        const view = make(data.properties)
        const section = child(view, "generalSection")
        compare(section.title, data.title)
        compare(child(section, "titleHighlightBar").visible, data.title !== "")
        for (let row = 0; row < data.rows.length; ++row) {
            for (let column = 0; column < data.rows[row].length; ++column) {
                const item = child(view, data.rows[row][column])
                verify(item.visible, data.rows[row][column])
                const first = child(view, data.rows[row][0])
                compare(item.x >= first.x, true)
                if (column === 0) {
                    compare(item.x, 0, data.rows[row][column] + " starts the row")
                    if (row > 0)
                        verify(item.y > child(view, data.rows[row - 1][0]).y, data.rows[row][column] + " on the next line")
                } else {
                    verify(item.x > child(view, data.rows[row][column - 1]).x, data.rows[row][column] + " after its left neighbour")
                }
            }
        }
        // Reset Mixer stands at the section's right edge, inside its margin.
        const reset = child(view, "resetMixerButton")
        const right = reset.mapToItem(section, reset.width, 0).x
        fuzzyCompare(right, section.width - 7, 1)
        compare(child(view, "clickVolumeText").text, "0.0 dB")
    }

    function test_click_volume_low_end_data() {
        return [
            { tag: "-15 dB", minimum: -15, text: "-15.0 dB" },
            { tag: "-24 dB", minimum: -24, text: "-24.0 dB" }
        ]
    }

    function test_click_volume_low_end(data) {
        const view = make({ minClickVolumeDB: data.minimum })
        const slider = child(view, "clickVolumeControl")
        fuzzyCompare(slider.from, Math.exp(data.minimum / 25), 1e-9)
        dragSlider(slider, [slider.from + 0.1, slider.from])
        fuzzyCompare(slider.value, slider.from, 1e-9)
        compare(child(view, "clickVolumeText").text, data.text)
        verify(clickSpy.count > 0)
        fuzzyCompare(clickSpy.signalArguments[clickSpy.count - 1][0], data.minimum, 1e-9)
        fuzzyCompare(view.clickVolumeControlValueScaledDb, slider.from, 1e-9)
    }

    // Near the -6 dB mark the slider snaps before the view reads it.
    function test_click_volume_snaps_to_minus_6_db() {
        const view = make()
        const slider = child(view, "clickVolumeControl")
        dragSlider(slider, [0.9, Math.exp(-6.2 / 25)])
        fuzzyCompare(slider.value, 0.7866278611, 1e-9)
        fuzzyCompare(clickSpy.signalArguments[clickSpy.count - 1][0], -6, 1e-6)
        compare(child(view, "clickVolumeText").text, "-6.0 dB")
    }

    function test_tempo_drag_to_plus_2_snaps_to_0() {
        const view = make({ showTempoScale: true })
        const slider = child(view, "tempoScaleControl")
        dragSlider(slider, [12, 2])
        compare(slider.value, 0)
        compare(child(view, "tempoScaleText").text, "+0%")
        // Past 12 and back: the move to +2 ends on the mark.
        compare(emitted(tempoSpy), [12, 0])
        compare(view.prevTempoScale, 0)
    }

    // prevTempoScale starts at 1.0, so a first move that the slider snaps to
    // 0 is reported.
    function test_tempo_first_move_ending_at_plus_2_reports_0() {
        const view = make({ showTempoScale: true })
        const slider = child(view, "tempoScaleControl")
        slider.value = 2
        slider.moved()
        compare(slider.value, 0)
        compare(emitted(tempoSpy), [0])
        compare(child(view, "tempoScaleText").text, "+0%")
    }

    function test_tempo_drag_reports_each_new_value_once() {
        const view = make({ showTempoScale: true })
        const slider = child(view, "tempoScaleControl")
        const y = slider.height / 2
        mousePress(slider, handleX(slider, 0), y)
        mouseMove(slider, handleX(slider, 10), y)
        mouseMove(slider, handleX(slider, 11), y)
        mouseMove(slider, handleX(slider, 11) + 0.4, y)
        mouseMove(slider, handleX(slider, 12), y)
        mouseRelease(slider, handleX(slider, 12), y)
        compare(emitted(tempoSpy), [10, 11, 12])
        compare(child(view, "tempoScaleText").text, "+12%")
    }

    function test_value_texts_data() {
        return [
            { tag: "tempo -50", slider: "tempoScaleControl", text: "tempoScaleText", typed: "-50", shown: "-50%", spy: "tempo", emitted: -50 },
            { tag: "tempo 12.5 is not rounded", slider: "tempoScaleControl", text: "tempoScaleText", typed: "12.5", shown: "+12.5%", spy: "tempo", emitted: 12.5 },
            { tag: "tempo 80 is clamped", slider: "tempoScaleControl", text: "tempoScaleText", typed: "80", shown: "+50%", spy: "tempo", emitted: 50 },
            { tag: "transposition 3", slider: "transposeControl", text: "transposeText", typed: "3", shown: "+3", spy: "transpose", emitted: 3 },
            { tag: "transposition -6", slider: "transposeControl", text: "transposeText", typed: "-6", shown: "-6", spy: "transpose", emitted: -6 }
        ]
    }

    // Values typed into a slider's popup.
    function test_value_texts(data) {
        const view = make({ showTempoScale: true, showTranspose: true })
        const slider = child(view, data.slider)
        mouseClick(slider, slider.width / 2, slider.height / 2, Qt.RightButton)
        const popup = findChild(slider, "valuePopup")
        tryVerify(() => popup.opened)
        const input = findChild(popup.contentItem, "valueInput")
        tryVerify(() => input.field.activeFocus)
        input.text = data.typed
        keyClick(Qt.Key_Return)
        tryVerify(() => !popup.visible)
        compare(child(view, data.text).text, data.shown)
        const spy = data.spy === "tempo" ? tempoSpy : transposeSpy
        compare(emitted(spy), [data.emitted])
    }

    function test_transposition_right_arrow_stops_at_6() {
        const view = make({ showTranspose: true })
        const slider = child(view, "transposeControl")
        slider.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(child(view, "transposeText").text, "+5")
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Right)
        compare(child(view, "transposeText").text, "+6")
        compare(emitted(transposeSpy), [5, 6])
        compare(view.prevTranspose, 6)
    }

    function test_reset_mixer_moves_no_slider() {
        const view = make({ showTempoScale: true, showTranspose: true })
        const click = child(view, "clickVolumeControl")
        const tempo = child(view, "tempoScaleControl")
        const transpose = child(view, "transposeControl")
        dragSlider(click, [0.6])
        tempo.forceActiveFocus()
        keyClick(Qt.Key_Right)
        transpose.forceActiveFocus()
        keyClick(Qt.Key_Left)
        const before = [click.value, tempo.value, transpose.value]
        mouseClick(child(view, "resetMixerButton"))
        compare(resetSpy.count, 1)
        compare([click.value, tempo.value, transpose.value], before)
        compare(before.slice(1), [5, -5])
    }

    function test_click_volume_from_a_controller() {
        const view = make({ clickVolumeControlValueScaledDb: Math.exp(-10 / 25) })
        compare(child(view, "clickVolumeText").text, "-10.0 dB")
        compare(clickSpy.count, 0, "only the user's moves are reported")
    }

    ListModel { id: manySections }

    function test_many_sections_scroll_beside_the_scroll_bar() {
        manySections.clear()
        for (let i = 0; i < 6; ++i) {
            manySections.append({ name: "Section " + i, tooltip: "", isMuted: false, isSolo: false,
                                  tracksModel: [{ name: "Track", isMuted: false, isSolo: false, volumeScaledDb: 1.0,
                                                  pan: 0.0, instrument: 0, instrumentModel: [{ displayname: "Piano", value: 0 }] }] })
        }
        const view = make({ mixerModel: manySections })
        const flickable = child(view, "flickable")
        const column = child(view, "mainColumn")
        const scrollBar = child(view, "scrollBar")
        tryVerify(() => flickable.contentHeight > flickable.height)
        compare(flickable.contentHeight, column.height)
        verify(scrollBar.width > 0)
        compare(column.x, 7)
        compare(column.width, flickable.width - scrollBar.width - 14)
        flickable.contentY = flickable.contentHeight - flickable.height
        verify(flickable.contentY > 0)
    }
}
