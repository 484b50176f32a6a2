/*
 * Gathers the tempo, meter and key events of all tracks into one list with at most one of each
 * kind per tick. CollectConductor sorts them, takes each group of the same tick and kind, drops
 * what Usable refuses and keeps the last of the rest, passing meters through Mended so that bars
 * can be laid out on them. Kinds without a usable event at tick 0 get a default there. What is
 * dropped, replaced or filled in is reported through the warnings.
 */
#include "packaging/Sources/normalise/conductor_map.h"

#include <algorithm>
#include <cstdio>

#include "packaging/Sources/normalise/bar_layout.h"

namespace zarn::packaging {
namespace {

constexpr uint8_t kTempo = 0x51;
constexpr uint8_t kMeter = 0x58;
constexpr uint8_t kKey = 0x59;

const char* KindName(uint8_t type) {
    switch (type) {
        case kTempo: return "tempo";
        case kMeter: return "time signature";
        default: return "key signature";
    }
}

// Needs at least three bytes, highest first: 07 A1 20 is 500000 microseconds a quarter note.
uint32_t Micros(const std::string& data) {
    return (uint32_t{static_cast<uint8_t>(data[0])} << 16) | (uint32_t{static_cast<uint8_t>(data[1])} << 8) |
           static_cast<uint8_t>(data[2]);
}

// Divides by `micros`, so it must not be 0; Usable drops such tempos before they get here. 500000
// gives "120 bpm".
std::string Bpm(uint32_t micros) {
    const double bpm = 60000000.0 / micros;
    char text[32];
    std::snprintf(text, sizeof text, "%.4g bpm", bpm);
    return text;
}

std::string MeterText(const std::string& data) {
    // The denominator is stored as a power of two: the bytes 6 and 3 read as "6/8". Large powers
    // are written out as "2^n", as the shift would overflow from 64 on.
    const auto power = static_cast<uint8_t>(data[1]);
    const std::string denominator = power < 32 ? std::to_string(uint64_t{1} << power) : "2^" + std::to_string(power);
    return std::to_string(static_cast<uint8_t>(data[0])) + "/" + denominator;
}

std::string Describe(const ConductorChange& change) {
    switch (change.type) {
        case kTempo: return Bpm(Micros(change.data));
        case kMeter: return MeterText(change.data);
        default: {
            // The count is signed, with flats below zero: the byte FD is -3 and reads as "3
            // flat(s)".
            const auto sharps = static_cast<int8_t>(change.data[0]);
            const std::string mode = change.data[1] == 0 ? " major" : " minor";
            if (sharps == 0) return "no sharps or flats," + mode;
            return std::to_string(sharps < 0 ? -sharps : sharps) + (sharps < 0 ? " flat(s)," : " sharp(s),") + mode;
        }
    }
}

// The data the show can hold, cut to its length; empty when it holds none.
std::string Usable(const SmfEvent& event, std::string& why) {
    // Surplus bytes are cut off below, so that two events compare as equal when the bytes that
    // count are the same. `why` is set whenever the result is empty.
    const size_t needed = event.data1 == kTempo ? 3 : event.data1 == kMeter ? 4 : 2;
    if (event.text.size() < needed) {
        why = "is too short to read";
        return {};
    }
    std::string data = event.text.substr(0, needed);
    if (event.data1 == kTempo && Micros(data) == 0) {
        why = "has a tempo of 0";
        return {};
    }
    if (event.data1 == kKey) {
        const auto sharps = static_cast<int8_t>(data[0]);
        if (sharps < -7 || sharps > 7 || static_cast<uint8_t>(data[1]) > 1) {
            why = "names no key";
            return {};
        }
    }
    return data;
}

// A meter the bar grid can be laid on: the file's bar kept where it can be.
std::string Mended(const std::string& data, uint16_t ppqn) {
    std::string mended = data;
    if (mended[0] == 0) mended[0] = 4;
    // CanLayOut takes denominators up to 32, which is 2 to the power 5; a larger one becomes a
    // quarter.
    if (static_cast<uint8_t>(mended[1]) > 5) mended[1] = 2;
    // The MIDI clocks in one notated beat: 24 for a quarter (power 2), 12 for an eighth (power 3).
    if (mended[2] == 0) mended[2] = static_cast<char>(96 >> mended[1]);
    if (mended[3] == 0) mended[3] = 8;
    const auto fits = [ppqn](const std::string& d) {
        return CanLayOut(TL::Meter(0, reinterpret_cast<const uint8_t*>(d.data())), ppqn);
    };
    // Tries again with ordinary click values before giving up the file's numerator and
    // denominator; only when that fails too does the bar become 4/4.
    if (!fits(mended)) mended[2] = static_cast<char>(96 >> mended[1]), mended[3] = 8;
    if (!fits(mended)) mended = std::string{4, 2, 24, 8};
    return mended;
}

const std::string& DefaultFor(uint8_t type) {
    static const std::string tempo{'\x07', '\xA1', '\x20'};
    static const std::string meter{4, 2, 24, 8};
    static const std::string key{0, 0};
    return type == kTempo ? tempo : type == kMeter ? meter : key;
}

const char* DefaultText(uint8_t type) {
    switch (type) {
        case kTempo: return "The file sets no tempo at its start: 120 bpm is used";
        case kMeter: return "The file sets no time signature at its start: 4/4 is used";
        default: return "The file sets no key signature at its start: C major is used";
    }
}

// Points into the file's events, so the file must stay unchanged while candidates are in use.
struct Candidate {
    uint64_t tick;
    uint8_t type;
    size_t order;  // file order
    const SmfEvent* event;
};

}  // namespace

ConductorMap CollectConductor(const SmfData& file, SongWarnings& warnings) {
    std::vector<Candidate> candidates;
    size_t order = 0;
    for (const SmfTrackData& track : file.tracks) {
        for (const SmfEvent& event : track.events) {
            if (event.IsMeta() && (event.data1 == kTempo || event.data1 == kMeter || event.data1 == kKey)) {
                candidates.push_back({event.tick, event.data1, order++, &event});
            }
        }
    }
    // std::sort does not keep equal elements in order, so the file order is a key of its own. The
    // choice of the last event in a group rests on it.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.type != b.type) return a.type < b.type;
        return a.order < b.order;
    });

    ConductorMap map;
    bool doubled = false;
    bool seenAtZero[3] = {false, false, false};
    // Each round takes one group, the candidates from i up to `end` that share a tick and a kind.
    for (size_t i = 0; i < candidates.size();) {
        size_t end = i;
        while (end < candidates.size() && candidates[end].tick == candidates[i].tick &&
               candidates[end].type == candidates[i].type) {
            ++end;
        }
        const uint64_t tick = candidates[i].tick;
        const uint8_t type = candidates[i].type;
        std::vector<ConductorChange> usable;
        for (size_t k = i; k < end; ++k) {
            std::string why;
            std::string data = Usable(*candidates[k].event, why);
            if (data.empty()) {
                warnings.AddAt(tick, std::string("a ") + KindName(type) + " that " + why + " was dropped");
            } else {
                usable.push_back({tick, type, std::move(data)});
            }
        }
        i = end;
        // With nothing usable the group leaves no change, and the value before it goes on.
        if (usable.empty()) continue;
        ConductorChange chosen = usable.back();
        bool allSame = true;
        for (const ConductorChange& change : usable) allSame = allSame && change.data == chosen.data;
        // Only noted here, so that a file with many doubled events gets one warning and not one
        // for each.
        if (usable.size() > 1 && allSame) doubled = true;
        if (!allSame) {
            std::string heard;
            // Lists all but the last, which the message adds itself: "120 bpm, 90 bpm and 100
            // bpm".
            for (size_t k = 0; k + 1 < usable.size(); ++k) heard += (k ? ", " : "") + Describe(usable[k]);
            warnings.AddAt(tick, std::string("the file sets different ") + KindName(type) + "s at one place (" + heard +
                                     " and " + Describe(chosen) + "); the last, " + Describe(chosen) +
                                     ", is used as a player hears it");
        }
        if (type == kMeter) {
            const std::string mended = Mended(chosen.data, file.division);
            if (mended != chosen.data) {
                warnings.AddAt(tick, "the time signature " + MeterText(chosen.data) +
                                         " cannot be laid out in bars; " + MeterText(mended) + " is used");
                chosen.data = mended;
            }
        }
        // Set only once a usable event was found, so a broken one at tick 0 still leads to a
        // default.
        if (tick == 0) seenAtZero[type == kTempo ? 0 : type == kMeter ? 1 : 2] = true;
        map.changes.push_back(std::move(chosen));
    }
    if (doubled) warnings.Add("Tempo, time or key signatures written twice at one place were kept once");

    const uint8_t types[3] = {kTempo, kMeter, kKey};
    std::vector<ConductorChange> defaults;
    for (int k = 0; k < 3; ++k) {
        if (seenAtZero[k]) continue;
        warnings.Add(DefaultText(types[k]));
        defaults.push_back({0, types[k], DefaultFor(types[k])});
    }
    // The defaults are all at tick 0, so putting them in front keeps the list ascending by tick.
    // Within tick 0 the kinds may then stand in any order.
    map.changes.insert(map.changes.begin(), defaults.begin(), defaults.end());
    for (const ConductorChange& change : map.changes) {
        // The list ascends by tick, so nothing after the first later change can belong to the
        // start.
        if (change.tick != 0) break;
        if (change.type == kMeter) map.firstMeter = change.data;
        if (change.type == kTempo) map.firstTempo = Micros(change.data);
    }
    return map;
}

}  // namespace zarn::packaging
