#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "packaging/Sources/normalise/bar_layout.h"
#include "packaging/Sources/normalise/clock_division.h"
#include "packaging/Sources/normalise/conductor_map.h"
#include "packaging/Sources/normalise/custom_bars.h"
#include "packaging/Sources/normalise/director_track_name.h"
#include "packaging/Sources/normalise/marker_texts.h"
#include "packaging/Sources/normalise/name_text.h"
#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/normalise/page_track.h"
#include "packaging/Sources/normalise/song_title.h"
#include "packaging/Sources/normalise/song_warnings.h"
#include "packaging/Sources/normalise/system_exclusive.h"
#include "packaging/Sources/normalise/track_ports.h"
#include "packaging/Sources/normalise/voice_tracks.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"
#include "packaging/Sources/smf/smf_writer.h"

namespace zarn::packaging {
namespace {

constexpr uint8_t kTrackName = 0x03;
constexpr uint8_t kInstrumentName = 0x04;
constexpr size_t kMaxTitleBytes = 120;
constexpr uint8_t kVolume = 7;
// The longest time step a MIDI file holds: no gap of the written file may exceed it.
constexpr uint64_t kMaxTicks = (uint64_t{1} << 28) - 1;
// As the import bounds a song's bar grid by the bytes of its file.
constexpr uint64_t kMaxBeats = uint64_t{1} << 22;
constexpr uint64_t kBeatsWithoutBytes = uint64_t{1} << 12;
constexpr uint64_t kBeatsPerByte = 16;

// Meta types the import's reader knows; others would make it refuse the file.
// The port event is not one of them: it places its track (track_ports.h).
bool ImportKnowsMeta(uint8_t type) {
    return type <= 0x09 || type == 0x20 || type == 0x2F || type == 0x51 || type == 0x54 || type == 0x58 ||
           type == 0x59 || type == 0x7F;
}

struct TrackInfo {
    std::string name;        // the first track name, as the file has it
    std::string instrument;  // the first instrument name
    std::string label;       // "Track 3 \"Strings\"" for warnings
};

std::string Counted(size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Which system exclusive messages play, as what, and which were dropped, by kind.
void TellSystemExclusive(size_t masterVolumes, size_t resets, const std::map<std::string, size_t>& dropped,
                         SongWarnings& warnings) {
    if (masterVolumes > 0) {
        warnings.Add(Counted(masterVolumes, "General MIDI master volume message plays",
                             "General MIDI master volume messages play") +
                     " as every channel's volume scaled by it");
    }
    if (resets > 0) {
        warnings.Add(Counted(resets, "GM, GS or XG reset plays", "GM, GS or XG resets play") +
                     " as every channel's reset (sound off, controllers, program)");
    }
    if (dropped.empty()) return;
    size_t total = 0;
    std::string kinds;
    for (const auto& [kind, count] : dropped) {
        total += count;
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    }
    warnings.Add(Counted(total, "system exclusive message was", "system exclusive messages were") +
                 " dropped: " + kinds);
}

std::vector<TrackInfo> ReadTrackInfo(const SmfData& file, SongWarnings& warnings) {
    std::vector<TrackInfo> infos(file.tracks.size());
    std::map<std::string, size_t> droppedSysex;
    size_t masterVolumes = 0;
    size_t resets = 0;
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        TrackInfo& info = infos[t];
        bool named = false;
        std::vector<std::string> secondNames;
        std::map<uint8_t, size_t> unknown;
        for (const SmfEvent& event : file.tracks[t].events) {
            if (event.IsSysex()) {
                const SysexMeaning meaning = ReadSystemExclusive(event);
                if (meaning.effect == SysexEffect::MasterVolume) ++masterVolumes;
                if (meaning.effect == SysexEffect::Reset) ++resets;
                if (meaning.effect == SysexEffect::None) ++droppedSysex[meaning.kind];
            }
            if (!event.IsMeta()) continue;
            if (event.data1 == kTrackName) {
                if (!named) info.name = event.text;
                else secondNames.push_back(event.text);
                named = true;
            } else if (event.data1 == kInstrumentName && info.instrument.empty()) {
                info.instrument = event.text;
            } else if (!ImportKnowsMeta(event.data1) && event.data1 != kMidiPortMeta) {
                ++unknown[event.data1];
            }
        }
        // A voice track is named without its directives; the first track's
        // name is the song's title.
        const std::string shown = CleanName(t == 0 ? info.name : ReadDirectorTrackName(info.name).name, kMaxTitleBytes);
        info.label = "Track " + std::to_string(t + 1) + (shown.empty() ? "" : " \"" + shown + "\"");
        for (const std::string& second : secondNames) {
            warnings.Add(info.label + ": a second track name \"" + CleanName(second, kMaxTitleBytes) +
                         "\" was dropped");
        }
        for (const auto& [type, count] : unknown) {
            warnings.Add(info.label + ": " + (count == 1 ? std::string("a meta event") : std::to_string(count) + " meta events") +
                         " of type " + HexByte(type) + (count == 1 ? " was" : " were") + " dropped");
        }
    }
    TellSystemExclusive(masterVolumes, resets, droppedSysex, warnings);
    return infos;
}

bool IsPageTrackName(const std::string& name) { return name == "PDF" || name == "pdf"; }

uint32_t Shifted(uint64_t fileTick, uint32_t leadIn) { return static_cast<uint32_t>(fileTick + leadIn); }

// What FluidSynth's system reset does to a channel, as its messages: sound
// off, controllers, volume, pan, balance, effect sends, pitch-bend range
// (RPN 0, then no RPN), then (written after these) the first program of the
// bank, which on the drum channel is the standard kit, no channel pressure
// and the pitch wheel centred.
constexpr std::array<std::pair<uint8_t, uint8_t>, 22> kResetControllers{{
    {120, 0}, {1, 0},   {2, 0},   {4, 0},  {5, 0},  {11, 127}, {64, 0},  {65, 0},  {66, 0},   {67, 0},   {68, 0},
    {7, 100}, {10, 64}, {8, 64},  {91, 0}, {93, 0}, {0, 0},    {32, 0},  {101, 0}, {100, 0},  {6, 2},    {38, 0},
}};

// A voice track's messages as the file gives them: the import takes one
// tick's messages in that order (ImportPropertiesForNormalisedFiles). A
// master volume plays as the channel's volume scaled by it, a reset as the
// channel's own reset; the file's later volumes are scaled alike.
uint32_t WriteVoiceEvents(SmfTrack& track, uint8_t channel, const std::vector<const SmfEvent*>& events,
                          uint32_t leadIn) {
    const auto control = static_cast<uint8_t>(0xB0 | channel);
    uint8_t ownVolume = kDefaultChannelVolume;
    uint16_t masterVolume = kFullMasterVolume;
    std::set<uint8_t> sounding;
    uint32_t last = 0;
    for (const SmfEvent* event : events) {
        last = Shifted(event->tick, leadIn);
        if (event->IsSysex()) {
            const SysexMeaning meaning = ReadSystemExclusive(*event);
            if (meaning.effect == SysexEffect::MasterVolume) {
                masterVolume = meaning.masterVolume;
                track.Channel(last, control, kVolume, ScaledVolume(ownVolume, masterVolume));
            } else if (meaning.effect == SysexEffect::Reset) {
                for (uint8_t key : sounding) track.Channel(last, static_cast<uint8_t>(0x80 | channel), key, 0);
                sounding.clear();
                for (const auto& [controller, value] : kResetControllers) track.Channel(last, control, controller, value);
                track.Channel(last, control, 101, 127).Channel(last, control, 100, 127);
                track.Channel(last, static_cast<uint8_t>(0xC0 | channel), 0, 0);
                track.Channel(last, static_cast<uint8_t>(0xD0 | channel), 0, 0);
                track.Channel(last, static_cast<uint8_t>(0xE0 | channel), 0, 64);
                ownVolume = kDefaultChannelVolume;
                masterVolume = kFullMasterVolume;
            }
            continue;
        }
        uint8_t data2 = event->data2;
        if (event->IsNoteOn()) sounding.insert(event->data1);
        if (event->Kind() == 0x80 || (event->Kind() == 0x90 && event->data2 == 0)) sounding.erase(event->data1);
        if (event->Kind() == 0xB0 && event->data1 == kVolume) {
            ownVolume = event->data2;
            data2 = ScaledVolume(ownVolume, masterVolume);
        }
        track.Channel(last, event->status, event->data1, data2);
    }
    return last;
}

// The page track is read in the import's packet order, which puts one
// tick's control and program changes in front of the ones before: they are
// written in reverse so that it reads them in the file's order again. The
// tick's other messages follow in file order.
uint32_t WritePageEvents(SmfTrack& track, const std::vector<const SmfEvent*>& events, uint32_t leadIn) {
    uint32_t last = 0;
    for (size_t i = 0; i < events.size();) {
        size_t end = i;
        while (end < events.size() && events[end]->tick == events[i]->tick) ++end;
        const uint32_t tick = Shifted(events[i]->tick, leadIn);
        const auto putsFront = [](const SmfEvent* e) { return e->Kind() == 0xB0 || e->Kind() == 0xC0; };
        for (size_t k = end; k-- > i;) {
            if (putsFront(events[k])) track.Channel(tick, events[k]->status, events[k]->data1, events[k]->data2);
        }
        for (size_t k = i; k < end; ++k) {
            if (!putsFront(events[k])) track.Channel(tick, events[k]->status, events[k]->data1, events[k]->data2);
        }
        last = tick;
        i = end;
    }
    return last;
}

// A pitched voice follows the show's transposition over the whole keyboard
// (a note pushed past it folds back an octave); percussion keeps its keys,
// which name drums, not pitches. Written at tick 0, where the import takes
// the range from; the file's own music starts after the lead-in.
void WriteTranspositionRange(SmfTrack& track, uint8_t channel) {
    constexpr uint8_t kRangeLow = 28;
    constexpr uint8_t kRangeHigh = 29;
    if (channel == kPercussionChannel) return;
    const auto status = static_cast<uint8_t>(0xB0 | channel);
    track.Channel(0, status, kRangeLow, 0).Channel(0, status, kRangeHigh, 127);
}

std::string TrackList(const std::vector<TrackInfo>& infos, const std::vector<size_t>& tracks) {
    std::string list;
    for (size_t k = 0; k < tracks.size(); ++k) {
        list += (k == 0 ? "" : k + 1 == tracks.size() ? " and " : ", ") + infos[tracks[k]].label;
    }
    return list;
}

// The groups a song holds: the show file counts them in one byte.
constexpr size_t kMaxGroups = 255;

// A directive of a track name that the show does not take from the file.
void TellDroppedDirectives(const std::string& label, const DirectorTrackName& written, SongWarnings& warnings) {
    for (const std::string& directive : written.dropped) {
        const std::string kind = directive.substr(0, directive.find(' '));
        const std::string why = directive == "@g"                ? "a group needs a name"
                                : kind == "@g"                   ? "a track is in one group, its first"
                                : kind == "@p" || kind == "@ch" ? "the show plays the track on the port and channel the file gives it"
                                                                 : "the show takes only a group from a track's name";
        warnings.Add(label + ": \"" + CutUtf8(directive, kMaxTitleBytes) + "\" in its name is not taken: " + why);
    }
}

// Tracks merged into one voice that name different groups: the first group holds it.
void TellGroupConflict(const std::vector<TrackInfo>& infos, const std::vector<VoiceSource>& sources,
                       const VoiceChannel& voice, SongWarnings& warnings) {
    for (size_t t : voice.sources) {
        if (sources[t].group.empty() || sources[t].group == voice.group) continue;
        warnings.Add(infos[t].label + " names the group \"" + sources[t].group + "\": the merged track is in \"" +
                     voice.group + "\"");
    }
}

// Says how the file's tracks became voice tracks, where that is not one to one.
void TellVoiceChanges(const SmfData& file, const std::vector<TrackInfo>& infos, const std::vector<VoiceSource>& sources,
                      const std::vector<VoiceChannel>& voices, bool namePorts, SongWarnings& warnings) {
    if (file.format == 0) {
        warnings.Add("The file keeps all its music in one track (format 0): it was split into " +
                     std::to_string(voices.size()) + (voices.size() == 1 ? " track" : " tracks") + " by channel");
    }
    // A track plays on one port: its channels are listed by number.
    std::map<size_t, std::pair<uint8_t, std::vector<std::string>>> channelsOfTrack;
    for (const VoiceChannel& voice : voices) {
        const std::string channel = ChannelWords(voice.port, voice.channel, namePorts);
        if (voice.sources.size() > 1) {
            warnings.Add(TrackList(infos, voice.sources) + " play on " + channel + ": they were merged into one track");
            TellGroupConflict(infos, sources, voice, warnings);
        }
        if (!voice.named) warnings.Add("The notes on " + channel + " come from a track without a name: it is called \"" + voice.name + "\"");
        for (size_t track : voice.sources) {
            channelsOfTrack[track].first = voice.port;
            channelsOfTrack[track].second.push_back(std::to_string(voice.channel + 1));
        }
    }
    if (file.format == 0) return;
    for (const auto& [track, played] : channelsOfTrack) {
        const auto& [port, channels] = played;
        if (channels.size() < 2) continue;
        std::string list;
        for (size_t k = 0; k < channels.size(); ++k) {
            list += (k == 0 ? "" : k + 1 == channels.size() ? " and " : ", ") + channels[k];
        }
        const std::string onPort = namePorts ? "port " + std::to_string(port + 1) + ", " : "";
        warnings.Add(infos[track].label + " plays on " + onPort + "channels " + list +
                     ": it was split into one track per channel");
    }
}

std::string MeterName(const std::string& data) {
    return std::to_string(static_cast<uint8_t>(data[0])) + "/" + std::to_string(1u << static_cast<uint8_t>(data[1]));
}

}  // namespace

NormalisedSong NormaliseMidiFile(const std::vector<uint8_t>& bytes, const NormaliseOptions& options) {
    SmfData file = ReadSmfLeniently(bytes);
    SongWarnings warnings;
    CountInClockDivision(file, warnings);
    const std::vector<TrackInfo> infos = ReadTrackInfo(file, warnings);

    NormalisedSong song;
    song.ppqn = file.division;
    song.title = SongTitleOf(infos[0].name, kMaxTitleBytes);
    if (song.title.empty() && !TrimBlanks(infos[0].name).empty()) {
        warnings.Add("The sequence name \"" + CleanName(infos[0].name, kMaxTitleBytes) +
                     "\" names no song: it is not taken as the title");
    }

    int pageTrack = -1;
    for (size_t t = 0; t < infos.size() && pageTrack < 0; ++t) {
        if (IsPageTrackName(infos[t].name)) pageTrack = static_cast<int>(t);
    }
    std::vector<std::string> labels;
    for (const TrackInfo& info : infos) labels.push_back(info.label);
    const std::vector<uint8_t> ports = ReadTrackPorts(file, labels, warnings);
    std::vector<VoiceSource> sources(infos.size());
    for (size_t t = 0; t < infos.size(); ++t) {
        // The first track's name is the song's title, not an instrument's.
        if (t > 0) {
            const DirectorTrackName written = ReadDirectorTrackName(infos[t].name);
            sources[t].name = TrimBlanks(written.name).empty() ? infos[t].instrument : written.name;
            sources[t].group = written.group;
            TellDroppedDirectives(infos[t].label, written, warnings);
        }
        sources[t].skip = static_cast<int>(t) == pageTrack;
        sources[t].port = ports[t];
    }
    const std::vector<VoiceChannel> voices = CollectVoices(file, sources);
    if (voices.empty()) throw SongRefused("it holds no notes");
    const bool namePorts = std::any_of(voices.begin(), voices.end(), [](const VoiceChannel& v) { return v.port != 0; });

    TellVoiceChanges(file, infos, sources, voices, namePorts, warnings);
    const ConductorMap conductor = CollectConductor(file, warnings);
    const TL::Meter firstMeter(0, reinterpret_cast<const uint8_t*>(conductor.firstMeter.data()));
    const uint32_t leadIn = BarTicks(firstMeter, file.division);
    uint64_t fileLength = 0;
    for (const SmfTrackData& track : file.tracks) fileLength = std::max(fileLength, track.length);
    const uint64_t songEnd = fileLength + leadIn;
    if (songEnd > kMaxTicks) throw SongRefused("it is too long: " + std::to_string(fileLength) + " ticks");
    const std::vector<MarkerAt> markers = CollectMarkers(file, options.keepDirectiveMarkers, warnings);

    SmfWriter writer(file.division, 1);
    SmfTrack& conductorTrack = writer.AddTrack();
    conductorTrack.TrackName(song.title.empty() ? "Conductor" : song.title);
    std::vector<TL::Meter> meters;
    for (const ConductorChange& change : conductor.changes) {
        const uint32_t tick = change.tick == 0 ? 0 : Shifted(change.tick, leadIn);
        conductorTrack.Meta(tick, change.type, change.data);
        if (change.type == 0x58) meters.emplace_back(tick, reinterpret_cast<const uint8_t*>(change.data.data()));
    }
    for (const MarkerAt& marker : markers) conductorTrack.Marker(Shifted(marker.tick, leadIn), marker.text);
    conductorTrack.EndOfTrack(static_cast<uint32_t>(songEnd));

    std::set<std::string> groups;
    for (const VoiceChannel& voice : voices) {
        SmfTrack& track = writer.AddTrack();
        // The import takes the track id from these tokens: port << 4 | channel.
        // The director's group goes on as the import reads it, with the
        // track; the name and group hold no "@", so no other token appears.
        // A song holds at most 255 groups.
        std::string group;
        if (!voice.group.empty() && (groups.count(voice.group) || groups.size() < kMaxGroups)) {
            groups.insert(voice.group);
            group = " @g " + voice.group;
        } else if (!voice.group.empty()) {
            warnings.Add("The group \"" + voice.group + "\" of the track \"" + voice.name + "\" is not taken: a song holds at most " +
                         std::to_string(kMaxGroups) + " groups");
        }
        track.TrackName(voice.name + group + " @p " + std::to_string(voice.port + 1) + " @ch " +
                        std::to_string(voice.channel + 1));
        WriteTranspositionRange(track, voice.channel);
        track.EndOfTrack(WriteVoiceEvents(track, voice.channel, voice.events, leadIn));
        song.tracks.push_back({voice.name, voice.port, voice.channel, voice.program, voice.noteCount});
        song.noteCount += voice.noteCount;
    }

    const BarLayout music(meters, file.division, songEnd);
    SmfTrack& pages = writer.AddTrack();
    pages.TrackName(pageTrack >= 0 ? infos[static_cast<size_t>(pageTrack)].name : "PDF");
    uint32_t pagesEnd = 0;
    std::vector<const SmfEvent*> ownPageEvents;
    if (options.pageTurns) {
        pagesEnd = WritePageTurns(pages, *options.pageTurns, music);
        if (pageTrack >= 0 && HoldsPageEvents(file.tracks[static_cast<size_t>(pageTrack)])) {
            warnings.Add("The file's own score page track was replaced by the page turns given for the show");
        }
    } else if (pageTrack >= 0 && options.keepPageTrack) {
        const auto& info = infos[static_cast<size_t>(pageTrack)];
        ownPageEvents = PageTurns(file.tracks[static_cast<size_t>(pageTrack)], info.label, warnings);
        if (!ownPageEvents.empty()) pagesEnd = WritePageEvents(pages, ownPageEvents, leadIn);
    }
    pagesEnd = std::max(pagesEnd,
                        WriteMissingAudioMarks(pages, ownPageEvents, leadIn, static_cast<uint32_t>(songEnd), warnings));
    pages.EndOfTrack(pagesEnd);
    // Page turns given for the show are the song's pages, whatever the file had.
    const bool filesOwnPages = !options.pageTurns;
    if (filesOwnPages && pageTrack < 0) {
        warnings.Add("The file has no score page track: an empty one was made, so no score page turns with this "
                     "song unless page turns are given");
    } else if (filesOwnPages && !options.keepPageTrack) {
        warnings.Add("The file's score page track was left out: no score page turns with this song");
    }
    song.smf = writer.GetBytes();

    const BarLayout grid(meters, file.division, songEnd + 1);
    const uint64_t budget = std::min(kMaxBeats, std::max(kBeatsWithoutBytes, song.smf.size() * kBeatsPerByte));
    if (grid.BeatCount() > budget) {
        throw SongRefused("it is too long for its notes: " + std::to_string(grid.BeatCount()) + " beats");
    }
    if (options.keepDirectiveMarkers) CheckCustomBars(markers, grid, leadIn);
    song.leadInTicks = leadIn;
    song.barCount = static_cast<uint32_t>(std::max<uint64_t>(1, music.BarCount() - 1));
    song.tempoBpm = 60000000.0 / conductor.firstTempo;
    song.meter = MeterName(conductor.firstMeter);
    song.warnings = warnings.Lines(grid, leadIn);
    return song;
}

}  // namespace zarn::packaging
