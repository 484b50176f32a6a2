/*
 * Builds the one fixed sentence for an unlinked show, naming the file and its identity keys.
 */
#include "musical_ui/controllers/Sources/unlinked_show.h"

namespace zarn::qt {

std::string ShowNotLinkedReason() {
    return "This show is not linked to the service: \"current_show.zarn\" in the data folder carries no service "
           "identity for it (accountHash, or portalBearerToken for the portal).";
}

}  // namespace zarn::qt
