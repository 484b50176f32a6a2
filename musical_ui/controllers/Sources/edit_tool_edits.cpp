// The edit tools' edit operations: each a direct call of the edit
// controller, which applies it through the change-log editor and reports a
// refusal to the user itself. Here a failure only becomes false and a debug
// line, so the tool stays usable.
#include <QDebug>
#include <exception>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"

#include "musical_ui/controllers/Sources/edit_controller.h"

namespace zarn::qt {

namespace {

// Runs one edit and turns its outcome into a bool. True means only that a controller was there and
// nothing was thrown: a refusal that the edit controller reports itself can still give true, which
// is why ChangeEditedEvent asks for the stored event as well. Exceptions not derived from
// std::exception pass through.
template <typename Call>
bool Forward(EditController* editController, const char* context, Call&& call) {
    if (editController == nullptr) return false;
    try {
        // The call finishes before Forward returns, so the lambdas below can capture their
        // arguments by reference.
        call(*editController);
        return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << context << error.what();
        return false;
    }
}

}  // namespace

// The result does not tell whether the event was stored, only that the call ended without an
// exception.
bool EditToolController::AddEvent(const cmn::ZarnEvent& event) {
    return Forward(editController, "Error adding event:", [&](EditController& c) { c.onZarnMakeEvent(event); });
}

// Changes the range alone, as an edit of its own. When values change along with the range,
// ChangeEvent carries both in one call.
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

// Takes the event as it was and as it shall be, so the first argument must still equal the stored
// event. ChangeEditedEvent stops on false and keeps its held copy, so a failed call can be
// repeated.
bool EditToolController::ChangeEvent(const cmn::ZarnEvent& event, const cmn::ZarnEvent& changed) {
    return Forward(editController, "Error changing event:",
                   [&](EditController& c) { c.onZarnChangeEvent(event, changed); });
}

}  // namespace zarn::qt
