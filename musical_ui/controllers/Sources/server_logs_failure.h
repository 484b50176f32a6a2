#pragma once
// What the operator reads when the service's change logs could not be
// listed: a title and why, in words, without addresses, queries or the
// client's own names for its results (standard error keeps those).
#include <string>

#include "network_api/Sources/network_api_interface.h"

namespace zarn::qt {

inline constexpr const char* kServerLogsUnavailableTitle = "Server Logs Unavailable";

// Why a request to the service brought nothing usable: no connection, no
// answer in time, a refusal or an error with its HTTP status, or an answer
// that does not read (`answerRead` false with status 200). Empty when the
// answer was good.
std::string ServiceRequestFailureReason(const networking::NetworkApiInterface::RequestResultBase& result,
                                        bool answerRead);

// The service's own words on a failed request when it gave some, otherwise
// the reason above.
std::string ServiceMessageOrReason(const networking::NetworkApiInterface::RequestResultBase& result, bool answerRead);

// The notice shown in place of the server rows for that reason.
std::string ServerLogsUnavailableNotice(const std::string& reason);

}  // namespace zarn::qt
