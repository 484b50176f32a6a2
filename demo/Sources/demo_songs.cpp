/*
 * Turns a fixed table of songs into MIDI files held in memory. Each table entry gives one file: a
 * conductor track, a page track, then one track for each voice. Ticks in the table are absolute,
 * and every track of a song ends at the song's length. The result depends on nothing but the
 * table, so each call gives the same songs.
 */
#include "demo/Sources/demo_songs.h"

#include <cstdint>
#include <utility>

namespace zarn::demo {
namespace {

// Ticks in a quarter note. The ticks in the table are worked out for this value: a bar of 4/4 is
// 1920, one of 3/4 or 6/8 is 1440. Changing it alone would move the markers off their bars.
constexpr uint16_t kPpqn = 480;

struct MeterDef {
    uint32_t tick;
    uint8_t numerator;
    // The beat unit as a power of two, as MIDI stores it: 2 is a quarter, 3 an eighth.
    uint8_t power;
    // In MIDI clocks, 24 to a quarter; 36 makes the click a dotted quarter, the beat of 6/8.
    uint8_t clocksPerClick;
};

struct VoiceDef {
    const char* trackName;
    uint8_t program;
    uint8_t rangeLow;
    uint8_t rangeHigh;
    std::vector<uint8_t> notes;  // one a quarter note, cycled
};

struct SongDef {
    const char* fileName;
    uint32_t length;
    // 500000 is 120 quarters a minute, 750000 is 80 and 600000 is 100.
    uint32_t microsecondsPerQuarter;
    // Negative for flats. With mode 0 for major and 1 for minor, 2 and 0 give D major, -2 and 0 B
    // flat major, 0 and 1 A minor.
    int8_t sharps;
    uint8_t mode;
    std::vector<MeterDef> meters;
    // At most one marker a tick: the directives of one tick share it.
    std::vector<std::pair<uint32_t, const char*>> markers;
    // The tick from which a page shows, and its page number.
    std::vector<std::pair<uint32_t, uint8_t>> pages;
    std::vector<VoiceDef> voices;
};

const std::vector<SongDef>& Songs() {
    static const std::vector<SongDef> songs{
        {"@s 1 @n Overture.mid",
         19200,  // ten bars of 4/4
         500000,
         2,
         0,
         {{0, 4, 2, 24}},
         {{1920, "@m Intro @b 1"},
          {5760, "@vs 2"},
          {9600, "@ve @m Theme @b 5A"},
          {11520, "@b 6 @rs 3"},
          {15360, "@re"},
          {17280, "@c"}},
         {{0, 1}, {9600, 2}},
         {{"Piano @g Keys @p 1 @ch 1", 0, 36, 96, {62, 66, 69, 74}},
          {"Strings @g Orchestra @p 1 @ch 2", 48, 40, 88, {74, 73, 71, 69}},
          {"Bass @g Rhythm @p 1 @ch 3", 32, 28, 60, {38, 45, 38, 45}}}},
        {"@s 2 @n Ballad @a.mid",
         17280,  // twelve bars of 3/4
         750000,
         -2,
         0,
         {{0, 3, 2, 24}},
         {{1440, "@m Verse @b 1"},
          {4320, "@vs 4"},
          {7200, "@ve @b 4A"},
          {8640, "@b 5 @m Chorus"},
          {10080, "@f"},
          {10560, "@j"}},
         {{0, 3}, {8640, 4}},
         {{"Guitar @g Rhythm @p 1 @ch 1", 24, 40, 84, {46, 53, 58}},
          {"Flute @g Winds @p 1 @ch 2", 73, 60, 96, {70, 74, 77}}}},
        {"@s 3 @n Finale.mid",
         16320,  // six bars of 6/8, then four of 4/4
         600000,
         0,
         1,
         {{0, 6, 3, 36}, {8640, 4, 2, 24}},
         {{1440, "@m Allegro @b 1"},
          {2880, "@rs 2"},
          {5760, "@re"},
          {7200, "@c"},
          {8640, "@m Coda @b 6A"},
          {10560, "@b 7"},
          {12480, "@f"},
          {12960, "@j"}},
         {{0, 5}, {8640, 6}},
         {{"Brass @g Brass @p 1 @ch 1", 61, 40, 80, {57, 60, 64, 69}},
          {"Violins @g Strings @p 1 @ch 2 @tn Violin:hifi", 40, 55, 100, {76, 72, 69, 72}},
          {"Timpani @g Percussion @p 1 @ch 3", 47, 36, 60, {45, 40}}}},
    };
    return songs;
}

void AddConductor(packaging::SmfWriter& midi, const SongDef& song) {
    packaging::SmfTrack& track = midi.AddTrack();
    track.TrackName("Conductor");
    track.Tempo(0, song.microsecondsPerQuarter);
    track.KeySignature(0, song.sharps, song.mode);
    for (const MeterDef& meter : song.meters)
        track.TimeSignature(meter.tick, meter.numerator, meter.power, meter.clocksPerClick, 8);
    for (const auto& [tick, text] : song.markers) track.Marker(tick, text);
    track.EndOfTrack(song.length);
}

// The song proper starts one bar of its first meter in, after the lead-in bar.
uint32_t SongStart(const SongDef& song) {
    const MeterDef& first = song.meters.front();
    // The shift applies to the whole note of 4 * 480 = 1920 ticks and gives the beat unit. For 6/8
    // that is 1920 >> 3 = 240, times 6 is 1440; for 4/4 it is 480 times 4, 1920.
    return first.numerator * (4u * kPpqn >> first.power);
}

// The score pages, and the marks of where the song's audio starts and ends:
// Select All and the OSC continue take the song from those two ticks.
void AddPages(packaging::SmfWriter& midi, const SongDef& song) {
    constexpr uint8_t kAudioMark = 25;
    packaging::SmfTrack& track = midi.AddTrack();
    track.TrackName("PDF");
    for (const auto& [tick, page] : song.pages) track.ControlChange(tick, 0, 20, page);
    // The same controller and value mark both the start and the end, so only their order in time
    // tells them apart.
    track.ControlChange(SongStart(song), 0, kAudioMark, 127);
    track.ControlChange(song.length, 0, kAudioMark, 127);
    track.EndOfTrack(song.length);
}

void AddVoice(packaging::SmfWriter& midi, const SongDef& song, const VoiceDef& voice, uint8_t channel) {
    packaging::SmfTrack& track = midi.AddTrack();
    track.TrackName(voice.trackName);
    track.ControlChange(0, channel, 28, voice.rangeLow);
    track.ControlChange(0, channel, 29, voice.rangeHigh);
    track.ProgramChange(0, channel, voice.program);
    track.ControlChange(0, channel, 7, 100);
    size_t n = 0;
    // Plays a note only if its whole quarter fits in the song: 19200 ticks take 40 notes, the last
    // at 18720.
    for (uint32_t tick = 0; tick + kPpqn <= song.length; tick += kPpqn, ++n) {
        const uint8_t note = voice.notes[n % voice.notes.size()];
        // The accent falls on every fourth note counted from tick 0, whatever the meter, so in 3/4
        // it wanders through the bar.
        track.NoteOn(tick, channel, note, n % 4 == 0 ? 96 : 80);
        // Ends 40 ticks before the next note starts, so that a pitch played twice in a row is
        // released before it sounds again.
        track.NoteOff(tick + kPpqn - 40, channel, note);
    }
    track.EndOfTrack(song.length);
}

}  // namespace

std::vector<DemoSongFile> MakeDemoSongs() {
    std::vector<DemoSongFile> files;
    for (const SongDef& song : Songs()) {
        DemoSongFile file{song.fileName, packaging::SmfWriter(kPpqn)};
        AddConductor(file.midi, song);
        AddPages(file.midi, song);
        for (size_t i = 0; i < song.voices.size(); ++i) {
            // Channels count from 0 here and from 1 in the track names: the first voice, on
            // channel 0, is named "@ch 1". The order of voices in the table therefore has to
            // follow their "@ch" numbers.
            AddVoice(file.midi, song, song.voices[i], static_cast<uint8_t>(i));
        }
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace zarn::demo
