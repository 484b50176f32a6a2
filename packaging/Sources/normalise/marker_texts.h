#pragma once
// The markers of every track as the conductor's markers: a directive marker
// stays as it is, a plain one ("Verse") becomes a named marker ("@m Verse")
// whose "@" signs are gone, so no word of it acts; markers sharing a tick are
// joined into one, as the import reads one marker per tick.
#include <cstdint>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/song_warnings.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

struct MarkerAt {
    uint64_t tick = 0;  // in the file
    std::string text;
};

// Whether the marker's first blank-separated word is a directive symbol.
bool IsDirectiveMarker(const std::string& text);
// The marker as a plain named marker; empty when it names nothing.
std::string PlainMarker(const std::string& text);

// Ascending by tick, one per tick. Without `keepDirectives` every marker is plain.
std::vector<MarkerAt> CollectMarkers(const SmfData& file, bool keepDirectives, SongWarnings& warnings);

}  // namespace zarn::packaging
