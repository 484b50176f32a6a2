/*
 * Turns a score's part list into parts ready to play, in two steps. ReadPartList walks the XML and
 * gathers each part's names, drum keys and MIDI settings, leaving empty what the score does not
 * say. AssignInstruments then fills in missing programs, ports and channels, and must see the
 * whole list at once, since a channel named by a late part is closed to earlier ones. Doubtful
 * channels become warnings, while ports out of range or too many parts throw SongRefused.
 */
#include "packaging/Sources/musicxml/score_parts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "core/Sources/showdata/percussion_channel.h"
#include "core/Sources/showdata/voice_track.h"
#include "packaging/Sources/musicxml/score_xml.h"
#include "packaging/Sources/normalise/name_text.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {
namespace {

// The first word found names the program: more particular words come before
// the words they hold ("bassoon" before "bass", "english horn" before "horn").
constexpr std::array<std::pair<const char*, uint8_t>, 52> kProgramWords{{
    {"electric piano", 4}, {"harpsichord", 6}, {"clavinet", 7},     {"celesta", 8},      {"glockenspiel", 9},
    {"music box", 10},     {"vibraphone", 11}, {"marimba", 12},     {"xylophone", 13},   {"tubular", 14},
    {"organ", 19},         {"accordion", 21},  {"harmonica", 22},   {"nylon", 24},       {"electric guitar", 27},
    {"guitar", 25},        {"electric bass", 33}, {"bass guitar", 33}, {"fretless", 35},  {"violin", 40},
    {"viola", 41},         {"violoncello", 42}, {"cello", 42},       {"contrabass", 43}, {"double bass", 43},
    {"harp", 46},          {"timpani", 47},    {"strings", 48},     {"choir", 52},       {"voice", 52},
    {"vocal", 52},         {"soprano sax", 64}, {"alto sax", 65},   {"tenor sax", 66},   {"baritone sax", 67},
    {"saxophone", 65},     {"oboe", 68},       {"english horn", 69}, {"cor anglais", 69}, {"bassoon", 70},
    {"clarinet", 71},      {"piccolo", 72},    {"flute", 73},       {"recorder", 74},    {"trumpet", 56},
    {"cornet", 56},        {"trombone", 57},   {"tuba", 58},        {"horn", 60},        {"synth", 80},
    {"bass", 32},          {"piano", 0},
}};

// A field stays empty when its element is absent or its value is refused. Channel, program and
// unpitched count from 0 here, though the score counts them from 1.
struct MidiInstrument {
    std::optional<uint8_t> channel;
    std::optional<uint8_t> program;
    std::optional<uint8_t> unpitched;
    std::optional<uint8_t> volume;
    std::optional<uint8_t> pan;
};

// Clamping comes before rounding and the cast, so a value outside the range cannot wrap around in
// eight bits.
uint8_t Clamped(double value, double low, double high) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, low, high)));
}

MidiInstrument ReadMidiInstrument(QXmlStreamReader& reader, const std::string& part, std::vector<std::string>& warnings) {
    MidiInstrument midi;
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == u"midi-channel") {
            const auto value = ElementNumber(reader);
            // Channel 10 in the score is kept as 9. A refused number leaves the channel empty,
            // which is what makes AssignInstruments choose one later.
            if (value && *value >= 1 && *value <= 16) midi.channel = static_cast<uint8_t>(*value - 1);
            else warnings.push_back("Part \"" + part + "\" names a MIDI channel that is none (1-16): it was given one");
        } else if (name == u"midi-program") {
            if (const auto value = ElementNumber(reader); value && *value >= 1 && *value <= 128) {
                midi.program = static_cast<uint8_t>(*value - 1);
            }
        } else if (name == u"midi-unpitched") {
            if (const auto value = ElementNumber(reader); value && *value >= 1 && *value <= 128) {
                midi.unpitched = static_cast<uint8_t>(*value - 1);
            }
        } else if (name == u"volume") {
            // Volume is a percentage: 80 gives 101.6, kept as 102, and anything above 100 stays at
            // 127.
            if (const auto value = ElementNumber(reader)) midi.volume = Clamped(*value * 127 / 100, 0, 127);
        } else if (name == u"pan") {
            // Pan is in degrees, with 0 at the centre value 64: 45 gives 95.75, kept as 96, and 90
            // gives 127.5, held to 127.
            if (const auto value = ElementNumber(reader)) midi.pan = Clamped(64 + *value * 63.5 / 90, 0, 127);
        } else {
            reader.skipCurrentElement();
        }
    }
    return midi;
}

// Expects the reader on a <score-part> and leaves it at that element's end, so the caller's loop
// can go on to the next part.
ScorePart ReadScorePart(QXmlStreamReader& reader, std::vector<std::string>& warnings) {
    ScorePart part;
    part.id = AttributeText(reader, "id");
    bool firstMidi = true;
    std::map<std::string, std::string> soundOf;
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == u"part-name") {
            part.name = OneLine(CleanName(ElementText(reader), 60));
        } else if (name == u"score-instrument") {
            const std::string id = AttributeText(reader, "id");
            while (reader.readNextStartElement()) {
                if (reader.name() == u"instrument-name" && part.instrumentName.empty()) {
                    part.instrumentName = ElementText(reader);
                } else if (reader.name() == u"instrument-sound") {
                    // The text is read even when an earlier sound is kept, so that the reader
                    // moves past this element.
                    const std::string sound = ElementText(reader);
                    if (part.instrumentSound.empty()) part.instrumentSound = sound;
                } else {
                    reader.skipCurrentElement();
                }
            }
        } else if (name == u"midi-device") {
            // Ports count from 1 in the score and from 0 in the part. A port out of range refuses
            // the whole song, where a bad channel only warns.
            if (const auto port = AttributeNumber(reader, "port")) {
                if (*port < 1 || *port > zarn_midi::kShowOutputPorts) {
                    throw SongRefused("part \"" + OneLine(part.name.empty() ? part.id : part.name) + "\" names MIDI port " +
                                      OneLine(AttributeText(reader, "port"), 20) + ", past the " +
                                      std::to_string(zarn_midi::kShowOutputPorts) + " ports a show plays");
                }
                part.port = static_cast<uint8_t>(*port - 1);
            }
            reader.skipCurrentElement();
        } else if (name == u"midi-instrument") {
            const std::string id = AttributeText(reader, "id");
            const MidiInstrument midi = ReadMidiInstrument(reader, part.name.empty() ? part.id : part.name, warnings);
            // One unpitched key is enough to make the whole part percussion. If an id comes twice,
            // the later key replaces the earlier.
            if (midi.unpitched) {
                part.drumKeys[id] = *midi.unpitched;
                part.percussion = true;
            }
            if (midi.channel == zarn_midi::kPercussionChannel) part.percussion = true;
            // The first <midi-instrument> alone speaks for the part, even where it leaves fields
            // empty. Later ones, as in a drum kit, add only drum keys or the percussion mark.
            if (firstMidi) {
                part.channel = midi.channel;
                part.program = midi.program;
                part.volume = midi.volume;
                part.pan = midi.pan;
                firstMidi = false;
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    // The fallbacks run from instrument name to id, after the loop because the elements they need
    // may come later than the part's name.
    if (part.name.empty()) part.name = OneLine(CleanName(part.instrumentName, 60));
    if (part.name.empty()) part.name = OneLine(CleanName(part.id, 60));
    return part;
}

}  // namespace

// Dots and hyphens become spaces so that sound ids match the table's words: "wind.reed.oboe" finds
// "oboe" and gives 68.
uint8_t GeneralMidiProgramFor(const std::string& nameOrSound) {
    std::string text = AsciiLower(nameOrSound);
    std::replace(text.begin(), text.end(), '.', ' ');
    std::replace(text.begin(), text.end(), '-', ' ');
    // Matches are substrings and table order decides: "Bass Clarinet" gives 71, because "clarinet"
    // stands before "bass".
    for (const auto& [word, program] : kProgramWords) {
        if (text.find(word) != std::string::npos) return program;
    }
    // No match gives 0, the same as "piano", so a caller cannot tell the two apart.
    return 0;
}

std::vector<ScorePart> ReadPartList(QXmlStreamReader& reader, std::vector<std::string>& warnings) {
    std::vector<ScorePart> parts;
    while (reader.readNextStartElement()) {
        if (reader.name() == u"score-part") parts.push_back(ReadScorePart(reader, warnings));
        else reader.skipCurrentElement();
    }
    return parts;
}

// Changes the parts in place. Afterwards each has a port and a channel; only a percussion part may
// still lack a program.
void AssignInstruments(std::vector<ScorePart>& parts) {
    std::set<std::pair<uint8_t, uint8_t>> taken;
    // Collects the named channels first, counting a missing port as 0, just as the second loop
    // does.
    for (const ScorePart& part : parts) {
        if (part.channel) taken.insert({part.port.value_or(0), *part.channel});
    }
    // The search position is shared by all parts and only moves forward.
    uint8_t port = 0;
    uint8_t channel = 0;
    for (ScorePart& part : parts) {
        if (!part.program && !part.percussion) {
            const std::string named = part.instrumentName.empty() ? part.name : part.instrumentName;
            part.program = GeneralMidiProgramFor(named + " " + part.instrumentSound);
        }
        // A channel the score names is kept even if another part names it too.
        if (part.channel) {
            if (!part.port) part.port = 0;
            continue;
        }
        // Percussion parts without a channel share the drums' channel and use up no place in the
        // search.
        if (part.percussion) {
            part.channel = zarn_midi::kPercussionChannel;
            if (!part.port) part.port = port;
            continue;
        }
        // The next channel no part names, past the drums' channel.
        while (port < zarn_midi::kShowOutputPorts &&
               (channel == zarn_midi::kPercussionChannel || taken.contains({port, channel}))) {
            // After channel 15 of port 0 comes channel 0 of port 1.
            if (++channel == 16) {
                channel = 0;
                ++port;
            }
        }
        if (port >= zarn_midi::kShowOutputPorts) {
            throw SongRefused("it has more parts than the " + std::to_string(zarn_midi::kShowOutputPorts) +
                              " ports of a show can play");
        }
        part.port = port;
        part.channel = channel;
        // The position itself does not advance here; this entry makes the next part's search step
        // past the channel.
        taken.insert({port, channel});
    }
}

}  // namespace zarn::packaging
