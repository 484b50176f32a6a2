// The show data file: byte images, versions, round trips, damaged and
// truncated files, counts that cannot fit, and the writers' refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <ios>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/exceptions.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/timeline/timeline.h"
#include "core/tests/events/event_test_support.h"
#include "core/tests/showdata/showdata_test_support.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/temp_dir.h"

namespace {

using events_test::Hex;
using events_test::UnseekableStream;
using showdata_test::Bytes;
using showdata_test::ErrorOf;
using showdata_test::kV1;
using showdata_test::kV2;
using showdata_test::kV31;
using showdata_test::WithVersion;
using zarn::test::BuildShow;
using zarn::test::BuildSong;
using zarn::test::ControlChange;
using zarn::test::HexToString;
using zarn::test::NoteOff;
using zarn::test::NoteOn;
using zarn::test::ProgramChange;
using zarn::test::SongDef;
using zarn_midi::ShowData;
using zarn_midi::SongData;
using zarn_midi::VoiceData;
using zarn_midi::VoiceTrack;

ShowData Read(const std::string& bytes) {
    std::istringstream in(bytes);
    return ShowData(in);
}

// Three songs out of order, in 4/4 and 6/8, with groups, ranges, labels and
// audio ticks of their own.
ShowData SampleShow() {
    const SongDef overture{
        .number = "10",
        .name = "Overture",
        .length = 7680,
        .meters = {{0, {4, 4, 24, 8}}, {3840, {3, 4, 24, 8}}},
        .tempos = {{0, 500000}, {1920, 400000}},
        .keys = {{0, {-3, 1}}},
        .pages = {{0, 1}, {3840, 2}},
        .barNames = {"0", "1", "2A", "2B"},
        .tracks = {{.id = 0,
                    .name = "Violin",
                    .range = {60, 72},
                    .group = "Strings",
                    .primaryLabel = "Violin",
                    .events = {ProgramChange(0, 40), NoteOn(1920, 67), NoteOff(2400, 67)}},
                   {.id = 1, .name = "Violin HiFi", .group = "Strings", .primaryLabel = "Violin",
                    .subLabel = "hifi", .hifiOnly = true, .events = {NoteOn(1920, 67)}},
                   {.id = 17, .name = "Horn", .group = "Brass", .events = {ControlChange(0, 7, 100)}}},
    };
    const SongDef song2{.number = "2", .name = "Two", .ppqn = 96, .length = 1152,
                         .meters = {{0, {6, 8, 36, 8}}}, .tracks = {{.id = 3, .name = "Piano"}}};
    const SongDef song1{.number = "1", .name = "One", .length = 1920};
    ShowData show = BuildShow("Sample Show", {overture, song2, song1});
    auto& timeline = show.GetSongs().at("10")->GetTimeline();
    timeline.SetAudioStartTicks(1000);
    timeline.SetAudioEndTicks(9000);
    return show;
}

TEST(ShowDataFile, EmptyShowImage) {
    const ShowData show("Show");
    EXPECT_EQ(Hex(Bytes(show, kV2)), "5A 41 52 4E 53 44 41 54 02 00 04 53 68 6F 77 00 00");
    const ShowData read = Read(Bytes(show, kV2));
    EXPECT_EQ(read.GetShowName(), "Show");
    EXPECT_TRUE(read.GetSongs().empty());
    EXPECT_EQ(read, show);
}

TEST(ShowDataFile, EmptyVoiceDataImage) {
    EXPECT_EQ(Hex(Bytes(VoiceData(), kV2)), "56 44 61 74 00 00 00");
    std::istringstream in(HexToString("56 44 61 74 00 00 00"));
    const VoiceData read(in, kV2);
    EXPECT_EQ(read.GetTrackCount(), 0);
    EXPECT_EQ(read.GetGroups().size(), 0u);
}

TEST(ShowDataFile, TrackBlockImageWithAndWithoutLabels) {
    VoiceTrack track(0x0102, "Vla");
    track.SetRange({60, 72});
    track.SetGroupId(3);
    track.SetPrimaryLabel("Viola");
    track.SetSubLabel("hifi");
    track.SetHifiOnly(true);
    track.GetEvents() = {{480, 0x92, 60, 100}, {960, 0x82, 60, 0}};
    const std::string common = "56 54 72 6B 02 01 3C 48 03 03 56 6C 61 ";
    const std::string events = "02 00 00 00 E0 01 00 00 92 3C 64 00 C0 03 00 00 82 3C 00 00";
    EXPECT_EQ(Hex(Bytes(track, kV2)), common + events);
    EXPECT_EQ(Hex(Bytes(track, kV31)), common + "05 56 69 6F 6C 61 04 68 69 66 69 01 " + events);
    EXPECT_EQ(Bytes(track, kV2).size(), 4u + 2 + 3 + (1 + 3) + 4 + 16);
    EXPECT_EQ(Bytes(track, kV31).size(), Bytes(track, kV2).size() + 2 + 5 + 4 + 1);

    for (const auto& version : {kV2, kV31}) {
        std::istringstream in(Bytes(track, version));
        const VoiceTrack read(in, version);
        EXPECT_EQ(read, track);
        EXPECT_EQ(read.GetPrimaryLabel(), version == kV31 ? "Viola" : "");
        EXPECT_EQ(read.GetSubLabel(), version == kV31 ? "hifi" : "");
        EXPECT_EQ(read.GetHifiOnly(), version == kV31);
    }
}

TEST(ShowDataFile, ReservedEventByteIsIgnoredAndWrittenAsZero) {
    const std::string block = HexToString("56 54 72 6B 00 00 FF FF 00 00 01 00 00 00 00 00 00 00 90 3C 64 AB");
    std::istringstream in(block);
    const VoiceTrack read(in, kV2);
    EXPECT_EQ(read.GetEvents().at(0), zarn_midi::VoiceEvent(0, 0x90, 60, 100));
    EXPECT_EQ(Hex(Bytes(read, kV2)), "56 54 72 6B 00 00 FF FF 00 00 01 00 00 00 00 00 00 00 90 3C 64 00");
    // Any non-zero hifi byte is true.
    std::istringstream labelled(HexToString("56 54 72 6B 00 00 FF FF 00 00 00 00 07 00 00 00 00"));
    EXPECT_TRUE(VoiceTrack(labelled, kV31).GetHifiOnly());
}

TEST(ShowDataFile, RoundTripAtTwoKeepsSongsOrderAndTicks) {
    const ShowData show = SampleShow();
    const ShowData read = Read(Bytes(show, kV2));
    EXPECT_EQ(read, show);
    EXPECT_EQ(read.GetFileVersion(), kV2);
    EXPECT_EQ(read.GetShowName(), "Sample Show");
    EXPECT_EQ(read.GetSongNumbers(), (std::vector<std::string>{"1", "2", "10"}));
    EXPECT_EQ(read.GetSongNamesBySongNumber().at("10"), "Overture");

    const auto& timeline = read.GetSongData("10").GetTimeline();
    EXPECT_EQ(timeline.GetMidiStartTicks(), 1920u);
    EXPECT_EQ(timeline.GetMidiEndTicks(), 7680u);
    EXPECT_EQ(timeline.GetAudioStartTicks(), 1000u);
    EXPECT_EQ(timeline.GetAudioEndTicks(), 9000u);
    EXPECT_EQ(read.GetSongData("2").GetTimeline().GetMidiStartTicks(), 288u);  // one 6/8 bar at 96

    const auto& voices = read.GetSongData("10").GetVoiceData();
    EXPECT_EQ(voices.GetGroups().GetGroupName(2), "Brass");
    EXPECT_EQ(voices.GetGroups().GetGroup(1), (zarn_midi::Groups::TrackIds{0, 1}));
    EXPECT_EQ(voices.GetTrack(17).GetEvents().at(0).GetStatus(), 0xB1);
    EXPECT_EQ(voices.GetTrack(0).GetRange(), std::make_pair(uint8_t{60}, uint8_t{72}));
    // A base file has no labels.
    EXPECT_EQ(voices.GetTrack(1).GetSubLabel(), "");
    // Written again, the same bytes.
    EXPECT_EQ(Bytes(read, kV2), Bytes(show, kV2));
}

TEST(ShowDataFile, ReadsAndWritesThroughAFile) {
    const zarn::test::TempDir dir;
    const ShowData show = SampleShow();
    const std::string path = dir.write(show.pl_file_name(), Bytes(show, kV2));
    EXPECT_EQ(ShowData(std::filesystem::path(path)), show);
    try {
        ShowData(std::filesystem::path(dir.file("missing.showdata")));
        ADD_FAILURE() << "no error";
    } catch (const std::ios_base::failure& e) {
        EXPECT_NE(std::string(e.what()).find("missing.showdata"), std::string::npos) << e.what();
    }
}

TEST(ShowDataFile, VersionTable) {
    const ShowData show = SampleShow();
    struct Case {
        std::string file;
        bool read;
    };
    const std::string v1 = Bytes(show, kV1);
    const std::string v2 = Bytes(show, kV2);
    const Case cases[] = {
        {WithVersion(v1, 0, 9), false}, {v1, true}, {Bytes(show, {1, 5}), true},
        {v2, true},                     {WithVersion(v2, 2, 1), false}, {WithVersion(v2, 3, 1), false},
    };
    for (const Case& c : cases) {
        const std::string label = Hex(c.file.substr(8, 2));
        if (c.read) {
            const ShowData read = Read(c.file);
            EXPECT_EQ(read.GetFileVersion(), cmn::FileVersion(c.file[8], c.file[9])) << label;
            EXPECT_EQ(read.GetSongNumbers(), show.GetSongNumbers()) << label;
        } else {
            EXPECT_EQ(ErrorOf<zarn_midi::ShowDataVersionError>([&] { Read(c.file); }),
                      "Unsupported ShowData Version")
                << label;
        }
    }
    // The 1.x timeline block lacks the four ticks: 16 bytes a song.
    EXPECT_EQ(v2.size() - v1.size(), 3 * 16u);
    // Old files derive the ticks from their bars and beats.
    EXPECT_EQ(Read(v1).GetSongData("10").GetTimeline().GetMidiStartTicks(), 1920u);
}

TEST(ShowDataFile, WriterRefusesVersionsItsReaderRefuses) {
    std::ostringstream out;
    for (const cmn::FileVersion& version : {cmn::FileVersion(0, 9), cmn::FileVersion(2, 1), kV31}) {
        EXPECT_THROW(SampleShow().WriteBinary(out, version), zarn_midi::ShowDataVersionError);
    }
    EXPECT_TRUE(out.str().empty());
}

TEST(ShowDataFile, WrongHeaders) {
    const std::string file = Bytes(SampleShow(), kV2);
    std::string magic = file;
    magic[0] = 'X';
    std::string type = file;
    type[7] = 'X';
    EXPECT_EQ(ErrorOf<cmn::FileHeaderError>([&] { Read(magic); }), "Not a valid ZARN file.");
    EXPECT_EQ(ErrorOf<cmn::FileHeaderError>([&] { Read(type); }), "Not a valid SDAT file.");
}

// The header and name of a 2.0 file of the show "S", then a song count.
std::string ShowPrefix(uint16_t songs) {
    std::ostringstream out;
    WriteUInt16(out, songs);
    return Bytes(ShowData("S"), kV2).substr(0, 12) + out.str();
}

// A song record up to its timeline block: number "1", name "One", 480, 1920.
std::string SongPrefix() {
    std::ostringstream song;
    WriteString8(song, "1");
    WriteString8(song, "One");
    WriteUInt16(song, 480);
    WriteUInt32(song, 1920);
    return song.str();
}

// A show file around one song whose voice data block is given.
std::string FileWithVoiceData(const std::string& voiceData) {
    return ShowPrefix(1) + SongPrefix() + Bytes(TL::Timeline(), kV2) + voiceData;
}

TEST(ShowDataFile, DamagedTags) {
    EXPECT_EQ(ErrorOf<zarn_midi::VoiceDataError>([] { Read(FileWithVoiceData("VDaX" + HexToString("00 00 00"))); }),
              "Invalid VoiceData header: VDaX");
    EXPECT_EQ(ErrorOf<zarn_midi::VoiceTrackException>(
                  [] { Read(FileWithVoiceData("VDat" + HexToString("00 01 00") + "VTrX" + std::string(20, '\0'))); }),
              "Invalid track header: VTrX");
    // Both families share the MIDI root.
    EXPECT_THROW(Read(FileWithVoiceData("vdat" + HexToString("00 00 00"))), zarn_midi::ZARNMIDIException);
}

TEST(ShowDataFile, DuplicateNumbersAndIdsKeepTheFirst) {
    const auto first = BuildSong({.number = "2", .name = "First", .length = 1920});
    const auto second = BuildSong({.number = "02", .name = "Second", .length = 3840});
    const std::string file = ShowPrefix(2) + Bytes(*first, kV2) + Bytes(*second, kV2);
    const ShowData read = Read(file);
    EXPECT_EQ(read.GetSongNumbers(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(read.GetSongData("2").GetSongName(), "First");
    EXPECT_EQ(read.GetSongNamesBySongNumber().at("2"), "First");

    const std::string tracks = "VDat" + HexToString("00 02 00") + Bytes(VoiceTrack(5, "Kept"), kV2) +
                               Bytes(VoiceTrack(5, "Dropped"), kV2);
    EXPECT_EQ(Read(FileWithVoiceData(tracks)).GetSongData("1").GetVoiceData().GetTrack(5).GetTrackName(), "Kept");
}

TEST(ShowDataFile, EmptyGroupRecordIsKept) {
    const std::string voices = "VDat" + HexToString("01 04 01 45 00 00 00 00");
    const ShowData show = Read(FileWithVoiceData(voices));
    const auto& groups = show.GetSongData("1").GetVoiceData().GetGroups();
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.GetGroupName(4), "E");
    EXPECT_TRUE(groups.GetGroup(4).empty());
}

// Cut anywhere, a file fails with the stream's exception and gives no show.
TEST(ShowDataFile, EveryCutFailsWithTheStreamException) {
    const ShowData show = BuildShow(
        "Cut", {{.number = "1",
                 .name = "One",
                 .length = 1920,
                 .tracks = {{.id = 0, .name = "P", .group = "G", .events = {NoteOn(0, 60), NoteOff(480, 60)}}}}});
    const std::string file = Bytes(show, kV2);
    for (size_t length = 0; length < file.size(); ++length) {
        std::istringstream in(file.substr(0, length));
        EXPECT_THROW(ShowData read(in), std::ios_base::failure) << "cut at " << length;
    }
    EXPECT_EQ(Read(file), show);
}

struct HugeCount {
    const char* name;
    std::string file;
    // Counts checked against the bytes left say so; events are read in
    // bounded runs and fail at the real end of the file.
    bool checkedUpFront = true;
};

void PrintTo(const HugeCount& c, std::ostream* out) { *out << c.name; }

class HugeCounts : public testing::TestWithParam<HugeCount> {};

// Counts taken from a file are bounded by the bytes left before anything is
// allocated; such a file fails with the stream's exception.
TEST_P(HugeCounts, FailBeforeAllocating) {
    std::istringstream in(GetParam().file);
    try {
        ShowData read(in);
        ADD_FAILURE() << "no error";
    } catch (const std::ios_base::failure& e) {
        if (GetParam().checkedUpFront) {
            EXPECT_NE(std::string(e.what()).find("bytes left can hold"), std::string::npos) << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HugeCounts,
    testing::Values(
        HugeCount{"Songs", ShowPrefix(0xFFFF) + std::string(64, '\0')},
        HugeCount{"GroupTrackIds", FileWithVoiceData("VDat" + HexToString("01 01 00 FF FF 00 00 00 00"))},
        HugeCount{"Tracks", FileWithVoiceData("VDat" + HexToString("00 FF FF") + std::string(40, '\0'))},
        HugeCount{"Events",
                  FileWithVoiceData("VDat" + HexToString("00 01 00 56 54 72 6B 00 00 FF FF 00 00 FF FF FF FF") +
                                    std::string(64, '\0')),
                  false},
        HugeCount{"TimelineEntries", ShowPrefix(1) + SongPrefix() + std::string(16, '\0') +
                                         HexToString("01 47 FF FF FF FF") + std::string(64, '\0')}),
    [](const testing::TestParamInfo<HugeCount>& info) { return std::string(info.param.name); });

// Record readers used on a stream that raises nothing: a count the bytes
// left cannot hold is a ShowDataError, events stop at the real end.
TEST(ShowDataFile, RecordReadersWithoutStreamExceptions) {
    std::istringstream tracks(HexToString("56 44 61 74 00 FF FF 00 00 00 00"));
    EXPECT_EQ(ErrorOf<zarn_midi::ShowDataError>([&] { VoiceData read(tracks, kV2); }),
              "Voice data counts 65535, more than the 4 bytes left can hold");
    EXPECT_TRUE(tracks.fail());

    std::istringstream events(HexToString("56 54 72 6B 00 00 FF FF 00 00 FF FF FF FF 00 00 00 00 90 3C 64 00 01"));
    const VoiceTrack read(events, kV2);
    EXPECT_TRUE(events.fail());
    EXPECT_EQ(read.GetEvents(), (std::vector<zarn_midi::VoiceEvent>{{0, 0x90, 60, 100}}));
}

// A stream that cannot tell what is left is read in bounded chunks: a huge
// count still ends in the stream's failure at the real end of the bytes.
TEST(ShowDataFile, UnseekableStreamsReadInChunks) {
    const ShowData show = SampleShow();
    UnseekableStream whole(Bytes(show, kV2));
    EXPECT_EQ(ShowData(whole), show);

    UnseekableStream huge(
        FileWithVoiceData("VDat" + HexToString("00 01 00 56 54 72 6B 00 00 FF FF 00 00 FF FF FF FF") +
                          std::string(800, '\0')));
    EXPECT_THROW(ShowData read(huge), std::ios_base::failure);
}

// Counts that do not fit their field are refused before the first byte, so a
// 256th group can never wrap to 0 and read back as another show.
TEST(ShowDataFile, WritersRefuseCountsThatDoNotFit) {
    auto manyGroups = std::make_shared<SongData>("1", "One", 480, 1920);
    for (int id = 1; id <= 256; ++id) {
        manyGroups->GetVoiceData().GetGroups().SetGroup(static_cast<uint8_t>(id % 256), std::string("G").append(std::to_string(id)), {});
    }
    EXPECT_EQ(manyGroups->GetVoiceData().GetGroups().size(), 256u);

    auto manyTracks = std::make_shared<SongData>("1", "One", 480, 1920);
    zarn_midi::VoiceData::Tracks tracks;
    const auto shared = std::make_shared<VoiceTrack>(0, "T");
    for (uint32_t id = 0; id <= 0xFFFF; ++id) tracks.emplace(static_cast<uint16_t>(id), shared);
    manyTracks->GetVoiceData().SetTracks(tracks);

    auto bigGroup = std::make_shared<SongData>("1", "One", 480, 1920);
    zarn_midi::Groups::TrackIds ids;
    for (uint32_t id = 0; id <= 0xFFFF; ++id) ids.insert(static_cast<uint16_t>(id));
    bigGroup->GetVoiceData().GetGroups().SetGroup(1, "All", ids);

    auto longName = std::make_shared<SongData>("1", std::string(256, 'x'), 480, 1920);

    struct Case {
        const char* name;
        std::shared_ptr<SongData> song;
    };
    for (const Case& c : {Case{"groups", manyGroups}, Case{"tracks", manyTracks}, Case{"group tracks", bigGroup},
                          Case{"song name", longName}}) {
        ShowData show("Show");
        show.AddSongData(c.song);
        std::ostringstream out;
        EXPECT_THROW(show.WriteBinary(out, kV2), std::length_error) << c.name;
        EXPECT_TRUE(out.str().empty()) << c.name;
    }

    ShowData manySongs("Show");
    for (uint32_t i = 0; i <= 0xFFFF; ++i) {
        manySongs.AddSongData(std::make_shared<SongData>(std::to_string(i), "", 480, 0));
    }
    std::ostringstream out;
    EXPECT_THROW(manySongs.WriteBinary(out, kV2), std::length_error);
    EXPECT_TRUE(out.str().empty());

    std::ostringstream named;
    EXPECT_THROW(ShowData(std::string(256, 'n')).WriteBinary(named, kV2), std::length_error);
    EXPECT_TRUE(named.str().empty());
}

TEST(ShowDataFile, LabelsLimitOnlyTheVersionsThatWriteThem) {
    VoiceTrack track(1, "T");
    track.SetSubLabel(std::string(256, 's'));
    EXPECT_NO_THROW(Bytes(track, kV2));
    std::ostringstream out;
    EXPECT_THROW(track.WriteBinary(out, kV31), std::length_error);
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
