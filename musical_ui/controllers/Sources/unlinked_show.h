#pragma once
// What the operator reads when the current show has no identity on the web
// service: nothing is sent to it or asked of it, and the window says why.
#include <string>

namespace zarn::qt {

inline constexpr const char* kShowNotLinkedTitle = "Show Not Linked";

// One sentence naming the show as unlinked and the file that would link it.
std::string ShowNotLinkedReason();

}  // namespace zarn::qt
