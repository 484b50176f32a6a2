#pragma once
// An OSC destination: OSC cues name it by its network id.
#include <cstdint>
#include <string>
#include <vector>

#include "zarn_core_export.h"

namespace CL {

enum class NetworkMode : int32_t { udp = 0, tcp = 1 };

class ZARN_CORE_API NetworkPath {
public:
    // Empty texts, udp, port 0.
    NetworkPath();
    NetworkPath(const std::string& name, const std::string& networkId, const std::string& ipAddress,
                NetworkMode mode, int port);

    std::string Name() const { return name_; }
    void Name(const std::string& value) { name_ = value; }
    std::string NetworkId() const { return networkId_; }
    void NetworkId(const std::string& value) { networkId_ = value; }
    std::string IpAddress() const { return ipAddress_; }
    void IpAddress(const std::string& value) { ipAddress_ = value; }
    NetworkMode Mode() const { return mode_; }
    void Mode(NetworkMode value) { mode_ = value; }
    int Port() const { return port_; }
    void Port(int value) { port_ = value; }

    // All five fields.
    bool operator==(const NetworkPath& other) const;

private:
    std::string name_;
    std::string networkId_;
    std::string ipAddress_;
    NetworkMode mode_ = NetworkMode::udp;
    int port_ = 0;
};

using NetworkPathVectorT = std::vector<NetworkPath>;

}  // namespace CL
