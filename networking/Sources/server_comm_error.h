#pragma once
// Errors a cast server reports through the result byte of a command. The
// message is the error text, ": " and the command's name.
#include <cstdint>
#include <exception>
#include <string>

#include "zarn_networking_export.h"

namespace zarn::networking {

struct ZARN_NETWORKING_API ServerCommError : public std::exception {
    explicit ServerCommError(const std::string& command);
    ServerCommError(const std::string& text, const std::string& command);
    ~ServerCommError() override;
    const char* what() const noexcept override { return message.c_str(); }

    std::string text;
    std::string command;
    std::string message;
};

struct ZARN_NETWORKING_API DiskObjectChangedError : public ServerCommError {
    explicit DiskObjectChangedError(const std::string& command);
    ~DiskObjectChangedError() override;
};

struct ZARN_NETWORKING_API EncryptionError : public ServerCommError {
    explicit EncryptionError(const std::string& command);
    ~EncryptionError() override;
};

struct ZARN_NETWORKING_API MismatchedLogVersionError : public ServerCommError {
    explicit MismatchedLogVersionError(const std::string& command);
    ~MismatchedLogVersionError() override;
};

struct ZARN_NETWORKING_API ServerLoginError : public ServerCommError {
    explicit ServerLoginError(const std::string& command);
    ~ServerLoginError() override;
};

struct ZARN_NETWORKING_API ServerTimeoutError : public ServerCommError {
    explicit ServerTimeoutError(const std::string& command);
    ~ServerTimeoutError() override;
};

struct ZARN_NETWORKING_API ServerNoLoginError : public ServerCommError {
    explicit ServerNoLoginError(const std::string& command);
    ~ServerNoLoginError() override;
};

// Throws the error that the result byte names for the command (result 1 is
// success and must not be passed here).
[[noreturn]] ZARN_NETWORKING_API void ThrowServerCommError(uint8_t result, const std::string& command);

}  // namespace zarn::networking
