/*
 * Builds the change-log errors as a tree in which each constructor passes its message to its base,
 * up to cmn::ZARNException. A handler for ChangeLogException therefore takes all of them, while
 * one for SongLogException or ReadMarkerException takes its own branch. Handlers for a derived
 * type must stand before those for its base.
 */
#include "core/Sources/changelog/change_log_exceptions.h"

namespace CL {

ChangeLogException::ChangeLogException(const std::string& message) : cmn::ZARNException(message) {}
ChangeLogException::~ChangeLogException() = default;

// Raised both when a document needs a newer reader and when a log marked read-only is saved.
ChangeLogVersionError::ChangeLogVersionError(const std::string& message) : ChangeLogException(message) {}
ChangeLogVersionError::~ChangeLogVersionError() = default;

ChangeLogNonExistError::ChangeLogNonExistError(const std::string& message) : ChangeLogException(message) {}
ChangeLogNonExistError::~ChangeLogNonExistError() = default;

SongLogException::SongLogException(const std::string& message) : ChangeLogException(message) {}
SongLogException::~SongLogException() = default;

UnknownSequenceType::UnknownSequenceType(const std::string& message) : SongLogException(message) {}
UnknownSequenceType::~UnknownSequenceType() = default;

MIDIFileLoopError::MIDIFileLoopError(const std::string& message) : SongLogException(message) {}
MIDIFileLoopError::~MIDIFileLoopError() = default;

ReadMarkerException::ReadMarkerException(const std::string& message) : ChangeLogException(message) {}
ReadMarkerException::~ReadMarkerException() = default;

UnknownMarkerToken::UnknownMarkerToken(const std::string& message) : ReadMarkerException(message) {}
UnknownMarkerToken::~UnknownMarkerToken() = default;

ArgError::ArgError(const std::string& message) : ReadMarkerException(message) {}
ArgError::~ArgError() = default;

}  // namespace CL
