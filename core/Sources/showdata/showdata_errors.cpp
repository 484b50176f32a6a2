/*
 * Defines the constructors and destructors of the show data errors, whose classes the header
 * declares with a matching macro. Each constructor hands its message up the chain of bases.
 */
#include "core/Sources/showdata/showdata_errors.h"

#define ZARN_SHOWDATA_ERROR_DEFINE(Name, Base)                 \
    Name::Name(const std::string& message) : Base(message) {} \
    Name::~Name() = default;

namespace zarn_midi {
// The second argument must repeat the base class given in the header, because Base(message)
// initializes a direct base; another class does not compile.
ZARN_SHOWDATA_ERROR_DEFINE(ShowDataError, cmn::ZARNException)
ZARN_SHOWDATA_ERROR_DEFINE(ShowDataVersionError, ShowDataError)
ZARN_SHOWDATA_ERROR_DEFINE(ShowDataNonExistError, ShowDataError)
ZARN_SHOWDATA_ERROR_DEFINE(ZARNMIDIException, cmn::ZARNException)
ZARN_SHOWDATA_ERROR_DEFINE(VoiceTrackException, ZARNMIDIException)
ZARN_SHOWDATA_ERROR_DEFINE(NoTrackName, VoiceTrackException)
ZARN_SHOWDATA_ERROR_DEFINE(MissingEvents, VoiceTrackException)
ZARN_SHOWDATA_ERROR_DEFINE(GroupsException, ZARNMIDIException)
ZARN_SHOWDATA_ERROR_DEFINE(InvalidPort, GroupsException)
ZARN_SHOWDATA_ERROR_DEFINE(InvalidChannel, GroupsException)
ZARN_SHOWDATA_ERROR_DEFINE(InvalidToken, GroupsException)
ZARN_SHOWDATA_ERROR_DEFINE(VoiceDataError, ZARNMIDIException)
ZARN_SHOWDATA_ERROR_DEFINE(DuplicateTrackID, VoiceDataError)
}  // namespace zarn_midi

namespace dt {
// This one stands outside cmn::ZARNException, so a handler for that class does not catch it.
ZARN_SHOWDATA_ERROR_DEFINE(TrackOrderError, std::runtime_error)
}  // namespace dt
