#pragma once
// The production's stems: named groups of the show's voice tracks that reach
// the sound desk each on a stereo pair of their own (and, rendered, each in a
// file of its own). Every track has a stem: by default the one of its
// instrument's General MIDI family, the drum kit (channel 10 of any port) its
// own; what the operator moved or made is kept in the change log. The show's
// own sound effects sound in one more stem, "Effects".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zarn_core_export.h"

namespace CL {

inline constexpr const char kEffectsStem[] = "Effects";
// The pair reverb and chorus come back on, after the stems': no stem may
// take its name.
inline constexpr const char kEffectsReturnName[] = "Reverb and chorus";

// The stems every show has, in the order their ports and files come: the
// General MIDI families in pairs (keys: piano, chromatic percussion, organ;
// guitars and bass; strings and ensembles; brass; reeds and pipes; synth
// leads, pads and effects; ethnic, percussive and sound effects), the drum
// kit, then "Effects".
ZARN_CORE_API const std::vector<std::string>& DefaultStemNames();

// The default stem of a track (id: port << 4 | channel) whose program at its
// start is `program` (0-127).
ZARN_CORE_API std::string DefaultStemOf(std::uint16_t trackId, std::uint8_t program);

// What the operator changed: stems made by name, in the order made, and the
// tracks moved away from their default stem. A log from before stems, and
// any show left as it came, has none of either.
struct ZARN_CORE_API StemAssignment {
    std::vector<std::string> addedStems;
    std::map<std::uint16_t, std::string> movedTracks;

    bool Empty() const { return addedStems.empty() && movedTracks.empty(); }
    // Default stems, then the added ones.
    std::vector<std::string> AllStems() const;
    bool HasStem(const std::string& name) const;
    // The stem of a track: where it was moved, else its default.
    std::string StemOf(std::uint16_t trackId, std::uint8_t program) const;

    bool operator==(const StemAssignment&) const = default;
};

// Why `name` cannot be a new stem beside `assignment`'s, in words; empty
// when it can. Refused: an empty name, one already taken (letter case does
// not count: the stems' files would share a name; the reverb and chorus
// return's name is taken too), and one that could not
// name a file or a port (control characters, "/", "\", ":", "." and "..",
// more than 64 bytes).
ZARN_CORE_API std::string NewStemProblem(const StemAssignment& assignment, const std::string& name);

// Why a stem read from a file cannot be taken: as NewStemProblem, except
// that a taken name is no problem when checking names already held.
ZARN_CORE_API std::string StemNameProblem(const std::string& name);

}  // namespace CL
