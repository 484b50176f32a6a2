import QtQuick
import QtTest
import com.tallowmere.zarn_ui
import "colors.js" as Colors

TestCase {
    id: testCase
    name: "ZarnTheme"

    ZarnTheme { id: theme }
    ZarnTheme { id: secondTheme }

    function test_colour_data() {
        return [
            { tag: "default_text_color", value: "#a4a4a4" },
            { tag: "dim_text_color", value: "#7e7e7e" },
            { tag: "default_text_header_color", value: "#808080" },
            { tag: "light_text_color", value: "#e8e8e8" },
            { tag: "tab_selected_text_color", value: "#ffffff" },
            { tag: "hyperlink_text_color", value: "#00a8e4" },
            { tag: "default_bg_color", value: "#202020" },
            { tag: "default_bg_color_popup", value: "#262626" },
            { tag: "lighter_bg_color_popup", value: "#2e2e2e" },
            { tag: "default_bg_unselected_color", value: "#191919" },
            { tag: "default_bg_hover_color", value: "#2a2a2a" },
            { tag: "light_background_color", value: "#1b1b1b" },
            { tag: "dark_background_color", value: "#1b1b1b" },
            { tag: "lighter_background_color", value: "#232323" },
            { tag: "high_vis_popup_unselected", value: "#666666" },
            { tag: "high_vis_popup_selected", value: "#7a7a7a" },
            { tag: "high_vis_blue_background", value: "#00a8e4" },
            { tag: "light_border_color", value: "#3c3c3c" },
            { tag: "default_selected_color", value: "#363636" },
            { tag: "default_selected_color_intense", value: "#0f4259" },
            { tag: "default_selected_color_intense_opaque", value: "#26a5de" },
            { tag: "bevel_dark_color", value: "#191919" },
            { tag: "bevel_light_color", value: "#3c3c3c" },
            { tag: "checkbox_color", value: "#1e7c46" },
            { tag: "on_indicator_color", value: "#7cfc00" },
            { tag: "off_indicator_color", value: "#696969" },
            { tag: "flowControlDefaultColor", value: "#333333" },
            { tag: "fermataColor", value: "#6e3493" },
            { tag: "repeatColor", value: "#daa520" },
            { tag: "vampColor", value: "#00bfff" },
            { tag: "transposeColor", value: "#e9e900" },
            { tag: "clickColor", value: "#00ab92" },
            { tag: "caesuraColor", value: "#dc143c" }
        ]
    }

    function test_colour(data) {
        const actual = theme[data.tag]
        verify(Colors.near(actual, data.value), data.tag + " is " + Colors.describe(actual) + ", not " + data.value)
        verify(Qt.colorEqual(actual, secondTheme[data.tag]), "two instances agree")
    }

    function test_font_data() {
        return [
            { tag: "default_font", pixelSize: 14, bold: false },
            { tag: "small_font", pixelSize: 11, bold: false },
            { tag: "heavy_label", pixelSize: 14, bold: true },
            { tag: "default_mobile_font", pixelSize: 19, bold: false },
            { tag: "heavy_mobile_font", pixelSize: 19, bold: true },
            { tag: "mobile_label_font", pixelSize: 25, bold: false }
        ]
    }

    function test_font(data) {
        compare(theme[data.tag].pixelSize, data.pixelSize)
        compare(theme[data.tag].bold, data.bold)
        compare(theme[data.tag].family, Qt.application.font.family)
    }

    function test_bevel_width() {
        compare(theme.bevel_width, 1)
    }

    function test_assigning_fails_and_keeps_the_value_data() {
        return [
            { tag: "colour", property: "default_bg_color", value: "red", keeps: "#202020" },
            { tag: "int", property: "bevel_width", value: 5, keeps: 1 }
        ]
    }

    function test_assigning_fails_and_keeps_the_value(data) {
        let failed = false
        try {
            theme[data.property] = data.value
        } catch (error) {
            failed = true
        }
        verify(failed, "assignment to " + data.property + " was accepted")
        if (typeof data.keeps === "number")
            compare(theme[data.property], data.keeps)
        else
            verify(Colors.near(theme[data.property], data.keeps))
    }
}
