// Theme, bevels, buttons, menus, tool tip, progress bar and wait indicator:
// the names the views use.
#include "../module_contract.h"

namespace {

using zarn::test::ContractTable;

const QStringList kBevelProperties = {"bevel_width", "bevel_dark_color", "bevel_light_color", "hide_left",
                                      "hide_top",    "hide_bottom",      "bgcolor",           "bgvisible"};

const ContractTable& Controls1Types() {
    static const ContractTable table = {
        {"ZarnTheme",
         "qml/ZarnTheme.qml",
         {"default_text_color", "dim_text_color", "default_text_header_color", "light_text_color",
          "tab_selected_text_color", "hyperlink_text_color", "default_font", "small_font", "heavy_label",
          "default_mobile_font", "heavy_mobile_font", "mobile_label_font", "default_bg_color",
          "default_bg_color_popup", "lighter_bg_color_popup", "default_bg_unselected_color", "default_bg_hover_color",
          "light_background_color", "dark_background_color", "lighter_background_color", "high_vis_popup_unselected",
          "high_vis_popup_selected", "high_vis_blue_background", "light_border_color", "default_selected_color",
          "default_selected_color_intense", "default_selected_color_intense_opaque", "bevel_dark_color",
          "bevel_light_color", "bevel_width", "checkbox_color", "on_indicator_color", "off_indicator_color",
          "flowControlDefaultColor", "fermataColor", "repeatColor", "vampColor", "transposeColor", "clickColor",
          "caesuraColor"},
         {},
         {}},
        {"BasicBevel", "qml/BasicBevel.qml", kBevelProperties, {}, {}},
        {"CustomBevel", "qml/CustomBevel.qml", kBevelProperties, {}, {}},
        {"RecessedBevel", "qml/RecessedBevel.qml", kBevelProperties, {}, {}},
        {"FocusHighlight", "qml/FocusHighlight.qml", {"visible"}, {}, {}},
        {"FlatButton",
         "qml/FlatButton.qml",
         {"text", "enabled", "font", "isDefault", "isCancel", "highVisMode", "normalColor", "hoverColor",
          "activeColor", "backgroundColorToUse", "toolTip", "imageSource", "hasImageSource", "width"},
         {"clicked()"},
         {}},
        {"BubbleButton",
         "qml/BubbleButton.qml",
         {"text", "enabled", "imageSource", "toggledOnImageSource", "toggled", "colorToggledOn", "radiant",
          "showDownChevron", "showText", "textColor", "pressOffsetX", "pressOffsetY", "shortPressAndHoldDelay",
          "toolTip"},
         {"clicked()", "shortPressAndHold()"},
         {}},
        {"BubbleButtonBar", "qml/BubbleButtonBar.qml", {"contents", "pad", "borderSize", "shadowOffsetSize"}, {}, {}},
        {"GraphicButton",
         "qml/GraphicButton.qml",
         {"text", "enabled", "imageSource", "imageWidth", "imageHeight", "imageSourceSize", "showImage",
          "hasImageSource", "offsetSize", "toolTip", "width"},
         {"clicked()"},
         {},
         true},
        {"ModeTabButton",
         "qml/ModeTabButton.qml",
         {"text", "enabled", "isSelected", "selectedColor", "hoverColor", "font"},
         {"clicked()"},
         {},
         true},
        {"TabButton", "qml/TabButton.qml", {"text", "isSelected", "imageMargin", "source"}, {"clicked()"}, {}},
        {"ZarnCustomMenu",
         "qml/ZarnCustomMenu.qml",
         {"title", "backgroundColor"},
         {},
         {"formatShortCutAsNativeString(QVariant)"}},
        {"ZarnCustomMenuSeparator", "qml/ZarnCustomMenuSeparator.qml", {}, {}, {}},
        {"ZarnMenuItem", "qml/ZarnMenuItem.qml", {"menuText"}, {"triggered()"}, {}, true},
        {"CustomContextMenu", "qml/CustomContextMenu.qml", {"width", "title"}, {}, {}, true},
        {"ZarnToolTip", "qml/ZarnToolTip.qml", {"text", "visible", "delay"}, {}, {}},
        {"FlatProgressBar",
         "qml/FlatProgressBar.qml",
         {"value", "from", "to", "fillColor", "backgroundColor", "boxRadius", "barHeight"},
         {},
         {}},
        {"WaitIndicator",
         "qml/WaitIndicator.qml",
         {"width", "height", "visible", "color", "progress", "angle", "totalTime", "startTime", "timer", "pieColor"},
         {},
         {"start(QVariant)", "stop()"}},
    };
    return table;
}

}  // namespace

ZARN_UI_CONTRACT_TABLE(Controls1, Controls1Types);
