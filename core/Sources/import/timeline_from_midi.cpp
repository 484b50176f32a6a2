// The timeline of a song from its MIDI file's conductor track.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/import/bars_beats_from_midi.h"
#include "core/Sources/import/warnings.h"
#include "core/Sources/std_midi/midi_file.h"
#include "core/Sources/timeline/timeline.h"
#include "kit/format.h"

namespace TL {
namespace {

constexpr uint8_t kTempo = 0x51;
constexpr uint8_t kTimeSignature = 0x58;
constexpr uint8_t kKeySignature = 0x59;

// "Found multiple <kind> events at tick index <t>" with the entries at t, for
// every tick that holds more than one entry of the kind.
template <class Entry>
void ReportDuplicates(const TimelineSequence<Entry>& sequence, const char* kind, std::ostream& text) {
    std::map<uint32_t, std::vector<const Entry*>> byTick;
    for (const Entry& entry : sequence) byTick[entry.abs_time()].push_back(&entry);
    for (const auto& [tick, entries] : byTick) {
        if (entries.size() < 2) continue;
        text << "Found multiple " << kind << " events at tick index " << tick << std::endl;
        for (const Entry* entry : entries) {
            text << "  ";
            entry->WriteString(text);
            text << std::endl;
        }
        text << "\n";
    }
}

// Every tick-to-time conversion divides by the tempo, and the timeline block
// reader refuses a tempo of 0: a song packaged with one would not load.
void CheckTempos(const TimelineSequence<Tempo>& tempos, const std::string& path) {
    for (const Tempo& tempo : tempos) {
        if (tempo.microseconds() == 0) {
            throw TimelineException(kit::format("Invalid tempo at %u in %s", tempo.abs_time(), path.c_str()));
        }
    }
}

}  // namespace

Timeline::Timeline(const std_midi::MIDIFile& file, const CL::CLGenerationProperties& properties) : Timeline() {
    const std::string& name = file.GetFilename();
    const auto& packets = file.GetTracks().at(0)->GetPackets();
    if (packets.empty())
        throw MissingEvents(kit::format("%s appears to be missing critical meta events...", name.c_str()));
    if (packets.front().delta_time() != 0) {
        throw MissingEvents(kit::format("%s does not begin with required Tempo, Key, and Meter events", name.c_str()));
    }
    process_meta_messages(packets.front().meta_messages(), 0);
    if (tempos_->size() == 0) {
        warnings << name << " is missing Tempo event as time 0. Using default 120 bpm." << std::endl;
        tempos_->push_back(Tempo(0, 500000));
    }
    if (keys_->size() == 0) {
        warnings << name << " is missing KeySignature event as time 0. "
                 << "Using default C major." << std::endl;
        keys_->push_back(Key(0, 0, 0));
    }
    if (meters_->size() == 0) {
        warnings << name << " is missing TimeSignature event as time 0. Using default 4/4." << std::endl;
        meters_->push_back(Meter(0, 4, 4, 24, 8));
    }
    uint32_t tick = 0;
    for (size_t i = 1; i < packets.size(); ++i) {
        tick += packets[i].delta_time();
        process_meta_messages(packets[i].meta_messages(), tick);
    }

    std::ostringstream duplicates;
    ReportDuplicates(*meters_, "Meter", duplicates);
    ReportDuplicates(*tempos_, "Tempo", duplicates);
    ReportDuplicates(*keys_, "Key", duplicates);
    if (!duplicates.str().empty()) throw DuplicateConductorEvents(duplicates.str());
    CheckTempos(*tempos_, name);

    try {
        create_bars_beats(file, meters_, barsBeats_, properties);
    } catch (const CL::ArgError& error) {
        throw CL::ArgError(kit::format("%s in %s", error.what(), name.c_str()));
    }
    read_pdf_track(file, pageNums_, audioStartTicks_, audioEndTicks_);
    // The editor closes its beat tables at the MIDI end and the player takes
    // it as the song's length, so both ticks must describe the song.
    midiStartTicks_ = GetSongStartTickIndex(file.GetDivision());
    midiEndTicks_ = file.GetLength();
    make_all_seqs();
}

void Timeline::process_meta_messages(const std::vector<std::shared_ptr<std_midi::MetaMessage>>& messages,
                                     uint32_t tick) {
    for (const auto& message : messages) {
        switch (message->status()) {
            case kTempo: tempos_->push_back(Tempo(tick, message->microseconds())); break;
            case kTimeSignature: {
                const uint8_t data[4] = {message->numerator(), message->denominator(), message->clocksPerClick(),
                                         message->notated32nds()};
                meters_->push_back(Meter(tick, data));
                break;
            }
            case kKeySignature:
                keys_->push_back(Key(tick, static_cast<short>(message->sharps()), static_cast<short>(message->mode())));
                break;
            default: break;
        }
    }
}

}  // namespace TL
