#pragma once
// The error families of change logs, song logs and marker directives. Each
// carries only its message; out-of-line destructors keep one copy of the type
// information so a catch by type works in every library.
#include <string>

#include "core/Sources/common/exceptions.h"
#include "zarn_core_export.h"

namespace CL {

class ZARN_CORE_API ChangeLogException : public cmn::ZARNException {
public:
    explicit ChangeLogException(const std::string& message);
    ~ChangeLogException() override;
};

// A change-log file or document whose version this reader does not open.
class ZARN_CORE_API ChangeLogVersionError : public ChangeLogException {
public:
    explicit ChangeLogVersionError(const std::string& message);
    ~ChangeLogVersionError() override;
};

class ZARN_CORE_API ChangeLogNonExistError : public ChangeLogException {
public:
    explicit ChangeLogNonExistError(const std::string& message);
    ~ChangeLogNonExistError() override;
};

class ZARN_CORE_API SongLogException : public ChangeLogException {
public:
    explicit SongLogException(const std::string& message);
    ~SongLogException() override;
};

// An unknown sequence code in a binary song log.
class ZARN_CORE_API UnknownSequenceType : public SongLogException {
public:
    explicit UnknownSequenceType(const std::string& message);
    ~UnknownSequenceType() override;
};

// An unpaired start or end directive in a MIDI file.
class ZARN_CORE_API MIDIFileLoopError : public SongLogException {
public:
    explicit MIDIFileLoopError(const std::string& message);
    ~MIDIFileLoopError() override;
};

class ZARN_CORE_API ReadMarkerException : public ChangeLogException {
public:
    explicit ReadMarkerException(const std::string& message);
    ~ReadMarkerException() override;
};

class ZARN_CORE_API UnknownMarkerToken : public ReadMarkerException {
public:
    explicit UnknownMarkerToken(const std::string& message);
    ~UnknownMarkerToken() override;
};

class ZARN_CORE_API ArgError : public ReadMarkerException {
public:
    explicit ArgError(const std::string& message);
    ~ArgError() override;
};

}  // namespace CL
