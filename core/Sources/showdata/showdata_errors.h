#pragma once
// The error classes of the show data: the file records, the Dovetone track
// order and the import from MIDI files.
#include <stdexcept>
#include <string>

#include "core/Sources/common/exceptions.h"
#include "zarn_core_export.h"

#define ZARN_SHOWDATA_ERROR(Name, Base)            \
    class ZARN_CORE_API Name : public Base {       \
    public:                                        \
        explicit Name(const std::string& message); \
        ~Name() override;                          \
    }

namespace zarn_midi {

// "Not Implemented" from the track-order queries of a plain show;
// "HIFI track parent primary label does not exist." from hifi pairing; a
// count the bytes left of a file cannot hold.
ZARN_SHOWDATA_ERROR(ShowDataError, cmn::ZARNException);
// "Unsupported ShowData Version".
ZARN_SHOWDATA_ERROR(ShowDataVersionError, ShowDataError);
ZARN_SHOWDATA_ERROR(ShowDataNonExistError, ShowDataError);

ZARN_SHOWDATA_ERROR(ZARNMIDIException, cmn::ZARNException);
// "Invalid track header: " and the four bytes read.
ZARN_SHOWDATA_ERROR(VoiceTrackException, ZARNMIDIException);
ZARN_SHOWDATA_ERROR(NoTrackName, VoiceTrackException);
ZARN_SHOWDATA_ERROR(MissingEvents, VoiceTrackException);
ZARN_SHOWDATA_ERROR(GroupsException, ZARNMIDIException);
ZARN_SHOWDATA_ERROR(InvalidPort, GroupsException);
ZARN_SHOWDATA_ERROR(InvalidChannel, GroupsException);
ZARN_SHOWDATA_ERROR(InvalidToken, GroupsException);
// "Invalid VoiceData header: " and the four bytes read.
ZARN_SHOWDATA_ERROR(VoiceDataError, ZARNMIDIException);
ZARN_SHOWDATA_ERROR(DuplicateTrackID, VoiceDataError);

}  // namespace zarn_midi

namespace dt {

// "Invalid TrackOrder Header".
ZARN_SHOWDATA_ERROR(TrackOrderError, std::runtime_error);

}  // namespace dt

#undef ZARN_SHOWDATA_ERROR
