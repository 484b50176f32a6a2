#include "core/Sources/changelog/osc_properties.h"

namespace CL {

OscProperties::OscProperties() = default;
OscProperties::OscProperties(const std::string& message, const std::string& networkId)
    : networkId_(networkId), message_(message) {}

bool OscProperties::operator==(const OscProperties& other) const {
    return message_ == other.message_ && networkId_ == other.networkId_;
}

}  // namespace CL
