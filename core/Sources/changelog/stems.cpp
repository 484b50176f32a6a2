#include "core/Sources/changelog/stems.h"

#include <algorithm>

#include "core/Sources/showdata/percussion_channel.h"
#include "kit/strings.h"

namespace CL {

namespace {

constexpr std::size_t kLongestStemName = 64;
constexpr const char kDrumKitStem[] = "Drum kit";

// One stem per pair of General MIDI families (8 programs each), in program order.
constexpr const char* kFamilyStems[] = {
    "Keys",             "Keys",    // piano, chromatic percussion
    "Keys",             "Guitars and bass",  // organ, guitar
    "Guitars and bass", "Strings",  // bass, strings
    "Strings",          "Brass",    // ensemble, brass
    "Reeds and pipes",  "Reeds and pipes",  // reed, pipe
    "Synths",           "Synths",   // synth lead, synth pad
    "Synths",           "Ethnic and percussive",  // synth effects, ethnic
    "Ethnic and percussive", "Ethnic and percussive",  // percussive, sound effects
};

bool SameName(const std::string& a, const std::string& b) { return kit::to_lower(a) == kit::to_lower(b); }

}  // namespace

const std::vector<std::string>& DefaultStemNames() {
    static const std::vector<std::string> names{"Keys",   "Guitars and bass", "Strings",
                                                "Brass",  "Reeds and pipes",  "Synths",
                                                "Ethnic and percussive", kDrumKitStem, kEffectsStem};
    return names;
}

std::string DefaultStemOf(std::uint16_t trackId, std::uint8_t program) {
    if (zarn_midi::IsPercussionTrack(trackId)) return kDrumKitStem;
    return kFamilyStems[(program & 0x7F) / 8];
}

std::vector<std::string> StemAssignment::AllStems() const {
    std::vector<std::string> all = DefaultStemNames();
    all.insert(all.end(), addedStems.begin(), addedStems.end());
    return all;
}

bool StemAssignment::HasStem(const std::string& name) const {
    const std::vector<std::string> all = AllStems();
    return std::find(all.begin(), all.end(), name) != all.end();
}

std::string StemAssignment::StemOf(std::uint16_t trackId, std::uint8_t program) const {
    const auto moved = movedTracks.find(trackId);
    return moved != movedTracks.end() ? moved->second : DefaultStemOf(trackId, program);
}

std::string StemNameProblem(const std::string& name) {
    if (name.empty()) return "A stem needs a name.";
    if (name.size() > kLongestStemName) {
        return "The stem name \"" + name + "\" is too long: at most 64 characters.";
    }
    if (name == "." || name == ".." ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) {
            return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
        })) {
        return "The stem name \"" + name + "\" cannot name a file or a port: leave out \"/\", \"\\\", \":\" and control characters.";
    }
    return "";
}

std::string NewStemProblem(const StemAssignment& assignment, const std::string& name) {
    if (std::string problem = StemNameProblem(name); !problem.empty()) return problem;
    std::vector<std::string> taken = assignment.AllStems();
    taken.emplace_back(kEffectsReturnName);
    for (const std::string& stem : taken) {
        if (SameName(stem, name)) return "The stem name \"" + name + "\" is already taken.";
    }
    return "";
}

}  // namespace CL
