#pragma once
// The command layer of the cast protocol: one code byte per command, one
// result byte back (1 is success), then the command's payload.
#include <cstdint>
#include <ostream>
#include <string>

#include "networking/Sources/client.h"
#include "networking/Sources/major_minor_version.h"
#include "zarn_networking_export.h"

namespace zarn::networking {

class ZARN_NETWORKING_API ZarnClient : public Client {
public:
    using Client::Client;
    ~ZarnClient() override;

    // Reads the result byte; anything but 1 throws the ServerCommError the
    // byte names, before any payload is read.
    void GetAndCheckResult(const std::string& command);

    // Writes the latest change log whole to the stream; returns its version.
    MajorMinorVersion<unsigned short> GetLatestLog(std::ostream& stream);
    void GetScoreFile(std::ostream& stream);
    void GetShowData(std::ostream& stream);
    // Sends "logout", takes any answer byte and closes the connection.
    void Logout();

protected:
    // Sends the command's code; a name outside the table throws std::invalid_argument.
    void SendCommand_(const std::string& command);
    // Code, result byte, then a little-endian u16 major and minor.
    MajorMinorVersion<unsigned short> GetVersion_(const std::string& command);
    // Code, result byte, then a u32 length and a body that streams into the stream.
    void GetSizedBody_(const std::string& command, std::ostream& stream);
};

}  // namespace zarn::networking
