// Each normalisation on a small file built in code, checked on what the
// strict import reads of the result; every result must import.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "packaging/Sources/normalise/clock_division.h"
#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "packaging/tests/strict_import.h"

namespace {

using packaging_test::StrictEvent;
using packaging_test::StrictMarkers;
using packaging_test::StrictTracks;
using testing::ElementsAre;
using testing::HasSubstr;
using zarn::packaging::NormalisedSong;
using zarn::packaging::NormaliseMidiFile;
using zarn::packaging::SmfTrack;
using zarn::packaging::SmfWriter;

constexpr uint16_t kPpqn = 480;
constexpr uint32_t kBar = 4 * kPpqn;  // one bar of 4/4: the lead-in

// Sets every start value at tick 0, so a file built with it gets no warnings about missing ones:
// 500000 microseconds a quarter note is 120 BPM, the meter's 2 is a power of two (2^2 = 4, so
// 4/4), and the key has no sharps or flats. The track is returned so that a case can add to it.
SmfTrack& Conductor(SmfWriter& midi, const std::string& title = "Song") {
    SmfTrack& track = midi.AddTrack();
    track.TrackName(title).Tempo(0, 500000).TimeSignature(0, 4, 2, 24, 8).KeySignature(0, 0, 0);
    return track;
}

// A track with a single note of 240 ticks on key 60. Channels count from 0, so 9 is MIDI's channel
// 10. An empty name writes no name event at all, which is how the cases get an unnamed track.
SmfTrack& Voice(SmfWriter& midi, const std::string& name, uint8_t channel, uint32_t tick = 0) {
    SmfTrack& track = midi.AddTrack();
    if (!name.empty()) track.TrackName(name);
    // No End of Track: real files end without one, and events added later stay before the end.
    track.NoteOn(tick, channel, 60, 100).NoteOff(tick + 240, channel, 60);
    return track;
}

// Gives the names as they stand in the normalised file, with their port and channel directives.
// Track 0 is the conductor and is left out; the page track is not, which is why the expected lists
// end in "PDF".
std::vector<std::string> VoiceNames(const NormalisedSong& song) {
    std::vector<std::string> names;
    const auto tracks = StrictTracks(packaging_test::ReadStrictly(song.smf));
    for (size_t i = 1; i < tracks.size(); ++i) names.push_back(tracks[i].name);
    return names;
}

// Looks for a part of a warning's text in any of the warnings, so cases do not depend on their
// number, order or full wording.
bool Warned(const NormalisedSong& song, const std::string& text) {
    return std::any_of(song.warnings.begin(), song.warnings.end(),
                       [&](const std::string& w) { return w.find(text) != std::string::npos; });
}

// A file to build and what must hold of its normalised form. The file is a function, so it is
// built only when its case runs.
struct Case {
    const char* name;
    std::function<SmfWriter()> file;
    std::function<void(const NormalisedSong&)> check;
};

const std::vector<Case> kCases = {
    {"format 0 is split per channel, tracks named after their instrument",
     [] {
         // The second argument is the format: 0 puts all channels into one track.
         SmfWriter midi(kPpqn, 0);
         SmfTrack& all = midi.AddTrack();
         // 600000 microseconds a quarter note is 60000000 / 600000 = 100 BPM. The meter is 3/4, so
         // that the lead-in's length differs from the usual kBar.
         all.TrackName("Whole Song").Tempo(0, 600000).TimeSignature(0, 3, 2, 24, 8).KeySignature(0, -2, 1);
         // Only the second channel gets a program, 40, General MIDI's violin counted from 0. The
         // first has none and must be named after its channel.
         all.ProgramChange(0, 1, 40).NoteOn(0, 0, 60, 90).NoteOn(0, 1, 67, 90).NoteOff(480, 0, 60);
         all.NoteOff(480, 1, 67).EndOfTrack(1440);
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_EQ(song.title, "Whole Song");
         EXPECT_THAT(VoiceNames(song), ElementsAre("Channel 1 @p 1 @ch 1", "Violin @p 1 @ch 2", "PDF"));
         EXPECT_EQ(song.meter, "3/4");
         EXPECT_DOUBLE_EQ(song.tempoBpm, 100.0);
         // The lead-in is one bar of the file's own meter: three quarters, 1440 ticks.
         EXPECT_EQ(song.leadInTicks, 3 * kPpqn);
         ASSERT_EQ(song.tracks.size(), 2u);
         EXPECT_EQ(song.tracks[1].program, 40);
         EXPECT_TRUE(Warned(song, "format 0"));
     }},
    {"a division the player cannot count in MIDI clocks is counted anew, every note at its time",
     [] {
         SmfWriter midi(256);
         // A bar of 5/4 is 5 * 256 = 1280 ticks, so the second tempo falls on the start of bar 2.
         midi.AddTrack().TrackName("Song").Tempo(0, 500000).TimeSignature(0, 5, 2, 24, 8).Tempo(1280, 400000);
         midi.AddTrack().TrackName("Piano").NoteOn(256, 0, 60, 90).NoteOff(341, 0, 60);
         return midi;
     },
     [](const NormalisedSong& song) {
         // 768 is the least multiple of both 256 and 24: ticks scale by 3 exactly.
         EXPECT_EQ(song.ppqn, 768);
         // The lead-in is counted in the new division, five quarters of 768.
         EXPECT_EQ(song.leadInTicks, 5u * 768);
         const auto file = packaging_test::ReadStrictly(song.smf);
         EXPECT_EQ(file.GetDivision(), 768);
         const auto tracks = StrictTracks(file);
         ASSERT_EQ(tracks.size(), 3u);
         ASSERT_EQ(tracks[1].events.size(), 2u);
         // The note's tick 256 becomes 768, and the lead-in is added to it.
         EXPECT_EQ(tracks[1].events[0].tick, 5u * 768 + 768);
         // 341 * 3 = 1023. The odd value shows that the scaling is exact and does not round to a
         // grid.
         EXPECT_EQ(tracks[1].events[1].tick, 5u * 768 + 1023);
         EXPECT_TRUE(Warned(song, "256 ticks a quarter note"));
     }},
    {"names in Latin-1, as many Windows programs write them, are read as such",
     [] {
         SmfWriter midi(kPpqn);
         // The byte E9 is "é" in Latin-1. The last letter "e" is written as \x65 because a plain
         // "e" is a hex digit and would be read as part of the escape before it.
         Conductor(midi, "Caf\xe9 Song").Marker(0, "Entr\xe9\x65");
         Voice(midi, "Sp\xe5r 3", 0);
         Voice(midi, "Fl\xc3\xb6te", 1);  // already UTF-8: kept
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_EQ(song.title, "Caf\xc3\xa9 Song");
         // E5 has become C3 A5, the UTF-8 of "å", while the name that was UTF-8 already keeps its
         // bytes and is not converted twice.
         EXPECT_THAT(VoiceNames(song), ElementsAre("Sp\xc3\xa5r 3 @p 1 @ch 1", "Fl\xc3\xb6te @p 1 @ch 2", "PDF"));
         const auto markers = StrictMarkers(packaging_test::ReadStrictly(song.smf));
         ASSERT_EQ(markers.size(), 1u);
         EXPECT_EQ(markers[0].second, "@m Entr\xc3\xa9\x65");
     }},
    {"channel 10 stays channel 10, named or not",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Drums", 9);
         Voice(midi, "", 3);
         return midi;
     },
     [](const NormalisedSong& song) {
         // The tracks come out in channel order, not in the file's: the drums are written first
         // but follow channel 4. The unnamed track is named by its channel counted from 1.
         EXPECT_THAT(VoiceNames(song), ElementsAre("Channel 4 @p 1 @ch 4", "Drums @p 1 @ch 10", "PDF"));
     }},
    {"unnamed percussion is called Percussion",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         // The program is there to tempt the naming: on the percussion channel it must not become
         // the track's name, as a program does on other channels.
         Voice(midi, "", 9).ProgramChange(0, 9, 25);
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_THAT(VoiceNames(song), ElementsAre("Percussion @p 1 @ch 10", "PDF"));
         EXPECT_TRUE(Warned(song, "without a name"));
     }},
    {"tracks sharing a channel are merged, a track on two channels is split",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Violin I", 0);
         // "@" starts a directive in a track name, so the sign must not reach the result from
         // here: the merged name reads "Violin II".
         Voice(midi, "Violin @II", 0, 960);
         // The added note is on the next channel up, so this one track plays on channels 2 and 3.
         Voice(midi, "Piano", 1).NoteOn(0, 2, 48, 80).NoteOff(480, 2, 48);
         return midi;
     },
     [](const NormalisedSong& song) {
         // Tracks merged onto one channel join their names with " / "; a track that is split gives
         // each piece its name and its channel.
         EXPECT_THAT(VoiceNames(song), ElementsAre("Violin I / Violin II @p 1 @ch 1", "Piano (ch 2) @p 1 @ch 2",
                                                   "Piano (ch 3) @p 1 @ch 3", "PDF"));
         EXPECT_EQ(song.tracks[0].noteCount, 2u);
         EXPECT_TRUE(Warned(song, "merged"));
         // Warnings number the tracks as the file has them, from 1 and with the conductor as the
         // first, so the third voice is track 4.
         EXPECT_TRUE(Warned(song, "Track 4 \"Piano\" plays on channels 2 and 3"));
     }},
    {"a split track's long name keeps its channel",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, std::string(70, 'b'), 0).NoteOn(0, 1, 48, 80).NoteOff(480, 1, 48);
         return midi;
     },
     [](const NormalisedSong& song) {
         ASSERT_EQ(song.tracks.size(), 2u);
         // A name holds at most 60 bytes. The suffix " (ch 1)" takes 7, so 53 of the 70 letters
         // stay. If the whole name were cut after adding the suffix, both tracks would end up with
         // the same name.
         EXPECT_EQ(song.tracks[0].name, std::string(53, 'b') + " (ch 1)");
         EXPECT_EQ(song.tracks[1].name, std::string(53, 'b') + " (ch 2)");
     }},
    {"tracks on a second port keep their channels: nothing is merged across ports",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         // Meta event 0x21 names a track's MIDI port in one byte, from 0. The violin below has no
         // such event and must land on the first port as well.
         Voice(midi, "Piano", 0).Meta(0, 0x21, zarn::packaging::Bytes{0});
         Voice(midi, "Violin", 1);
         Voice(midi, "Flute", 0).Meta(0, 0x21, zarn::packaging::Bytes{1});
         Voice(midi, "Oboe", 1).Meta(0, 0x21, zarn::packaging::Bytes{1});
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_THAT(VoiceNames(song), ElementsAre("Piano @p 1 @ch 1", "Violin @p 1 @ch 2", "Flute @p 2 @ch 1",
                                                   "Oboe @p 2 @ch 2", "PDF"));
         std::vector<uint16_t> ids;
         const auto imported = packaging_test::ImportSongOnItsChannels(song.smf);
         for (const auto& [id, track] : imported.GetVoiceData().GetTracks()) ids.push_back(id);
         // A track's id holds the port in its upper four bits and the channel in its lower four:
         // 0x11 is the second port's second channel. So the same channel on two ports stays two
         // tracks.
         EXPECT_THAT(ids, ElementsAre(0x00, 0x01, 0x10, 0x11));
         ASSERT_EQ(song.tracks.size(), 4u);
         EXPECT_EQ(song.tracks[2].port, 1);
         EXPECT_EQ(song.tracks[2].channel, 0);
         EXPECT_FALSE(Warned(song, "merged"));
         EXPECT_FALSE(Warned(song, "dropped"));
     }},
    {"on more than one port the warnings name the port, and percussion is channel 10 of each",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Piano", 0);
         // This track and the next share both port and channel, so they are merged; the ones after
         // them each have a channel of their own on port 2.
         Voice(midi, "Clarinet", 2).Meta(0, 0x21, zarn::packaging::Bytes{1});
         Voice(midi, "Bass Clarinet", 2, 960).Meta(0, 0x21, zarn::packaging::Bytes{1});
         Voice(midi, "", 4).Meta(0, 0x21, zarn::packaging::Bytes{1});
         Voice(midi, "", 9).Meta(0, 0x21, zarn::packaging::Bytes{1});
         Voice(midi, "Harp", 5).Meta(0, 0x21, zarn::packaging::Bytes{1}).NoteOn(0, 6, 48, 80).NoteOff(480, 6, 48);
         return midi;
     },
     [](const NormalisedSong& song) {
         // With more than one port in use a made-up name needs the port too: "Port 2 Channel 5",
         // where a file on a single port gets just "Channel 5".
         EXPECT_THAT(VoiceNames(song),
                     ElementsAre("Piano @p 1 @ch 1", "Clarinet / Bass Clarinet @p 2 @ch 3", "Port 2 Channel 5 @p 2 @ch 5",
                                 "Harp (ch 6) @p 2 @ch 6", "Harp (ch 7) @p 2 @ch 7", "Percussion @p 2 @ch 10", "PDF"));
         EXPECT_TRUE(Warned(song, "Track 3 \"Clarinet\" and Track 4 \"Bass Clarinet\" play on port 2, channel 3: "
                                  "they were merged into one track"));
         EXPECT_TRUE(Warned(song, "The notes on port 2, channel 5 come from a track without a name: it is called "
                                  "\"Port 2 Channel 5\""));
         EXPECT_TRUE(Warned(song, "Track 7 \"Harp\" plays on port 2, channels 6 and 7: it was split"));
         // 0x19 below is the second port's percussion channel, port 1 and channel 9 counted from
         // 0.
         const zarn_midi::SongData imported = packaging_test::ImportSongOnItsChannels(song.smf);
         // The drum kit of port 2 keeps its keys: no transposition range.
         EXPECT_EQ(imported.GetVoiceData().GetTracks().at(0x19)->GetRange(), (std::pair<uint8_t, uint8_t>{255, 255}));
     }},
    {"a port event without its one port byte is dropped",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         // One event has no data and the other has two bytes. Neither says a port, so the track
         // plays on the first one, and a single warning counts both.
         Voice(midi, "Cello", 3).Meta(0, 0x21, zarn::packaging::Bytes{}).Meta(0, 0x21, zarn::packaging::Bytes{1, 2});
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_THAT(VoiceNames(song), ElementsAre("Cello @p 1 @ch 4", "PDF"));
         EXPECT_TRUE(Warned(song, "Track 2 \"Cello\": 2 MIDI port events without a single port byte were dropped"));
     }},
    {"a long name is cut at a character boundary",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         // The 59 letters and the two bytes of "é" make 61. A cut after 60 bytes would leave half
         // a character, so the name must end before it.
         Voice(midi, std::string(59, 'a') + "\xC3\xA9" + "tail", 0);
         return midi;
     },
     [](const NormalisedSong& song) {
         ASSERT_FALSE(song.tracks.empty());
         EXPECT_EQ(song.tracks[0].name, std::string(59, 'a'));
     }},
    {"doubled identical conductor events become one; of different ones the last wins",
     [] {
         SmfWriter midi(kPpqn);
         // The first two events repeat what Conductor wrote at tick 0; the two tempos at 1920
         // contradict each other.
         Conductor(midi).Tempo(0, 500000).TimeSignature(0, 4, 2, 24, 8).Tempo(1920, 400000).Tempo(1920, 300000);
         // The same key signature again, this time in another track: doubles are looked for across
         // the whole file.
         Voice(midi, "Flute", 0).KeySignature(0, 0, 0);
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_TRUE(Warned(song, "written twice"));
         // The bar is counted as the file has it: tick 1920 starts bar 2 in 4/4, whatever the
         // lead-in adds later.
         EXPECT_TRUE(Warned(song, "Bar 2: the file sets different tempos"));
         const auto imported = packaging_test::ImportSong(song.smf);
         std::vector<std::pair<uint32_t, uint32_t>> tempos;
         for (const auto& tempo : imported.GetTimeline().GetTempos()) {
             tempos.emplace_back(tempo.abs_time(), tempo.microseconds());
         }
         // Of the two tempos at 1920 the later one in the file, 300000, is left, moved by the
         // lead-in to 3840. The tempo at 0 stays at 0, as the lead-in bar needs one too.
         EXPECT_THAT(tempos, ElementsAre(std::pair{0u, 500000u}, std::pair{1920u + kBar, 300000u}));
     }},
    {"a tempo map from any track is kept, the first tempo at tick 0",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi).Tempo(1920, 450000).Tempo(3840, 400000);
         // A tempo in a voice track, at a tick between two of the conductor's, so the map has to
         // be put together by time.
         Voice(midi, "Oboe", 0).Tempo(960, 420000);
         return midi;
     },
     [](const NormalisedSong& song) {
         const auto imported = packaging_test::ImportSong(song.smf);
         std::vector<uint32_t> ticks;
         for (const auto& tempo : imported.GetTimeline().GetTempos()) ticks.push_back(tempo.abs_time());
         // The first tempo is not moved with the rest and is not doubled at kBar; the others come
         // one bar later each.
         EXPECT_THAT(ticks, ElementsAre(0u, 960 + kBar, 1920 + kBar, 3840 + kBar));
     }},
    {"missing start values get defaults, an impossible meter is mended",
     [] {
         SmfWriter midi(kPpqn);
         // The meter's second number is a power of two, so 9 means 3/512. No tempo and no key
         // signature are set, which is why Conductor is not used here.
         midi.AddTrack().TrackName("Bare").TimeSignature(0, 3, 9, 0, 0);
         Voice(midi, "Horn", 0);
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_TRUE(Warned(song, "no tempo"));
         EXPECT_TRUE(Warned(song, "no key signature"));
         EXPECT_TRUE(Warned(song, "cannot be laid out"));
         // The count of 3 is kept and only the note value is replaced.
         EXPECT_EQ(song.meter, "3/4");
     }},
    {"unknown meta events, second names and system exclusive messages are dropped with warnings",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         SmfTrack& strings = Voice(midi, "Strings", 0);
         // The first port event holds for the whole track; the one at tick 100 names another port
         // and must not split or move it.
         strings.Meta(0, 0x21, zarn::packaging::Bytes{0}).Meta(100, 0x21, zarn::packaging::Bytes{1});
         // The 300 bytes of data need a length written in two bytes, since one byte of a
         // variable-length number reaches only 127.
         strings.Meta(200, 0x03, std::string("Violins")).Meta(300, 0x60, std::string(300, 'x'));
         // A system exclusive message in a file is F0, then the number of bytes that follow, here
         // 3, and these end in F7.
         strings.Raw(10, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).Meta(20, 0x05, std::string("la la"));
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_TRUE(Warned(song, "Track 2 \"Strings\": a later MIDI port event names port 2; the whole track "
                                  "plays on port 1"));
         EXPECT_TRUE(Warned(song, "Track 2 \"Strings\": a meta event of type 0x60 was dropped"));
         EXPECT_TRUE(Warned(song, "Track 2 \"Strings\": a second track name \"Violins\" was dropped"));
         EXPECT_TRUE(Warned(song, "1 system exclusive message was dropped"));
         EXPECT_THAT(VoiceNames(song), ElementsAre("Strings @p 1 @ch 1", "PDF"));
     }},
    {"plain markers become named markers, directives stay, markers of one tick are joined",
     [] {
         SmfWriter midi(kPpqn);
         // One marker of each sort: plain, a directive, plain text with an "@" inside it, and one
         // of blanks only.
         Conductor(midi).Marker(0, "Verse").Marker(1920, "@c").Marker(3840, "Chorus @b 2").Marker(4800, "   ");
         // A sequencer's empty marker, a NUL byte: no name at all.
         midi.AddTrack().Meta(5000, 0x06, zarn::packaging::Bytes{0});
         // This marker shares tick 1920 with the conductor's "@c" but is in another track.
         Voice(midi, "Bass", 0).Marker(1920, "Bridge").EndOfTrack(7680);
         return midi;
     },
     [](const NormalisedSong& song) {
         const auto markers = StrictMarkers(packaging_test::ReadStrictly(song.smf));
         // A plain marker gets "@m" before it. The "@" inside "Chorus @b 2" is taken out, so that
         // no directive is read from it. Two markers on one tick become one text, and the two
         // without a name are gone.
         EXPECT_THAT(markers, ElementsAre(std::pair{kBar, std::string("@m Verse")},
                                          std::pair{1920 + kBar, std::string("@c @m Bridge")},
                                          std::pair{3840 + kBar, std::string("@m Chorus b 2")}));
         EXPECT_TRUE(Warned(song, "joined"));
         EXPECT_TRUE(Warned(song, "3 markers without a directive became named markers: \"Verse\", \"Chorus b 2\", \"Bridge\""));
     }},
    {"the lead-in bar moves the file one bar later and keeps its bar numbers",
     [] {
         SmfWriter midi(kPpqn);
         // The 3/4 comes after Conductor's 4/4 on the same tick and so wins. The track ends after
         // three such bars of 1440 ticks.
         Conductor(midi).TimeSignature(0, 3, 2, 24, 8).EndOfTrack(3 * 1440);
         Voice(midi, "Cello", 0, 1440);
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_EQ(song.leadInTicks, 1440u);
         // The lead-in is not counted among the file's bars.
         EXPECT_EQ(song.barCount, 3u);
         const auto tracks = StrictTracks(packaging_test::ReadStrictly(song.smf));
         ASSERT_GE(tracks.size(), 2u);
         // The file's own 1440 and the lead-in's 1440.
         EXPECT_EQ(tracks[1].events.front().tick, 1440u + 1440u);
         const auto imported = packaging_test::ImportSong(song.smf);
         EXPECT_EQ(imported.GetSongLength(), 4 * 1440u);
         std::vector<std::pair<uint32_t, std::string>> bars;
         for (const auto& beat : imported.GetTimeline().GetBarsBeats()) {
             if (beat.beat_number() == 1) bars.emplace_back(beat.abs_time(), std::string(beat.bar_name()));
         }
         // The added bar is called "0", so the file's bar 1 keeps its number. "4" at 5760 is the
         // line at the song's end, 4 * 1440, with no music after it.
         EXPECT_THAT(bars, ElementsAre(std::pair{0u, std::string("0")}, std::pair{1440u, std::string("1")},
                                       std::pair{2880u, std::string("2")}, std::pair{4320u, std::string("3")},
                                       std::pair{5760u, std::string("4")}));
     }},
    {"a page track is kept, shifted, without what turns no page; its notes are no music",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Harp", 0);
         SmfTrack& pages = midi.AddTrack();
         // On the page track controller 20 turns to the page in its value. Controller 7 is the
         // volume: it turns no page and is dropped with a warning.
         pages.TrackName("PDF").ControlChange(0, 0, 20, 1).ControlChange(1920, 0, 20, 2).ControlChange(1920, 0, 7, 90);
         // A note on the page track, on a channel that no voice uses. It must neither be counted
         // nor become a voice.
         pages.NoteOn(100, 4, 60, 100).EndOfTrack(3840);
         return midi;
     },
     [](const NormalisedSong& song) {
         EXPECT_EQ(song.noteCount, 1u);
         EXPECT_THAT(VoiceNames(song), ElementsAre("Harp @p 1 @ch 1", "PDF"));
         const auto imported = packaging_test::ImportSong(song.smf);
         std::vector<std::pair<uint32_t, uint32_t>> pages;
         for (const auto& page : imported.GetTimeline().GetPageNums()) pages.emplace_back(page.abs_time(), page.page_number());
         // The first page turn moves with the music to kBar; it does not stay at 0 as the first
         // tempo does.
         EXPECT_THAT(pages, ElementsAre(std::pair{kBar, 1u}, std::pair{1920 + kBar, 2u}));
         EXPECT_TRUE(Warned(song, "turn no page"));
         // The track ends at 3840, well after the last turn at 1920, so the warning of the next
         // case must not appear here.
         EXPECT_FALSE(Warned(song, "very end"));
     }},
    {"a page turn in the song's last tick, where its audio ends, is said to be dropped",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Harp", 0);
         // The second page turn and the end of the song are both at tick 1920.
         midi.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).ControlChange(1920, 0, 20, 2).EndOfTrack(1920);
         return midi;
     },
     [](const NormalisedSong& song) {
         const auto imported = packaging_test::ImportSong(song.smf);
         // Only the turn to page 1 is left.
         EXPECT_EQ(imported.GetTimeline().GetPageNums().size(), 1u);
         EXPECT_EQ(imported.GetTimeline().GetAudioEndTicks(), 1920 + kBar);
         EXPECT_TRUE(Warned(song, "a score page turn at the song's very end was dropped: no music follows it"));
     }},
    {"a page track's own audio marks are kept, and only the missing end is added",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Harp", 0);
         // Controller 25 with value 127 marks where the song's audio starts, here one quarter into
         // the file. No end is marked.
         midi.AddTrack().TrackName("PDF").ControlChange(480, 0, 25, 127).EndOfTrack(3840);
         return midi;
     },
     [](const NormalisedSong& song) {
         // Held by value, because the imported song is a temporary that is gone after this
         // statement.
         const auto timeline = packaging_test::ImportSong(song.smf).GetTimeline();
         // The file's own start is kept, moved by the lead-in. A made-up start would be at kBar.
         EXPECT_EQ(timeline.GetAudioStartTicks(), 480 + kBar);
         // The end that was missing is set to the end of the song.
         EXPECT_EQ(timeline.GetAudioEndTicks(), 3840 + kBar);
     }},
    {"pitched voices transpose over the whole keyboard, percussion keeps its keys",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Horn", 2);
         Voice(midi, "Drums", 9);
         // The file's own range controllers are its music, not the show's range.
         midi.AddTrack().TrackName("Synth").ControlChange(0, 4, 28, 60).ControlChange(0, 4, 29, 72).NoteOn(0, 4, 60, 90);
         return midi;
     },
     [](const NormalisedSong& song) {
         const zarn_midi::SongData imported = packaging_test::ImportSong(song.smf);
         std::vector<std::pair<std::string, std::pair<uint8_t, uint8_t>>> ranges;
         for (const auto& [id, track] : imported.GetVoiceData().GetTracks()) {
             // Had the synth's own controllers 28 and 29 been taken for a range, it would read 60
             // to 72 here and not the whole keyboard. A range of 255 to 255 stands for none.
             ranges.emplace_back(track->GetTrackName(), track->GetRange());
         }
         using Range = std::pair<uint8_t, uint8_t>;
         // By channel: the horn on 3, the synth on 5, the drums on 10.
         EXPECT_THAT(ranges, ElementsAre(std::pair{std::string("Horn"), Range{0, 127}},
                                         std::pair{std::string("Synth"), Range{0, 127}},
                                         std::pair{std::string("Drums"), Range{255, 255}}));
     }},
    {"without a page track an empty one is made",
     [] {
         SmfWriter midi(kPpqn);
         Conductor(midi);
         Voice(midi, "Tuba", 0);
         return midi;
     },
     [](const NormalisedSong& song) {
         const auto tracks = StrictTracks(packaging_test::ReadStrictly(song.smf));
         // The conductor, the tuba and the page track that was made.
         ASSERT_EQ(tracks.size(), 3u);
         EXPECT_EQ(tracks[2].name, "PDF");
         EXPECT_TRUE(Warned(song, "no score page track"));
         // It turns no page, but marks where the song's audio starts and
         // ends: the song's own span, as the demo's songs have it.
         const auto imported = packaging_test::ImportSong(song.smf);
         EXPECT_TRUE(imported.GetTimeline().GetPageNums().size() == 0);
         EXPECT_EQ(imported.GetTimeline().GetAudioStartTicks(), kBar);
         EXPECT_EQ(imported.GetTimeline().GetAudioEndTicks(), imported.GetSongLength());
         // Makes sure that the audio's span is not empty; the check before it would also hold for
         // a song that ends with its lead-in.
         EXPECT_GT(imported.GetSongLength(), kBar);
     }},
};

TEST(Normalise, EachCaseImportsAndIsNormalised) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        NormalisedSong song;
        try {
            // A refusal is caught for each case on its own, so the remaining ones still run. The
            // `continue` is needed since `song` is then still empty and has nothing to check.
            song = NormaliseMidiFile(c.file().GetBytes());
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused: " << e.what();
            continue;
        }
        packaging_test::ExpectImports(song.smf, c.name);
        // An ASSERT that fails in a check leaves only that function, so the loop goes on to the
        // next case.
        c.check(song);
    }
}

// A director writes a track's group into its name in the notation program
// ("Violin I @g Strings"); the show keeps it, as the import reads it. The
// packager places each track itself, so a name's other directives are said
// and not taken.
TEST(Normalise, ADirectorsTrackGroupReachesTheShow) {
    SmfWriter midi(kPpqn);
    Conductor(midi);
    Voice(midi, "Violin I @g Strings", 0);
    // The blank at the end is not part of the group's name: this track must join the same group as
    // the one before.
    Voice(midi, "Violin II @g Strings ", 1);
    Voice(midi, "Flute @g Winds @p 3 @tn Fl", 2);
    // With nothing before the directive the track has a group but no name, and is called after its
    // channel.
    Voice(midi, "@g Brass", 3);
    Voice(midi, "Cello", 4);
    Voice(midi, "Viola @g Strings", 5);
    // On the viola's channel but in another group, so the merged track has two to choose from and
    // takes that of the earlier track.
    Voice(midi, "Alto @g Solo", 5, 960);
    // The group's name is empty, as the next directive follows at once.
    Voice(midi, "Horn @g@p 2", 6);
    // An unknown directive loses its "@" and its text stays in the name: "Bells x".
    Voice(midi, "Bells @x", 7);
    const NormalisedSong song = NormaliseMidiFile(midi.GetBytes());
    packaging_test::ExpectImports(song.smf, "groups");
    const zarn_midi::SongData imported = packaging_test::ImportSongOnItsChannels(song.smf);
    const zarn_midi::VoiceData& voices = imported.GetVoiceData();
    const struct {
        // The track's id. All the voices are on the first port, so it equals the channel counted
        // from 0.
        uint16_t track;
        const char* name;
        const char* group;  // empty: in no group
    } expected[] = {
        {0, "Violin I", "Strings"}, {1, "Violin II", "Strings"}, {2, "Flute", "Winds"},
        {3, "Channel 4", "Brass"},  {4, "Cello", ""},            {5, "Viola / Alto", "Strings"},
        {6, "Horn", ""},            {7, "Bells x", ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const zarn_midi::VoiceTrack& track = voices.GetTrack(e.track);
        EXPECT_EQ(track.GetTrackName(), e.name);
        const std::string group(e.group);
        if (group.empty()) {
            // Checked from both sides: no group is named after the track, and no group that exists
            // has the track in it.
            EXPECT_FALSE(voices.GetGroups().GetNames().count(track.GetTrackName()));
            for (const std::string& name : voices.GetGroups().GetNames()) {
                EXPECT_FALSE(voices.GetGroups().GetGroup(voices.GetGroups().GetGroupId(name)).count(e.track)) << name;
            }
        } else {
            EXPECT_EQ(voices.GetGroups().GetGroupName(track.GetGroupId()), group);
        }
    }
    // "Solo" is missing here: a group that no track ends up in is not made.
    EXPECT_THAT(voices.GetGroups().GetNames(), testing::UnorderedElementsAre("Strings", "Winds", "Brass"));
    // The members are track ids; 5 is the merged track of viola and alto.
    EXPECT_THAT(voices.GetGroups().GetGroup(voices.GetGroups().GetGroupId("Strings")), ElementsAre(0, 1, 5));
    EXPECT_TRUE(Warned(song, "Track 4 \"Flute\": \"@p 3\" in its name is not taken: the show "
                             "plays the track on the port and channel the file gives it"));
    EXPECT_TRUE(Warned(song, "Track 4 \"Flute\": \"@tn Fl\" in its name is not taken: the show takes only a group "
                             "from a track's name"));
    EXPECT_TRUE(Warned(song, "Track 9 \"Horn\": \"@g\" in its name is not taken: a group needs a name"));
    EXPECT_TRUE(Warned(song, "Track 8 \"Alto\" names the group \"Solo\": the merged track is in \"Strings\""));
}

// Every track of a full 16-port score in a group of its own: a song holds
// 255 groups, so the last track's group is said and not taken, and the
// song imports.
TEST(Normalise, AtMost255GroupsReachTheShow) {
    SmfWriter midi(kPpqn);
    Conductor(midi);
    for (uint8_t port = 0; port < 16; ++port) {
        for (uint8_t channel = 0; channel < 16; ++channel) {
            // Port and channel in the name make each of the 16 * 16 = 256 groups different from
            // the others, one more than a song can hold.
            const std::string name = "P" + std::to_string(port) + "C" + std::to_string(channel);
            Voice(midi, name + " @g G" + name, channel).Meta(0, 0x21, zarn::packaging::Bytes{port});
        }
    }
    const NormalisedSong song = NormaliseMidiFile(midi.GetBytes());
    packaging_test::ExpectImports(song.smf, "256 groups");
    const zarn_midi::SongData imported = packaging_test::ImportSongOnItsChannels(song.smf);
    // Only the group that does not fit is lost; the song is neither refused nor left without the
    // other groups.
    EXPECT_EQ(imported.GetVoiceData().GetGroups().GetNames().size(), 255u);
    EXPECT_TRUE(Warned(song, "The group \"GP15C15\" of the track \"P15C15\" is not taken: a song holds at most 255 "
                             "groups"));
}

// Names programs give every file say nothing of the song: the title is
// then left to the file's name.
TEST(Normalise, ASequenceNameThatNamesNoSongIsNoTitle) {
    // A name is taken for a program's own only when it is that as a whole, in whatever letter
    // case. "Track Two" has no digit and is kept, as is a longer title that merely starts with
    // "Untitled"; blanks around a title are removed.
    const struct {
        const char* sequenceName;
        const char* title;  // empty: none, and a warning says why when there was a name
    } cases[] = {
        {"control track", ""}, {"Control Track", ""}, {"Track 1", ""}, {"track12", ""}, {"Untitled", ""},
        {"Tempo Track", ""},   {"CONDUCTOR", ""},    {"", ""},        {"  \t ", ""},  {"Track Two", "Track Two"},
        {"Maple Leaf Rag", "Maple Leaf Rag"}, {" Untitled Love Song ", "Untitled Love Song"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.sequenceName + "\"");
        SmfWriter midi(kPpqn);
        Conductor(midi, c.sequenceName);
        Voice(midi, "Piano", 0);
        const NormalisedSong song = NormaliseMidiFile(midi.GetBytes());
        EXPECT_EQ(song.title, c.title);
        // True for an empty name as well, since find_first_not_of then finds nothing either.
        const bool blank = std::string(c.sequenceName).find_first_not_of(" \t") == std::string::npos;
        // The warning belongs to a name that was there and was turned down. A blank name gives no
        // title but needs no warning.
        EXPECT_EQ(Warned(song, "names no song"), *c.title == '\0' && !blank);
    }
}

TEST(Normalise, APageTrackLeftOutBecomesAnEmptyOne) {
    SmfWriter midi(kPpqn);
    Conductor(midi);
    Voice(midi, "Harp", 0);
    // The name is in lower case here, where the other cases write "PDF".
    midi.AddTrack().TrackName("pdf").ControlChange(0, 0, 20, 1).EndOfTrack(0);
    const NormalisedSong song = NormaliseMidiFile(midi.GetBytes(), {.keepPageTrack = false});
    const auto tracks = StrictTracks(packaging_test::ReadStrictly(song.smf));
    ASSERT_EQ(tracks.size(), 3u);
    // The empty page track may still hold events, such as the marks of the audio's start and end,
    // so page turns are looked for by their controller, 20.
    for (const StrictEvent& event : tracks[2].events) EXPECT_NE(event.data1, 20) << "a page turn at " << event.tick;
    EXPECT_TRUE(packaging_test::ImportSong(song.smf).GetTimeline().GetPageNums().size() == 0);
}

// One tick's messages on a channel reach the show as the file gives them: a
// player sends them so, and the pitch-bend range (RPN 0), the bank before the
// program and a note released before the pedal goes down depend on it.
// Tracks merged onto one channel keep the file's track order in a tick.
TEST(Normalise, OneTicksMessagesKeepTheFilesOrder) {
    using Kinds = std::vector<std::pair<uint8_t, uint8_t>>;
    // Gives the messages of the first channel of the first port that stood on tick 0 of the file,
    // which the lead-in moves to kBar, in the order in which the import has them.
    const auto atStart = [](const std::vector<uint8_t>& smf) {
        // The song is kept in a variable because the loop below walks over events that live inside
        // it.
        const zarn_midi::SongData song = packaging_test::ImportSong(smf);
        Kinds kinds;
        for (const auto& event : song.GetVoiceData().GetTrack(0).GetEvents()) {
            if (event.GetAbsTime() == kBar) kinds.emplace_back(event.GetStatusType(), event.GetData1());
        }
        return kinds;
    };
    {
        SmfWriter midi(kPpqn);
        Conductor(midi);
        SmfTrack& track = midi.AddTrack();
        track.TrackName("Synth").NoteOn(0, 0, 60, 100);
        // Controllers 101 and 100 choose the parameter, here 0, the pitch-bend range; 6 and 38
        // then set it to 12 semitones and 0 cents. Sent before the choice, the values would go to
        // whatever parameter was chosen earlier.
        track.ControlChange(0, 0, 101, 0).ControlChange(0, 0, 100, 0).ControlChange(0, 0, 6, 12).ControlChange(0, 0, 38, 0);
        // Controllers 0 and 32 choose a bank that takes effect only with the next program change,
        // so the program must come after them.
        track.ControlChange(0, 0, 0, 1).ControlChange(0, 0, 32, 0).ProgramChange(0, 0, 5);
        // A bend of 0 and 64 is the centre, 64 * 128 = 8192. The note is released before the pedal
        // goes down; the other way round the pedal would hold it. The release at 480 is outside
        // the tick looked at.
        track.Channel(0, 0xE0, 0, 64).NoteOff(0, 0, 60).ControlChange(0, 0, 64, 127).NoteOff(480, 0, 60).EndOfTrack(480);
        // The order mixes kinds of message, controllers before and after the program and the
        // release, so sorting a tick by kind or by number would fail here.
        EXPECT_THAT(atStart(NormaliseMidiFile(midi.GetBytes()).smf),
                    ElementsAre(std::pair<uint8_t, uint8_t>{0x90, 60}, std::pair<uint8_t, uint8_t>{0xB0, 101},
                                std::pair<uint8_t, uint8_t>{0xB0, 100}, std::pair<uint8_t, uint8_t>{0xB0, 6},
                                std::pair<uint8_t, uint8_t>{0xB0, 38}, std::pair<uint8_t, uint8_t>{0xB0, 0},
                                std::pair<uint8_t, uint8_t>{0xB0, 32}, std::pair<uint8_t, uint8_t>{0xC0, 5},
                                std::pair<uint8_t, uint8_t>{0xE0, 0}, std::pair<uint8_t, uint8_t>{0x80, 60},
                                std::pair<uint8_t, uint8_t>{0xB0, 64}));
    }
    // The same two tracks, in both orders. Both play on one channel and meet at tick 480, so only
    // their order in the file can decide what comes first there.
    const struct {
        bool releaseTrackFirst;
        Kinds order;
    } merged[] = {
        {true, {{0x90, 60}, {0x80, 60}, {0xB0, 64}}},
        {false, {{0x90, 60}, {0xB0, 64}, {0x80, 60}}},
    };
    for (const auto& c : merged) {
        SmfWriter midi(kPpqn);
        Conductor(midi);
        const auto release = [](SmfTrack& track) { track.TrackName("Right hand").NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60); };
        const auto pedal = [](SmfTrack& track) { track.TrackName("Pedal").ControlChange(480, 0, 64, 127); };
        if (c.releaseTrackFirst) {
            release(midi.AddTrack());
            pedal(midi.AddTrack());
        } else {
            pedal(midi.AddTrack());
            release(midi.AddTrack());
        }
        Kinds events;
        const zarn_midi::SongData song = packaging_test::ImportSong(NormaliseMidiFile(midi.GetBytes()).smf);
        // No filter by tick here: the list is the whole track, the note's start and then the two
        // messages of tick 480.
        for (const auto& event : song.GetVoiceData().GetTrack(0).GetEvents()) {
            events.emplace_back(event.GetStatusType(), event.GetData1());
        }
        EXPECT_EQ(events, c.order) << "release track first: " << c.releaseTrackFirst;
    }
}

}  // namespace

namespace {

TEST(ClockDivision, IsAMultipleOf24ThatFitsAMidiFile) {
    // The result is the least common multiple with 24, the clocks MIDI sends to a quarter note:
    // 100 gives 600. A file's division has 15 bits, at most 32767. 7919 is prime and would need
    // 190056, so it gets 32760, the largest multiple of 24 that fits; 32767 gets the same.
    const struct {
        uint16_t from;
        uint16_t to;
    } cases[] = {{480, 480}, {96, 96}, {24, 24}, {256, 768}, {100, 600}, {120, 120}, {1, 24}, {12, 24},
                 {1000, 3000}, {32767, 32760}, {7919, 32760}};
    for (const auto& c : cases) EXPECT_EQ(zarn::packaging::ClockDivisionFor(c.from), c.to) << c.from;
}

}  // namespace
