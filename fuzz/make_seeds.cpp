// Writes the seed corpora of the fuzz targets: every seed comes from our own
// writers (the demo show, the show and change-log builders, the settings
// files as the program saves them), and the inputs of mended faults.
// Usage: fuzz_make_seeds <corpus folder> <regressions folder>.
#include <unistd.h>

#include <cctype>
#include <cfloat>
#include <cstring>
#include <functional>
#include <iterator>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/network_path.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/meta/file_metadata.h"
#include "core/Sources/showdata/dovetone_show_data_packager.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/std_midi/midi_file.h"
#include "demo/Sources/demo_show.h"
#include "demo/Sources/demo_songs.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "packaging/tests/score_fixture.h"
#include "kit/rapidjson.h"
#include "midi/Sources/commands/midi_commands.h"
#include "midi/Sources/input/midi_message_dispatcher.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "midi/Sources/timecode/midi_time_code_controller.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/score/score_archive_writer.h"
#include "show_sync/Sources/sync_codec.h"

namespace fs = std::filesystem;

namespace {

// The folder Seed writes under. main sets it to the corpus folder, and RegressionInputs points it
// elsewhere for the length of its own work.
fs::path gRoot;

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Binary mode keeps the bytes as they are, zeros and line ends included.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each fuzz target has its own folder under gRoot, made on first use. A seed of the same name is
// overwritten, so names must differ within one target.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const fs::path folder = gRoot / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write seed " + target + "/" + name);
}

// Puts one byte in front of the input, by which a target that covers several formats picks the one
// to read. The numbers passed here must agree with the target's own numbering.
std::string Selector(uint8_t selector, const std::string& bytes) { return std::string(1, static_cast<char>(selector)) + bytes; }

// Works for any block with a WriteBinary(stream, version), so one show, song or log can be saved
// in several file versions.
template <class Writable>
std::string Written(const Writable& block, const cmn::FileVersion& version) {
    std::ostringstream out;
    block.WriteBinary(out, version);
    return out.str();
}

// A change log that uses every advanced feature, so it saves as JSON.
CL::ChangeLog AdvancedLog() {
    // 0.75, 0.25 and 0.5 are exact in binary, so they lose nothing on the way between float,
    // double and text.
    CL::SfxProperties bell = zarn::test::SfxProps("bell", "OUT1");
    bell.setVolume(0.75f);
    bell.setPan(0.25f);
    bell.setReverb(0.5f);
    return zarn::test::ChangeLogBuilder("Fuzz Show", "Fuzz Theatre")
        .Version(2, 3)
        .Song("1", "Overture", 480, 7680)
        .Vamp(480, 960, 2)
        .Repeat(1920, 2880, 1)
        .Cut(3840, 4800)
        .Transpose(0, 960, -2)
        .TempoScale(960, 1920, 0.9)
        .Marker(0, "Top")
        .Click(0, 1920, 2)
        .Caesura(2880)
        .Fermata(4800, 5280)
        .Song("2", "Finale", 960, 15360)
        .Attacca(1)
        .Sfx(960, bell)
        .Ambient(1920, 3840, zarn::test::SfxProps("rain", "OUT1"))
        .Osc(2880, "NETWORK2", "/cue/1/go")
        .ShowSfx("sfx.1", zarn::test::SfxProps("thunder", "OUT1"))
        .Network(zarn::test::QLabPeer())
        .Network(zarn::test::KestrunPeer())
        .Output("OUT1", "Main")
        .Build();
}

// The OSC wire form: padded strings, big-endian words.
struct OscWriter {
    std::string bytes;
    // Adds one to four zeros, so the text always has its terminator and ends on a multiple of
    // four. "/zarn/play" has 10 characters and gets 2 zeros; ",ffi" has 4 and gets 4 more.
    OscWriter& Text(const std::string& text) {
        bytes += text;
        bytes.append(4 - text.size() % 4, '\0');
        return *this;
    }
    // Highest byte first: 480 is 0x000001E0 and goes out as 00 00 01 E0.
    OscWriter& Word(uint32_t word) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((word >> shift) & 0xFF);
        return *this;
    }
};

// The float's own bit pattern, not its value rounded to an integer, ready for OscWriter::Word:
// 2.5f gives 0x40200000. Copying with memcpy avoids reading a float through an integer pointer,
// which C++ does not allow.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Runs the callback on a fresh writer and returns the text. The callback must close each object
// and array it opens, as nothing here checks that the document is complete.
std::string Json(const std::function<void(rapidjson::Writer<rapidjson::StringBuffer>&)>& write) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    write(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Takes the saved demo show apart: the whole file, the same show in other formats, then single
// blocks of its first song. The show must hold at least one song, since begin() is dereferenced
// unchecked.
void ShowAndBlockSeeds(const fs::path& showPath) {
    const std::string showBytes = ReadFile(showPath);
    // The file's own bytes; the 1.0 seed below is the same show read in and written again in the
    // older version.
    Seed("show_data", "demo_plain_2_0", Selector(0, showBytes));

    std::ifstream in(showPath, std::ios::binary);
    const zarn_midi::ShowData show(in);
    Seed("show_data", "demo_plain_1_0", Selector(0, Written(show, cmn::FileVersion(1, 0))));
    dt::DovetoneShowDataPackager packager;
    packager = show;
    dt::TrackOrder order;
    uint16_t position = 0;
    // Numbers the first song's tracks 0, 1, 2 and so on, in the order GetTracks yields them, to
    // give the packager an explicit track order.
    for (const auto& track : show.GetSongs().begin()->second->GetVoiceData().GetTracks()) order[track.first] = position++;
    packager.SetTrackOrder(order);
    Seed("show_data", "demo_dovetone_3_1", Selector(1, Written(packager, dt::DovetoneFileVersion)));

    // timeline_song: selector = kind + 3 * version index.
    const auto& song = *show.GetSongs().begin()->second;
    // Kind 0 is a timeline, 1 a song and 2 a song log. The second factor is the place of the
    // version in the list for that kind, so this selector is 0 + 3 * 1 = 3.
    Seed("timeline_song", "timeline_2_0", Selector(0 + 3 * 1, Written(song.GetTimeline(), cmn::FileVersion(2, 0))));
    Seed("timeline_song", "timeline_1_0", Selector(0 + 3 * 0, Written(song.GetTimeline(), cmn::FileVersion(1, 0))));
    Seed("timeline_song", "song_2_0", Selector(1 + 3 * 1, Written(song, cmn::FileVersion(2, 0))));
    const CL::ChangeLog log = AdvancedLog();
    for (const auto& entry : log.GetSongLogs()) {
        // Version 6.0 has index 6, giving 2 + 3 * 6 = 20; 4.0 has index 3, giving 11; 2.0 has
        // index 1, giving 5. Selector and written version must change together, or the block is
        // read as another version.
        Seed("timeline_song", "song_log_" + entry.first + "_6_0", Selector(2 + 3 * 6, Written(*entry.second, {6, 0})));
        Seed("timeline_song", "song_log_" + entry.first + "_4_0", Selector(2 + 3 * 3, Written(*entry.second, {4, 0})));
        Seed("timeline_song", "song_log_" + entry.first + "_2_0", Selector(2 + 3 * 1, Written(*entry.second, {2, 0})));
    }
}

// Covers the change log in its binary and JSON forms. The advanced log goes out in the newer
// versions, while a log with nothing but one song and a vamp is used for 2.0 and 1.1.
void ChangeLogSeeds(const fs::path& logPath) {
    Seed("change_log", "demo_binary", ReadFile(logPath));
    const CL::ChangeLog log = AdvancedLog();
    Seed("change_log", "advanced_json_6_0", Bytes(log.SaveToVector()));
    Seed("change_log", "advanced_binary_json_5_0", Written(log, cmn::FileVersion(5, 0)));
    const CL::ChangeLog plain = zarn::test::ChangeLogBuilder("Plain").Song("1", "One").Vamp(480, 960, 1).Build();
    Seed("change_log", "plain_binary_2_0", Written(plain, cmn::FileVersion(2, 0)));
    Seed("change_log", "plain_binary_1_1", Written(plain, cmn::FileVersion(1, 1)));
    std::ostringstream json;
    log.WriteJson(json, CL::LatestJsonFileVersion);
    // The JSON text alone goes to a target of its own, apart from the change_log target, which
    // takes whole files.
    Seed("change_log_json", "advanced", json.str());
}

// Files as notation programs and sequencers write them: format 0, doubled
// conductor events, a MIDI port event, plain markers, running status.
void NormaliseSeeds() {
    using zarn::packaging::SmfTrack;
    using zarn::packaging::SmfWriter;
    // 96 ticks to the quarter, format 0: everything shares one track, and parts can be told apart
    // only by their channels.
    SmfWriter single(96, 0);
    SmfTrack& all = single.AddTrack();
    // The time signature is 6/8, as the format holds the denominator as a power of two: 3 stands
    // for 8.
    all.TrackName("Tune").Tempo(0, 500000).Tempo(0, 500000).TimeSignature(0, 6, 3, 36, 8).Marker(0, "Verse");
    // Three channels, 0, 1 and 9, in one track. Only note 60 gets a note-off; 36 and 67 are still
    // sounding when the track ends at tick 288.
    all.ProgramChange(0, 1, 40).NoteOn(0, 0, 60, 90).NoteOn(0, 9, 36, 90).NoteOn(48, 1, 67, 90).NoteOff(96, 0, 60);
    all.Meta(0, 0x21, std::vector<uint8_t>{0}).Raw(10, {0xF0, 0x02, 0x7E, 0xF7}).EndOfTrack(288);
    Seed("midi_normalise", "format_0", Bytes(single.GetBytes()));

    SmfWriter sequencer(480);
    // Unlike the first file, the two tempos at tick 0 disagree: 500000 microseconds a quarter is
    // 120 beats a minute, 400000 is 150.
    sequencer.AddTrack().TrackName("Song").Tempo(0, 500000).Tempo(0, 400000).Marker(1920, "Chorus @b 2");
    SmfTrack& piano = sequencer.AddTrack();
    // Controllers 101 and 100 at 0 select the pitch bend range, and controller 6 then sets it to
    // 12 semitones. The three only mean this in this order. The track also carries two names.
    piano.TrackName("Piano").TrackName("Keys").ControlChange(0, 0, 101, 0).ControlChange(0, 0, 100, 0);
    piano.ControlChange(0, 0, 6, 12).NoteOn(0, 0, 60, 100).NoteOn(0, 2, 48, 100).NoteOff(480, 0, 60);
    sequencer.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).ControlChange(1920, 0, 20, 2);
    // The last event has no status byte and reuses the 0x91 before it; its velocity of 0 makes
    // that note-on a note-off.
    sequencer.AddRawTrack({0x00, 0xFF, 0x03, 0x04, 'B', 'a', 's', 's', 0x00, 0x91, 0x28, 0x40, 0x60, 0x28, 0x00});
    Seed("midi_normalise", "sequencer", Bytes(sequencer.GetBytes()));
}

// Scores as notation programs export them: the theatre score the packager's
// tests write (a pickup, a vamp, endings, a D.S. al Coda, a fermata, a
// caesura, a transposing trumpet, drums on a second port) and a small one.
void MusicXmlSeeds() {
    Seed("musicxml_song", "theatre_score", packaging_test::TheatreScore());
    Seed("musicxml_song", "small_score",
         packaging_test::PartwiseScore("Small", {packaging_test::WholeNotes("P1", "Oboe", {{"A", 4}, {"B", 4}})}));
}

// Gives the same demo songs to three targets, as each reads plain MIDI files, then adds the seeds
// made for only one of them.
void MidiSeeds() {
    for (const auto& song : zarn::demo::MakeDemoSongs()) {
        const std::vector<uint8_t> bytes = song.midi.GetBytes();
        // The name up to its first dot; without a dot, find returns npos and the whole name is
        // kept.
        const std::string name = song.fileName.substr(0, song.fileName.find('.'));
        std::string safe;
        // Anything but letters and digits becomes an underscore, so "a-b c" would give "a_b_c".
        // The cast is needed because isalnum is undefined for a negative char.
        for (const char c : name) safe += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        Seed("midi_file", safe, Bytes(bytes));
        Seed("midi_import", safe, Bytes(bytes));
        Seed("midi_normalise", safe, Bytes(bytes));
    }
    NormaliseSeeds();
    MusicXmlSeeds();
}

// The backup link's messages, one of each kind, signed with the fuzz
// target's key; the selector byte 0 takes them as they are.
void SyncSeeds() {
    using namespace zarn::sync;
    const MessageSigner signer("fuzz key");
    const struct {
        const char* name;
        MessageKind kind;
    } kinds[] = {{"heartbeat", MessageKind::Heartbeat}, {"command", MessageKind::Command},
                 {"ping", MessageKind::Ping},           {"pong", MessageKind::Pong},
                 {"cue", MessageKind::Cue},             {"logpart", MessageKind::LogPart},
                 {"logrequest", MessageKind::LogRequest}};
    // Every kind gets the same filled fields, whether or not that kind has a use for them; only
    // kind and the seed's name change from one to the next.
    for (const auto& [name, kind] : kinds) {
        SyncMessage message;
        message.kind = kind;
        message.seq = 7;
        message.epoch = 1;
        message.sender = 42;
        message.role = Role::Leader;
        message.show = {"abc", "def"};
        message.sentNs = 1'000'000'000;
        message.state.song = "1";
        message.state.flowStatus = "Vamp";
        message.command.song = "2";
        message.logHash = "0123abcd";
        message.parts = 2;
        message.part = 1;
        message.bytes = "{\"songs\": []}";
        // The count form of the constructor is needed: a string made from the literal "\0" would
        // be empty, and the selector byte would be lost.
        Seed("show_sync_message", name, std::string(1, '\0') + EncodeMessage(message, signer));
    }
}

void OscSeeds() {
    const std::vector<std::string> addresses = {
        "/zarn/play", "/zarn/show/demo_show/song/1/stop", "/zarn/song/2/nextmarker", "/zarn/event/1.vamp.1/advance",
        "/zarn/sfx/sfx.1/play", "/zarn/sfx/*/stop", "/zarn/show/demo_show/volume"};
    int n = 0;
    for (const auto& address : addresses) {
        // The bare address, without padding, for the target that reads addresses only. The next
        // line wraps it as a packet with an empty type list, and raises n only there, so both
        // seeds bear the same number.
        Seed("osc_address", "address_" + std::to_string(n), address);
        Seed("osc_packet", "no_arguments_" + std::to_string(n++), OscWriter().Text(address).Text(",").bytes);
    }
    // The letters after the comma must match the words that follow in number and order: two floats
    // and an integer. The address takes 20 bytes with padding, the types 8 and the arguments 12,
    // 40 in all.
    Seed("osc_packet", "fadeto", OscWriter().Text("/zarn/song/1/fadeto").Text(",ffi").Word(FloatBits(2.5f)).Word(FloatBits(-6.0f)).Word(1).bytes);
    Seed("osc_packet", "sfx_fadeto", OscWriter().Text("/zarn/sfx/sfx.1/fadeto").Text(",fi").Word(FloatBits(-12.0f)).Word(3).bytes);
    Seed("osc_packet", "playheadfwd", OscWriter().Text("/zarn/playheadfwd").Text(",i").Word(480).bytes);
    Seed("osc_packet", "go_string", OscWriter().Text("/zarn/show/demo_show/go").Text(",s").Text("1.vamp.1").bytes);
    // Not an address but a show name, full of characters OSC reserves: space, #, comma, brackets,
    // braces and ?.
    Seed("osc_address", "safe_name", "Demo Show #1, [Act {II}]?");
    SyncSeeds();
}

// Lets the program's own classes save their settings into the scratch folder, then reads the files
// back as seeds. The loopback backend is in force throughout and outlives the objects made below.
void SettingsSeeds(const fs::path& scratch) {
    const auto loopback = midi_platform::LoopbackBackend::Create();
    const midi_platform::ScopedBackend scope(loopback);
    const fs::path commandsPath = scratch / "midiCommandSettings";
    {
        // The inner block destroys both objects before the file is read, so a save left to a
        // destructor would be on disk too. The commands refer to the dispatcher and so are
        // declared after it.
        MidiMessageDispatcher dispatcher;
        midi_commands::MidiCommands commands(dispatcher, commandsPath.string());
        // One command each on a note-on (0x90), a control change (0xB0) and a program change
        // (0xC0).
        commands.SetMidiCommand(2, 0x90, 0, 60);
        commands.SetMidiCommand(3, 0xB0, 9, 64);
        commands.SetMidiCommand(9, 0xC0, 15, 5);
    }
    Seed("midi_settings", "commands", Selector(0, ReadFile(commandsPath)));
    const fs::path timeCodePath = scratch / "midiTimeCodeSettings";
    {
        MidiTimeCodeController controller(timeCodePath.string());
        controller.SetFrameRate(static_cast<FrameRate>(2));
        // Shut down before the file is read below.
        controller.Shutdown();
    }
    Seed("midi_settings", "time_code", Selector(1, ReadFile(timeCodePath)));
}

// Needs the demo folder filled. The other seeds here are written out by hand and depend on nothing
// on disk.
void JsonSeeds(const fs::path& demo) {
    // The file list as the cast server describes a show copy.
    Seed("file_metadata", "demo_files", Json([&](auto& w) {
        w.StartObject();
        // The walk has no fixed order and the modification times are those of this run, so this
        // seed can differ between runs.
        for (const auto& entry : fs::recursive_directory_iterator(demo)) {
            if (!entry.is_regular_file()) continue;
            const auto metadata = zarn::meta::FileMetadata::CreateWithFileName(entry.path().string(), true);
            // The key is the path relative to the demo folder, which keeps the scratch folder's
            // name out of the seed. Its value is an array of size, modification time and checksum,
            // in that order.
            w.Key(fs::relative(entry.path(), demo).string().c_str());
            w.StartArray();
            w.Uint64(metadata.Size());
            w.Double(metadata.Modified());
            std::string hex;
            for (const uint8_t b : metadata.Checksum()) {
                static const char digits[] = "0123456789abcdef";
                // High half first, two digits a byte: 0xAF becomes "af".
                hex += digits[b >> 4];
                hex += digits[b & 15];
            }
            w.String(hex.c_str());
            w.EndArray();
        }
        w.EndObject();
    }));
    Seed("cast_song_header", "song_12", Json([](auto& w) {
        w.StartObject();
        w.Key("song_name");
        w.String("Overture");
        w.Key("song_number");
        w.String("12");
        w.Key("data_size");
        w.Uint64(123456);
        w.EndObject();
    }));
    Seed("sfx_definitions", "bell", Json([](auto& w) {
        w.StartObject();
        w.Key("name");
        w.String("Bell");
        w.Key("effect_id");
        w.String("bell");
        w.Key("output_path");
        w.String("OUT1");
        w.Key("volume");
        w.Double(0.75);
        w.Key("pan");
        w.Double(0.25);
        w.Key("reverb");
        w.Double(0.5);
        w.Key("repeats");
        w.Int(2);
        w.Key("fade_in");
        w.Uint(500);
        w.Key("fade_out");
        w.Uint(1000);
        w.EndObject();
    }));
    // Only the id is given, so the reader has to cope without all the other fields that the bell
    // seed sets.
    Seed("sfx_definitions", "minimal", Json([](auto& w) {
        w.StartObject();
        w.Key("effect_id");
        w.String("thunder");
        w.EndObject();
    }));
    Seed("asset_registry", "two_assets", Json([](auto& w) {
        w.StartObject();
        w.Key("filetype");
        w.String("zarn_assets");
        w.Key("version");
        w.String("1.0");
        w.Key("assets");
        w.StartArray();
        // std::pair{...} turns both literals into const char*, so the two pairs have one type
        // although their texts differ in length. The second file lies in a subfolder.
        for (const auto& [id, file] : {std::pair{"click", "click.wav"}, std::pair{"bell", "sub/bell.ogg"}}) {
            w.StartObject();
            w.Key("type");
            w.String("sound");
            w.Key("id");
            w.String(id);
            w.Key("group");
            w.String("effects");
            w.Key("name");
            w.String(id);
            w.Key("filename");
            w.String(file);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }));
}

// Little-endian numbers, as a SoundFont holds them.
std::string Le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    return out;
}

// A RIFF chunk with no pad byte after it, as FluidSynth reads a SoundFont.
std::string Chunk(const std::string& id, const std::string& data) { return id + Le(static_cast<uint32_t>(data.size()), 4) + data; }

// Names in SoundFont records are exactly 20 bytes: "Piano" gets 15 zeros, and a longer name is
// cut.
std::string Name20(const std::string& name) {
    std::string out = name;
    out.resize(20, '\0');
    return out;
}

// The smallest SoundFont FluidSynth plays: one preset of one instrument of
// one sample, of version 2.1 with even sample data, or 3.1 with an odd
// sample chunk.
std::string SoundFont(uint16_t major, size_t sampleBytes) {
    // The explicit length 6 keeps both zeros after "Seed"; without it the string would end at the
    // first one.
    const std::string info = "INFO" + Chunk("ifil", Le(major, 2) + Le(1, 2)) + Chunk("INAM", std::string("Seed\0\0", 6));
    const std::string sdta = "sdta" + Chunk("smpl", std::string(sampleBytes, '\x10'));
    const std::string phdr = Name20("Piano") + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 12) + Name20("EOP") + Le(0, 4) +
                             Le(1, 2) + Le(0, 12);
    // Each entry is a generator index and a modulator index of two bytes each. The closing entry's
    // 1 marks where the first zone's generators end. Preset and instrument have the same shape, so
    // this string serves as both pbag and ibag.
    const std::string bags = Le(0, 4) + Le(1, 2) + Le(0, 2);  // one zone with one generator, then the end
    // A single all-zero record, the closing one, as there are no modulators; it too is used twice.
    const std::string mods = std::string(10, '\0');
    const std::string inst = Name20("Piano") + Le(0, 2) + Name20("EOI") + Le(1, 2);
    // Sample start 0, end 40, loop from 8 to 32, counted in sample points and not in bytes, then
    // the rate of 44100 and the root key 60. The closing record has the same 46 bytes.
    const std::string shdr = Name20("Tone") + Le(0, 4) + Le(40, 4) + Le(8, 4) + Le(32, 4) + Le(44100, 4) + Le(60, 1) +
                             Le(0, 1) + Le(0, 2) + Le(1, 2) + Name20("EOS") + std::string(26, '\0');
    // The format fixes the order of these nine chunks. Generator 41 names the instrument of a
    // preset zone, and 53 the sample of an instrument zone; both point at entry 0.
    const std::string pdta = "pdta" + Chunk("phdr", phdr) + Chunk("pbag", bags) + Chunk("pmod", mods) +
                             Chunk("pgen", Le(41, 2) + Le(0, 6)) + Chunk("inst", inst) + Chunk("ibag", bags) +
                             Chunk("imod", mods) + Chunk("igen", Le(53, 2) + Le(0, 6)) + Chunk("shdr", shdr);
    return Chunk("RIFF", "sfbk" + Chunk("LIST", info) + Chunk("LIST", sdta) + Chunk("LIST", pdta));
}

void SoundFontSeeds() {
    Seed("sound_font", "sf2", SoundFont(2, 92));
    // With 91 bytes and no pad byte, the LIST chunk that follows starts at an odd offset.
    Seed("sound_font", "sf3_odd_samples", SoundFont(3, 91));
}

// The inputs of mended faults, replayed on every run.
void RegressionInputs(const fs::path& folder) {
    const fs::path saved = gRoot;
    // Seed has no folder parameter, so the root is swapped here and put back at the end.
    gRoot = folder;
    // Nested deeper than an 8 MB call stack holds for a recursive parse.
    const std::string nested(52366, '[');
    Seed("file_metadata", "nested_arrays", nested);
    Seed("cast_song_header", "nested_arrays", nested);
    // Extreme values that the writer writes: they must read back.
    CL::SfxProperties loud = zarn::test::SfxProps("bell", "OUT1");
    // FLT_MAX is the largest finite float, about 3.4e38. Infinity would not do here, as JSON has
    // no number for it.
    loud.setReverb(FLT_MAX);
    loud.setVolume(-FLT_MAX);
    loud.setPan(FLT_MAX);
    const CL::ChangeLog log = zarn::test::ChangeLogBuilder("Extremes")
                                  .Song("1", "One")
                                  .Sfx(480, loud)
                                  .TempoScale(0, 960, FLT_MAX)
                                  .Build();
    // The same log goes through the binary form and the JSON form, as each has its own way of
    // holding a float.
    Seed("change_log", "flt_max_binary_4_0", Written(log, cmn::FileVersion(4, 0)));
    std::ostringstream json;
    log.WriteJson(json, CL::LatestJsonFileVersion);
    Seed("change_log_json", "flt_max", json.str());

    // MIDI whose work once followed what it declares, not its bytes: a song
    // of 2^28 ticks in a few bytes, and a last track declaring bytes past the
    // end of the file.
    zarn::packaging::SmfWriter song(24);
    // 2^28 - 1 is the largest delta time that a MIDI file's four-byte number can hold. At 24 ticks
    // a quarter it comes to nearly 2.8 million bars of 4/4, while the piano track ends after one.
    song.AddTrack().TrackName("Conductor").Tempo(0, 500000).TimeSignature(0, 4, 2, 24, 8).EndOfTrack((1u << 28) - 1);
    song.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).EndOfTrack((1u << 28) - 1);
    song.AddTrack().TrackName("Piano").NoteOn(0, 0, 60, 100).NoteOff(24, 0, 60).EndOfTrack(96);
    const std::vector<uint8_t> whole = song.GetBytes();
    Seed("midi_import", "huge_length_small_file", Bytes(whole));
    // Drops the last six bytes but leaves the last track's declared length alone. The braces build
    // a new vector from the two iterators.
    Seed("midi_import", "track_past_the_end", Bytes({whole.begin(), whole.end() - 6}));

    // Score archives: an entry whose header claims 8 GiB, and control bytes
    // in an entry name that libarchive quotes in its error.
    using zarn::test::score::GreyPng;
    const std::string huge =
        zarn::test::score::WithFirstSizeClaimed(zarn::test::score::WriteTar({{"1.png", GreyPng(1)}}, false), "77777777777");
    Seed("score_archive", "size_past_the_archive", huge);
    const std::string named =
        zarn::test::score::WriteTar({{"1.png", GreyPng(1)}, {"\x1b[2J\n.png", std::string(2000, 'p')}}, false);
    // Counts on the first entry taking 1024 bytes, a header and one data block of 512 each. The
    // second header then ends at 1536, and 188 of the entry's 2000 bytes remain.
    Seed("score_archive", "control_bytes_in_a_name", named.substr(0, 1024 + 700));
    gRoot = saved;
}

}  // namespace

// Score archives as our writer makes them, plain and gzip: pages, hidden and
// other entries, and the damaged shapes a transfer leaves (cut, a broken header).
void ScoreArchiveSeeds() {
    using zarn::test::score::GreyPng;
    using zarn::test::score::WriteTar;
    // Real pages lie among a "._" file, a hidden file and a text file, both in a folder and at the
    // top, so a reader must choose as well as unpack.
    const std::vector<zarn::test::score::TarEntry> entries = {{"score/page1.png", GreyPng(0x20)},
                                                               {"._page1.png", GreyPng(0x40)},
                                                               {"notes.txt", "not a page"},
                                                               {"score/page2.png", GreyPng(0x60, 16, 4)},
                                                               {".hidden.png", GreyPng(0x80)},
                                                               {"cover.png", GreyPng(0xA0, 2, 2)}};
    for (const bool gzip : {false, true}) {
        const std::string tar = WriteTar(entries, gzip);
        const std::string kind = gzip ? "gzip_" : "plain_";
        Seed("score_archive", kind + "pages", tar);
        // Cuts the finished file at two thirds, so in the gzip case it is the compressed stream
        // that breaks off.
        Seed("score_archive", kind + "cut_in_a_page", tar.substr(0, tar.size() * 2 / 3));
        Seed("score_archive", kind + "one_page", WriteTar({{"1.png", GreyPng(1, 1, 1)}}, gzip));
    }
    std::string plain = WriteTar(entries, false);
    // Keeps the first entry's 1024 bytes and the first 100 of the next header, which is just its
    // name field. It must be taken before the next line changes plain.
    Seed("score_archive", "plain_cut_in_a_header", plain.substr(0, 1024 + 100));
    // The checksum field of a tar header starts at offset 148 and holds octal digits, so an x
    // there cannot be part of a valid one.
    plain[148] = 'x';  // the first header's checksum
    Seed("score_archive", "plain_broken_checksum", plain);
    Seed("score_archive", "empty_archive", WriteTar({}, false));
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_make_seeds <corpus folder> <regressions folder>\n";
        return 2;
    }
    gRoot = argv[1];
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("zarn-seeds-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const fs::path demo = scratch / "demo";
    // The three MIDI files, the show data, the change log.
    const std::vector<std::string> written = zarn::demo::WriteDemoShow(demo.string());
    // Indexes 3 and 4 follow the three MIDI files in the returned list. at() throws if the list is
    // shorter, where [] would read past its end.
    ShowAndBlockSeeds(written.at(3));
    ChangeLogSeeds(written.at(4));
    MidiSeeds();
    OscSeeds();
    ScoreArchiveSeeds();
    // Writes its files into scratch and not into demo, so they do not turn up in the file list
    // that JsonSeeds makes next.
    SettingsSeeds(scratch);
    JsonSeeds(demo);
    SoundFontSeeds();
    RegressionInputs(argv[2]);
    // Has to come after JsonSeeds, which still walks the demo folder inside scratch.
    fs::remove_all(scratch);
    return 0;
}
