#include "networking/Sources/server_comm_error.h"

namespace zarn::networking {

ServerCommError::ServerCommError(const std::string& command) : ServerCommError("Server Communication Error", command) {}

ServerCommError::ServerCommError(const std::string& text, const std::string& command)
    : text(text), command(command), message(text + ": " + command) {}

ServerCommError::~ServerCommError() = default;

DiskObjectChangedError::DiskObjectChangedError(const std::string& command)
    : ServerCommError("Disk object changed", command) {}
DiskObjectChangedError::~DiskObjectChangedError() = default;

EncryptionError::EncryptionError(const std::string& command) : ServerCommError("Encryption Error", command) {}
EncryptionError::~EncryptionError() = default;

MismatchedLogVersionError::MismatchedLogVersionError(const std::string& command)
    : ServerCommError("Log version mismatch", command) {}
MismatchedLogVersionError::~MismatchedLogVersionError() = default;

ServerLoginError::ServerLoginError(const std::string& command) : ServerCommError("Error logging in", command) {}
ServerLoginError::~ServerLoginError() = default;

ServerTimeoutError::ServerTimeoutError(const std::string& command)
    : ServerCommError("Communication Timeout with Server", command) {}
ServerTimeoutError::~ServerTimeoutError() = default;

ServerNoLoginError::ServerNoLoginError(const std::string& command) : ServerCommError("Not logged in", command) {}
ServerNoLoginError::~ServerNoLoginError() = default;

void ThrowServerCommError(uint8_t result, const std::string& command) {
    switch (result) {
        case 247: throw DiskObjectChangedError(command);
        case 248: throw EncryptionError(command);
        case 250: throw MismatchedLogVersionError(command);
        case 252: throw ServerLoginError(command);
        case 253: throw ServerTimeoutError(command);
        case 255: throw ServerNoLoginError(command);
        default: throw ServerCommError(command);
    }
}

}  // namespace zarn::networking
