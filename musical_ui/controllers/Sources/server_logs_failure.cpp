/*
 * Puts a request's outcome into words for the operator. The result's code, its timeout flag and
 * whether the answer could be read pick one sentence, which can then be set into the longer
 * notice. An empty reason means success.
 */
#include "musical_ui/controllers/Sources/server_logs_failure.h"

namespace zarn::qt {

using networking::NetworkApiInterface;

std::string ServiceRequestFailureReason(const NetworkApiInterface::RequestResultBase& result, bool answerRead) {
    const std::string status = "(HTTP " + std::to_string(result.code) + ")";
    // Code 0 means that no HTTP status came back. The timeout is tested first, since the next line
    // takes code 0 for a lost connection.
    if (result.code == 0 && result.timedOut) return "The server did not answer in time.";
    if (result.code == 0) return "The server could not be reached. Check the internet connection.";
    if (result.code == NetworkApiInterface::API_SUCCESS) {
        return answerRead ? std::string() : "The server's answer could not be read.";
    }
    // 4xx: the service turned this request down; anything else is its own fault.
    if (result.code >= 400 && result.code < 500) return "The server refused the request " + status + ".";
    return "The server answered with an error " + status + ".";
}

std::string ServiceMessageOrReason(const NetworkApiInterface::RequestResultBase& result, bool answerRead) {
    const std::string message = result.GetDisplayMessage();
    // A display message is passed on whatever the code is, so the result is empty only for a good,
    // readable answer without one.
    return message.empty() ? ServiceRequestFailureReason(result, answerRead) : message;
}

std::string ServerLogsUnavailableNotice(const std::string& reason) {
    return std::string(kServerLogsUnavailableTitle) + "\n\nThe event logs on the server could not be fetched. " +
           reason + " The local logs can still be loaded.";
}

}  // namespace zarn::qt
