/*
 * Passes the message of each of the five timeline errors on to TL::TimelineException, and defines
 * their virtual destructors out of line, so that on platforms with the Itanium C++ ABI their
 * vtables and type information are emitted in this one translation unit.
 */
#include "core/Sources/timeline/timeline_errors.h"

namespace TL {

UnknownSequenceType::UnknownSequenceType(const std::string& message) : TimelineException(message) {}
UnknownSequenceType::~UnknownSequenceType() = default;

MissingEvents::MissingEvents(const std::string& message) : TimelineException(message) {}
MissingEvents::~MissingEvents() = default;

DuplicateConductorEvents::DuplicateConductorEvents(const std::string& message) : TimelineException(message) {}
DuplicateConductorEvents::~DuplicateConductorEvents() = default;

CustomBarError::CustomBarError(const std::string& message) : TimelineException(message) {}
CustomBarError::~CustomBarError() = default;

PageNumberError::PageNumberError(const std::string& message) : TimelineException(message) {}
PageNumberError::~PageNumberError() = default;

}  // namespace TL
