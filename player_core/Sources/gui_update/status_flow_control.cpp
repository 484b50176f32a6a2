/*
 * Carries a status type and count as a plain value; nothing reaches the GUI dispatcher until Send
 * is called.
 */
#include "player_core/Sources/gui_update/status_flow_control.h"

#include <utility>

#include "core/Sources/notifications/gui_dispatcher.h"

namespace gui {

StatusFlowControl::StatusFlowControl(std::string type, int count) : type_(std::move(type)), count_(count) {}

void StatusFlowControl::Send() const { notify::guiDispatcher.SendStatusFlowControl(type_, count_); }

}  // namespace gui
