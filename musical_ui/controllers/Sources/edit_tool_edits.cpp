// The edit tools' seven edit operations: each a direct call of the edit
// controller, which applies it through the change-log editor and reports a
// refusal to the user itself. Here a failure only becomes false and a debug
// line, so the tool stays usable.
#include <QDebug>
#include <exception>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"

#if __has_include("musical_ui/controllers/Sources/edit_controller.h")
#include "musical_ui/controllers/Sources/edit_controller.h"
#define ZARN_EDIT_TOOLS_HAVE_EDIT_CONTROLLER 1
#endif

namespace zarn::qt {

namespace {

template <typename Call>
bool Forward(EditController* editController, const char* context, Call&& call) {
    if (editController == nullptr) return false;
    try {
        call(*editController);
        return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << context << error.what();
        return false;
    }
}

}  // namespace

#ifdef ZARN_EDIT_TOOLS_HAVE_EDIT_CONTROLLER
bool EditToolController::AddEvent(const cmn::ZarnEvent& event) {
    return Forward(editController, "Error adding event:", [&](EditController& c) { c.onZarnMakeEvent(event); });
}

bool EditToolController::EditEventStartEndValues(const cmn::ZarnEvent& event, const uint32_t& start,
                                                 const uint32_t& end) {
    return Forward(editController, "Error editing event:",
                   [&](EditController& c) { c.onZarnEditEventStartEndValues(event, start, end); });
}

bool EditToolController::EditEventStringValue(const cmn::ZarnEvent& event, const std::string& value) {
    return Forward(editController, "Error editing event:",
                   [&](EditController& c) { c.onZarnEditEventStringValues(event, value); });
}

bool EditToolController::EditEventIntValue(const cmn::ZarnEvent& event, const int& value) {
    return Forward(editController, "Error editing event:",
                   [&](EditController& c) { c.onZarnEditEventIntValues(event, value); });
}

bool EditToolController::EditEventFloatValue(const cmn::ZarnEvent& event, const float& value) {
    return Forward(editController, "Error editing event:",
                   [&](EditController& c) { c.onZarnEditEventFloatValues(event, value); });
}

bool EditToolController::EditEventSFXPropertyValues(const cmn::ZarnEvent& event,
                                                    const CL::SfxProperties& properties) {
    return Forward(editController, "Error editing event: ",
                   [&](EditController& c) { c.EditEventSFXPropertyValues(event, properties); });
}

bool EditToolController::EditEventOscPropertyValues(const cmn::ZarnEvent& event,
                                                    const CL::OscProperties& properties) {
    return Forward(editController, "Error editing event: ",
                   [&](EditController& c) { c.EditEventOscPropertyValues(event, properties); });
}
#else
// Until the edit controller exists, edits are dropped as without one.
bool EditToolController::AddEvent(const cmn::ZarnEvent&) { return false; }
bool EditToolController::EditEventStartEndValues(const cmn::ZarnEvent&, const uint32_t&, const uint32_t&) {
    return false;
}
bool EditToolController::EditEventStringValue(const cmn::ZarnEvent&, const std::string&) { return false; }
bool EditToolController::EditEventIntValue(const cmn::ZarnEvent&, const int&) { return false; }
bool EditToolController::EditEventFloatValue(const cmn::ZarnEvent&, const float&) { return false; }
bool EditToolController::EditEventSFXPropertyValues(const cmn::ZarnEvent&, const CL::SfxProperties&) {
    return false;
}
bool EditToolController::EditEventOscPropertyValues(const cmn::ZarnEvent&, const CL::OscProperties&) {
    return false;
}
#endif

}  // namespace zarn::qt
