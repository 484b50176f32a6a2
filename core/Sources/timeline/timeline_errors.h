#pragma once
// The timeline error family. TL::TimelineException, its root, and
// TL::BarNameLengthError live with the core library's roots.
#include <string>

#include "core/Sources/common/exceptions.h"
#include "zarn_core_export.h"

namespace TL {

// A sequence code a timeline block does not know.
class ZARN_CORE_API UnknownSequenceType : public TimelineException {
public:
    explicit UnknownSequenceType(const std::string& message);
    ~UnknownSequenceType() override;
};

// A MIDI conductor track without the meta events a timeline needs.
class ZARN_CORE_API MissingEvents : public TimelineException {
public:
    explicit MissingEvents(const std::string& message);
    ~MissingEvents() override;
};

// Several tempo, meter or key events at one tick.
class ZARN_CORE_API DuplicateConductorEvents : public TimelineException {
public:
    explicit DuplicateConductorEvents(const std::string& message);
    ~DuplicateConductorEvents() override;
};

// A custom bar that is not on a bar line.
class ZARN_CORE_API CustomBarError : public TimelineException {
public:
    explicit CustomBarError(const std::string& message);
    ~CustomBarError() override;
};

// A faulty score-page track.
class ZARN_CORE_API PageNumberError : public TimelineException {
public:
    explicit PageNumberError(const std::string& message);
    ~PageNumberError() override;
};

}  // namespace TL
