#pragma once
// Errors of the player facade. Each carries its message as what().
#include <stdexcept>
#include <string>

#include "zarn_player_core_export.h"

class ZARN_PLAYER_CORE_API InterfaceError : public std::runtime_error {
public:
    explicit InterfaceError(const std::string& message);
    ~InterfaceError() override;
};

// The show folder holds no ".showdata" file.
class ZARN_PLAYER_CORE_API NoShowData : public InterfaceError {
public:
    explicit NoShowData(const std::string& message);
    ~NoShowData() override;
};

// The show folder holds no usable ".logdata" file.
class ZARN_PLAYER_CORE_API NoChangeLog : public InterfaceError {
public:
    explicit NoChangeLog(const std::string& message);
    ~NoChangeLog() override;
};

// The show-data file is there but does not read; the message names the file
// and says why in words.
class ZARN_PLAYER_CORE_API ShowDataUnreadable : public InterfaceError {
public:
    explicit ShowDataUnreadable(const std::string& message);
    ~ShowDataUnreadable() override;
};

// For callers; the facade itself never throws it.
class ZARN_PLAYER_CORE_API NoBarStr : public InterfaceError {
public:
    explicit NoBarStr(const std::string& message);
    ~NoBarStr() override;
};

// An operation only the engine's subclass implements.
class ZARN_PLAYER_CORE_API MethodNotImplemented : public InterfaceError {
public:
    explicit MethodNotImplemented(const std::string& message);
    ~MethodNotImplemented() override;
};
