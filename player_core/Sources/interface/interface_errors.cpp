/*
 * Passes each error's message up through InterfaceError to std::runtime_error, which keeps its own
 * copy for what(); a handler for InterfaceError therefore catches the derived kinds too.
 */
#include "player_core/Sources/interface/interface_errors.h"

InterfaceError::InterfaceError(const std::string& message) : std::runtime_error(message) {}
// Being defined out of line, the destructor makes compilers using the Itanium C++ ABI emit the
// vtable and type info here alone.
InterfaceError::~InterfaceError() = default;

NoShowData::NoShowData(const std::string& message) : InterfaceError(message) {}
NoShowData::~NoShowData() = default;

NoChangeLog::NoChangeLog(const std::string& message) : InterfaceError(message) {}
NoChangeLog::~NoChangeLog() = default;
ShowDataUnreadable::ShowDataUnreadable(const std::string& message) : InterfaceError(message) {}
ShowDataUnreadable::~ShowDataUnreadable() = default;

NoBarStr::NoBarStr(const std::string& message) : InterfaceError(message) {}
NoBarStr::~NoBarStr() = default;

MethodNotImplemented::MethodNotImplemented(const std::string& message) : InterfaceError(message) {}
MethodNotImplemented::~MethodNotImplemented() = default;
