#pragma once
// Where an OSC cue is sent and what it sends.
#include <string>

#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API OscProperties {
public:
    OscProperties();
    // The message comes first, the network id second.
    OscProperties(const std::string& message, const std::string& networkId);

    const std::string& NetworkId() const { return networkId_; }
    void NetworkId(const std::string& value) { networkId_ = value; }
    const std::string& Message() const { return message_; }
    void Message(const std::string& value) { message_ = value; }

    bool operator==(const OscProperties& other) const;

private:
    std::string networkId_;
    std::string message_;
};

}  // namespace CL
