#include "core/Sources/changelog/network_path.h"

namespace CL {

NetworkPath::NetworkPath() = default;

NetworkPath::NetworkPath(const std::string& name, const std::string& networkId, const std::string& ipAddress,
                         NetworkMode mode, int port)
    : name_(name), networkId_(networkId), ipAddress_(ipAddress), mode_(mode), port_(port) {}

bool NetworkPath::operator==(const NetworkPath& other) const {
    return name_ == other.name_ && networkId_ == other.networkId_ && ipAddress_ == other.ipAddress_ &&
           mode_ == other.mode_ && port_ == other.port_;
}

}  // namespace CL
