import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

// Bevels are grabbed with a 5-pixel black margin around their 100 x 30 surface,
// since some of their lines lie outside it. Coordinates are the surface's.
TestCase {
    id: testCase
    name: "Bevels"
    when: windowShown
    visible: true
    width: 200
    height: 200

    ZarnTheme { id: theme }

    readonly property int margin: 5

    Component {
        id: basicHolder
        Rectangle {
            property alias surface: surface
            property alias bevel: bevel
            width: 110; height: 40; color: "black"
            Rectangle {
                id: surface
                x: 5; y: 5; width: 100; height: 30; color: "#202020"
                BasicBevel { id: bevel }
            }
        }
    }

    Component {
        id: recessedHolder
        Rectangle {
            property alias surface: surface
            property alias bevel: bevel
            width: 110; height: 40; color: "black"
            Rectangle {
                id: surface
                x: 5; y: 5; width: 100; height: 30; color: "#202020"
                RecessedBevel { id: bevel }
            }
        }
    }

    Component {
        id: customHolder
        Rectangle {
            property alias surface: surface
            property alias bevel: bevel
            width: 110; height: 40; color: "black"
            Rectangle {
                id: surface
                x: 5; y: 5; width: 100; height: 30; color: "#202020"
                CustomBevel { id: bevel }
            }
        }
    }

    readonly property string light: "#2a2a2a"
    readonly property string dark: "#1d1d1d"
    readonly property string surface: "#202020"
    readonly property string outside: "#000000"

    function make(kind, settings) {
        const holders = { basic: basicHolder, recessed: recessedHolder, custom: customHolder }
        const holder = createTemporaryObject(holders[kind], testCase)
        for (const key in settings)
            holder.bevel[key] = settings[key]
        return holder
    }

    function expectPixels(holder, pixels) {
        waitForRendering(holder)
        const image = grabImage(holder)
        for (const [x, y, expected] of pixels) {
            const actual = image.pixel(x + margin, y + margin)
            verify(Colors.near(actual, expected),
                   "(" + x + ", " + y + ") is " + Colors.describe(actual) + ", expected " + expected)
        }
    }

    function test_pixels_data() {
        return [
            { tag: "basic", kind: "basic", settings: {}, pixels: [
                [0, 0, light], [50, 0, light], [99, 0, light], [0, 15, light], [0, 29, light],
                [99, 1, dark], [99, 15, dark], [99, 29, dark], [0, 30, dark], [50, 30, dark], [99, 30, dark],
                [50, 15, surface], [1, 1, surface], [98, 28, surface],
                [100, 15, outside], [-1, 15, outside], [50, -1, outside], [50, 31, outside] ] },
            { tag: "custom is basic", kind: "custom", settings: {}, pixels: [
                [50, 0, light], [0, 15, light], [99, 15, dark], [50, 30, dark], [50, 15, surface] ] },
            { tag: "recessed", kind: "recessed", settings: {}, pixels: [
                [0, 0, dark], [50, 0, dark], [99, 0, dark], [-1, 15, dark], [-1, 0, dark],
                [100, 15, light], [50, 30, light], [0, 30, light],
                [0, 15, surface], [99, 15, surface], [50, 1, surface], [50, 29, surface],
                [50, 31, outside], [101, 15, outside], [-2, 15, outside] ] },
            { tag: "basic, bevel_width 2", kind: "basic", settings: { bevel_width: 2 }, pixels: [
                [50, 30, dark], [50, 31, dark], [50, 32, outside], [98, 15, surface], [1, 15, surface], [50, 1, surface] ] },
            { tag: "recessed, bevel_width 2", kind: "recessed", settings: { bevel_width: 2 }, pixels: [
                [50, 0, dark], [50, 1, dark], [50, 2, surface], [-2, 15, outside], [101, 15, outside], [50, 31, outside] ] },
            { tag: "basic, hide_left (line 2)", kind: "basic", settings: { hide_left: true }, pixels: [
                [0, 15, surface], [50, 0, light], [99, 15, dark], [50, 30, dark] ] },
            { tag: "basic, hide_top (line 3)", kind: "basic", settings: { hide_top: true }, pixels: [
                [50, 0, surface], [99, 0, dark], [0, 15, light], [50, 30, dark] ] },
            { tag: "basic, hide_bottom (line 4)", kind: "basic", settings: { hide_bottom: true }, pixels: [
                [50, 30, outside], [50, 0, light], [0, 15, light], [99, 15, dark] ] },
            { tag: "recessed, hide_left (line 2)", kind: "recessed", settings: { hide_left: true }, pixels: [
                [100, 15, outside], [-1, 15, dark], [50, 0, dark], [50, 30, light] ] },
            { tag: "recessed, hide_top (line 3)", kind: "recessed", settings: { hide_top: true }, pixels: [
                [50, 30, outside], [100, 15, light], [50, 0, dark] ] },
            { tag: "recessed, hide_bottom (line 4)", kind: "recessed", settings: { hide_bottom: true }, pixels: [
                [50, 0, surface], [-1, 15, dark], [100, 15, light], [50, 30, light] ] },
            { tag: "basic, background shown", kind: "basic", settings: { bgvisible: true, bgcolor: "#ff0000" }, pixels: [
                [50, 15, "#ff0000"], [0, 15, light], [99, 15, dark], [50, 0, light] ] }
        ]
    }

    function test_pixels(data) {
        expectPixels(make(data.kind, data.settings), data.pixels)
    }

    function test_lines_follow_the_surface_colour_data() {
        return [
            { tag: "basic", kind: "basic", lightAt: [0, 15], darkAt: [99, 15] },
            { tag: "recessed", kind: "recessed", lightAt: [100, 15], darkAt: [50, 0] }
        ]
    }

    function test_lines_follow_the_surface_colour(data) {
        const holder = make(data.kind, {})
        verify(Colors.near(holder.bevel.bevel_dark_color, "#1d1d1d"))
        verify(Colors.near(holder.bevel.bevel_light_color, "#2a2a2a"))
        holder.surface.color = "#2a2a2a"
        verify(Colors.near(holder.bevel.bevel_dark_color, "#262626"))
        verify(Colors.near(holder.bevel.bevel_light_color, "#373737"))
        expectPixels(holder, [[data.lightAt[0], data.lightAt[1], "#373737"], [data.darkAt[0], data.darkAt[1], "#262626"]])
        holder.surface.color = "#2b2b2b"
        verify(Colors.near(holder.bevel.bevel_dark_color, "#272727"))
        verify(Colors.near(holder.bevel.bevel_light_color, "#383838"))
    }

    Component {
        id: unanchoredHighlight
        Rectangle {
            property alias highlight: highlight
            width: 40; height: 20; color: "#202020"
            FocusHighlight { id: highlight }
        }
    }

    Component {
        id: anchoredHighlight
        Rectangle {
            width: 40; height: 20; color: "#202020"
            FocusHighlight { anchors.fill: parent }
        }
    }

    function test_an_unanchored_focus_highlight_draws_nothing() {
        const holder = createTemporaryObject(unanchoredHighlight, testCase)
        compare(holder.highlight.width, 0)
        compare(holder.highlight.height, 0)
        waitForRendering(holder)
        const image = grabImage(holder)
        for (const [x, y] of [[0, 0], [20, 10], [39, 19]])
            verify(Colors.near(image.pixel(x, y), "#202020"), Colors.describe(image.pixel(x, y)))
    }

    function test_an_anchored_focus_highlight_veils_its_holder() {
        const holder = createTemporaryObject(anchoredHighlight, testCase)
        waitForRendering(holder)
        // #0f4259 at opacity 0.7 over #202020
        verify(Colors.near(grabImage(holder).pixel(20, 10), "#143848", 2), Colors.describe(grabImage(holder).pixel(20, 10)))
    }
}
