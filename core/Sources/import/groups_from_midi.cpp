// The "@" tokens of a voice track's MIDI name: group, port and channel,
// labels and the hifi-only flag.
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/common/string_utils.h"
#include "core/Sources/import/track_name_tokens.h"
#include "core/Sources/showdata/groups.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/showdata/voice_track.h"
#include "kit/format.h"
#include "kit/strings.h"

namespace zarn_midi {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A number ("2", "2.5" reads as 2) from 0 to 65535.
bool ReadNumber(const std::string& value, uint16_t& number) {
    // The check admits integers and decimals; the extraction into a whole number then stops at the
    // point. The range test comes before the cast because a 16-bit cast would wrap: 65537 would
    // become 1.
    if (!kit::StringIsInteger(value) && !kit::StringIsFloat(value)) return false;
    std::istringstream in(value);
    long long read = -1;
    if (!(in >> read) || read < 0 || read > std::numeric_limits<uint16_t>::max()) return false;
    number = static_cast<uint16_t>(read);
    return true;
}

}  // namespace

// The first entry of the token list is the plain track name; after it, tokens and their values
// alternate, so the loop steps by two from index 1. The name with its tokens is copied first,
// because the track is renamed at once and the error messages quote the full text.
void Groups::AddTrack(std::shared_ptr<VoiceTrack> track) {
    const std::string fullName = track->GetTrackName();
    const std::vector<std::string> tokens = TrackNameTokens(fullName);
    track->SetTrackName(tokens.front());

    bool hasPort = false;
    bool hasChannel = false;
    uint16_t port = 0;
    uint16_t channel = 0;
    for (size_t i = 1; i < tokens.size(); i += 2) {
        const std::string& token = tokens[i];
        const std::string value = i + 1 < tokens.size() ? tokens[i + 1] : std::string();
        if (token == "@g") {
            auto known = ids_.find(value);
            if (known == ids_.end()) {
                // Tested before the increment, since the 8-bit counter would wrap from 255 to 0. A
                // group name seen before skips this and reuses its id.
                if (counter_ == std::numeric_limits<uint8_t>::max()) {
                    throw GroupsException("Group " + Quoted(value) +
                                          " would be the 256th group of the song; a song holds at most 255. "
                                          "track name: " +
                                          Quoted(fullName));
                }
                ++counter_;
                names_[counter_] = value;
                known = ids_.emplace(value, counter_).first;
            }
            track->SetGroupId(known->second);
            tracks_[known->second].insert(track->GetTrackId());
        } else if (token == "@p") {
            if (!ReadNumber(value, port)) {
                throw InvalidPort(value + " is not a valid port number. track name: " + Quoted(fullName));
            }
            hasPort = true;
        } else if (token == "@ch") {
            if (!ReadNumber(value, channel)) {
                throw InvalidChannel(value + " is not a valid channel number. track name: " + Quoted(fullName));
            }
            hasChannel = true;
        } else if (token == "@tn") {
            // "Lead:Verse" sets primary label "Lead" and sub label "Verse"; further parts are
            // ignored.
            const std::vector<std::string> labels = SplitString(value, ':', -1);
            track->SetPrimaryLabel(labels.front());
            if (labels.size() >= 2) track->SetSubLabel(labels[1]);
        } else if (token == "@honly") {
            track->SetHifiOnly(true);
        } else {
            throw InvalidToken(token + " is not a valid track name token. track name: " + Quoted(fullName));
        }
    }
    // Done after the loop so that the two tokens may come in either order; one without the other
    // assigns nothing. Both numbers count from 1, with 16 channels to a port: port 2, channel 3
    // gives (1 << 4) | 2 = 18.
    if (hasPort && hasChannel) {
        track->SetAssignedChannel(static_cast<uint16_t>(((port - 1) << 4) | (channel - 1)));
    }
}

}  // namespace zarn_midi
