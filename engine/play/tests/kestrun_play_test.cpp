// The console player as a new user meets it, run as a subprocess on a fresh
// demo show: help, each refusal (exit status and first line), and a WAV
// render that holds music and has the mode of any file the user makes.
// Every run gets its own XDG data home, so the default data folder is seen
// to appear only when a run succeeds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/song_log.h"
#include "demo/Sources/demo_show.h"
#include "tests/support/audio/audio_fixtures.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/played_midi/played_midi.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Starts kestrun_play under umask 022 with XDG_DATA_HOME set, its outputs
// into files in `outputs`.
pid_t StartPlay(const std::vector<std::string>& args, const fs::path& dataHome, const fs::path& outputs) {
    const std::string outPath = (outputs / "stdout").string();
    const std::string errPath = (outputs / "stderr").string();
    std::vector<std::string> argv{KESTRUN_PLAY_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(022);
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    return child;
}

// Waits for a started kestrun_play: its exit status and both outputs.
Outcome WaitPlay(pid_t child, const fs::path& outputs) {
    const std::string outPath = (outputs / "stdout").string();
    const std::string errPath = (outputs / "stderr").string();
    Outcome outcome;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.exit = WEXITSTATUS(status);
    outcome.out = ReadText(outPath);
    outcome.err = ReadText(errPath);
    return outcome;
}



// Seconds of a 44.1 kHz 16-bit stereo WAV; -1 when it is no such file.
double WavSeconds(const fs::path& path) {
    std::error_code error;
    const auto bytes = fs::file_size(path, error);
    if (error || bytes <= 44) return -1;
    return static_cast<double>(bytes - 44) / (44100.0 * 4.0);
}

// The RMS of a 16-bit PCM WAV's samples, 0-1; -1 when it is no such file.
double WavRms(const fs::path& path) {
    const std::string bytes = ReadText(path);
    if (bytes.size() <= 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return -1;
    double sum = 0;
    const std::size_t count = (bytes.size() - 44) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const auto low = static_cast<unsigned char>(bytes[44 + 2 * i]);
        const auto high = static_cast<unsigned char>(bytes[44 + 2 * i + 1]);
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
        sum += static_cast<double>(sample) * sample;
    }
    return count == 0 ? -1 : std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

class KestrunPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        showDir_ = new zarn::test::TempDir;
        zarn::demo::WriteDemoShow(showDir_->file("show"));
    }
    static void TearDownTestSuite() {
        delete showDir_;
        showDir_ = nullptr;
    }

    // Placeholders in arguments and expected texts: {show}, {work}.
    std::string Expand(std::string text) const {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{show}", showDir_->file("show")},
                                         {"{work}", work_.path().string()}}) {
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
        }
        return text;
    }

    Outcome Run(const std::vector<std::string>& args) { return WaitPlay(Start(args), outputs_.path()); }
    pid_t Start(const std::vector<std::string>& args) {
        std::vector<std::string> expanded;
        for (const std::string& arg : args) expanded.push_back(Expand(arg));
        return StartPlay(expanded, DataHome(), outputs_.path());
    }

    fs::path DataHome() const { return work_.path() / "xdg"; }
    fs::path DefaultDataFolder() const { return DataHome() / "zarn" / "kestrun"; }

    static zarn::test::TempDir* showDir_;
    zarn::test::TempDir work_;
    zarn::test::TempDir outputs_;
};

zarn::test::TempDir* KestrunPlay::showDir_ = nullptr;

struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit;
    bool onStdErr;
    std::string firstLine;  // the whole first line, placeholders expanded
};

TEST_F(KestrunPlay, AnswersEachCommandLineWithItsExitStatusAndFirstLine) {
    fs::create_directories(work_.path() / "empty");
    // Past the folder check, so the player itself starts and fails.
    fs::create_directories(work_.path() / "corrupt");
    std::ofstream(work_.path() / "corrupt" / "show.showdata") << "not show data";
    std::ofstream(work_.path() / "corrupt" / "show-1.0.logdata") << "not a change log";
    std::ofstream(work_.path() / "a_file") << "not a folder";
    const Case cases[] = {
        {"help", {"--help"}, 0, false,
         "usage: kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S] [--sink SINK]"
         " [--vamp-passes N] [--one-song] [--realtime] [--stems] [--sync-key-file FILE [--backup-of HOST[:PORT]]"
         " [--sync-port PORT]] [--cues-to HOST:PORT] [--decisions FILE]"},
        {"short help after a show", {"{show}", "-h"}, 0, false,
         "usage: kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S] [--sink SINK]"
         " [--vamp-passes N] [--one-song] [--realtime] [--stems] [--sync-key-file FILE [--backup-of HOST[:PORT]]"
         " [--sync-port PORT]] [--cues-to HOST:PORT] [--decisions FILE]"},
        {"a backup without the link's key", {"{show}", "--backup-of", "main.local"}, 2, true,
         "kestrun_play: --backup-of needs --sync-key-file: the link is signed with the shared key"},
        {"a backup of an address that does not read", {"{show}", "--sync-key-file", "{work}/a_file", "--backup-of",
                                                        "main:99999"}, 2, true,
         "kestrun_play: --backup-of \"main:99999\" is not HOST[:PORT]"},
        {"a link key that cannot be read", {"{show}", "--sync-key-file", "{work}/no_key"}, 1, true,
         "kestrun_play: the sync key file \"{work}/no_key\" cannot be read"},
        {"missing folder", {"{work}/no_show"}, 1, true,
         "kestrun_play: the show folder \"{work}/no_show\" does not exist"},
        {"folder without a show", {"{work}/empty"}, 1, true,
         "kestrun_play: the folder \"{work}/empty\" holds no show (no .showdata file)"},
        {"missing song", {"{show}", "--song", "9"}, 1, true,
         "kestrun_play: the show has no song \"9\"; its songs are 1, 2, 3"},
        {"unknown sink", {"{show}", "--sink", "none"}, 2, true,
         "kestrun_play: unknown sink \"none\"; the sinks are loopback, fluidsynth, jack, alsa, wav:<path> and midi:<path>"},
        {"WAV without a path", {"{show}", "--sink", "wav:"}, 2, true,
         "kestrun_play: --sink wav: needs a file path (wav:<path>)"},
        {"MIDI without a path", {"{show}", "--sink", "midi:"}, 2, true,
         "kestrun_play: --sink midi: needs a file path (midi:<path>)"},
        {"bad seconds", {"{show}", "--seconds", "-1"}, 2, true,
         "kestrun_play: --seconds needs a number of seconds, 0 or more"},
        {"no vamp passes", {"{show}", "--vamp-passes", "0"}, 2, true,
         "kestrun_play: --vamp-passes needs a whole number of passes, 1 or more"},
        {"vamp passes not a number", {"{show}", "--vamp-passes", "2x"}, 2, true,
         "kestrun_play: --vamp-passes needs a whole number of passes, 1 or more"},
        {"WAV in a missing folder", {"{show}", "--sink", "wav:{work}/no_folder/demo.wav"}, 1, true,
         "kestrun_play: the folder of the WAV file \"{work}/no_folder/demo.wav\" does not exist"},
        {"MIDI in a missing folder", {"{show}", "--sink", "midi:{work}/no_folder/demo.mid"}, 1, true,
         "kestrun_play: the folder of the MIDI file \"{work}/no_folder/demo.mid\" does not exist"},
        {"a change log that does not load", {"{work}/corrupt"}, 1, true,
         "kestrun_play: None of the change logs in the show folder can be read: \"show-1.0.logdata\": it is neither a "
         "binary change log (starting with \"ZARNCHLG\") nor a valid JSON change log: Invalid value. (at offset 1)"},
        {"a data folder that is a file", {"{show}", "--data", "{work}/a_file"}, 1, true,
         "kestrun_play: the data folder \"{work}/a_file\" is not a folder; give a folder for the player's settings "
         "(one that is missing is made)"},
        {"a data folder inside a file", {"{show}", "--data", "{work}/a_file/data"}, 1, true,
         "kestrun_play: the data folder \"{work}/a_file/data\" cannot be made: Not a directory"},
        {"a song asked of show data that does not load", {"{work}/corrupt", "--song", "1"}, 1, true,
         "kestrun_play: the show data \"{work}/corrupt/show.showdata\" does not load: Not a valid ZARN file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Run(c.args);
        EXPECT_EQ(outcome.exit, c.exit) << outcome.out << outcome.err;
        EXPECT_EQ(FirstLine(c.onStdErr ? outcome.err : outcome.out), Expand(c.firstLine));
        if (c.exit == 1) {
            EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        }
        if (c.exit != 0) {
            EXPECT_EQ(outcome.out.find("song loaded"), std::string::npos) << "nothing loads: " << outcome.out;
            EXPECT_FALSE(fs::exists(DataHome())) << "a failed run made a data folder";
        }
    }
}

// The demo's change log without its last song, as another show's would be.
std::string LogWithoutTheLastSong(const std::string& whole) {
    const CL::ChangeLog full(std::vector<uint8_t>(whole.begin(), whole.end()));
    CL::ChangeLog cut;
    for (auto it = full.song_logs_begin(); it != full.song_logs_end(); ++it) {
        if (std::next(it) != full.song_logs_end()) cut.AddSongLog(std::make_shared<CL::SongLog>(**it));
    }
    cut.SetVersion(cmn::ZARNVersion(9, 0));
    const std::vector<uint8_t> bytes = cut.SaveToVector();
    return std::string(bytes.begin(), bytes.end());
}

// A newest change log that is damaged, or lacks a song of the show, leaves
// the show on the older one; the user is told which file was passed over,
// why, and which one plays, and nothing is touched.
TEST_F(KestrunPlay, NamesANewerChangeLogItPassesOverAndTheOlderOneThatPlays) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> newerFrom;  // from the older file's bytes
        std::string reason;
    };
    const Case cases[] = {
        {"cut short", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); },
         "it is not a readable binary change log"},
        {"lacks a song", LogWithoutTheLastSong, "it has no entry for song 3 of the show data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path show = work_.path() / "versions";
        fs::remove_all(show);
        fs::copy(showDir_->file("show"), show, fs::copy_options::recursive);
        std::string older;
        for (const auto& entry : fs::directory_iterator(show)) {
            if (entry.path().extension() == ".logdata") older = entry.path().filename().string();
        }
        ASSERT_FALSE(older.empty());
        const std::string newer = older.substr(0, older.rfind('-')) + "-9.0.logdata";
        const std::string whole = ReadText(show / older);
        const std::string newerBytes = c.newerFrom(whole);
        std::ofstream(show / newer, std::ios::binary) << newerBytes;

        const Outcome outcome = Run({show.string(), "--sink", "loopback", "--seconds", "0.5"});
        EXPECT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
        EXPECT_NE(outcome.err.find("kestrun_play: the change log \"" + newer + "\" cannot be read (" + c.reason),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find("playing the older \"" + older + "\""), std::string::npos) << outcome.err;
        EXPECT_EQ(ReadText(show / newer), newerBytes) << "the passed-over file was changed";
        EXPECT_EQ(ReadText(show / older), whole);
    }
}

TEST_F(KestrunPlay, HelpListsEverySinkItAcceptsAndNoneItRefuses) {
    const Outcome help = Run({"--help"});
    ASSERT_EQ(help.exit, 0);
    EXPECT_TRUE(help.err.empty()) << help.err;
    for (const char* sink : {"loopback", "fluidsynth", "jack", "alsa", "wav:<path>", "midi:<path>"}) {
        EXPECT_NE(help.out.find(std::string("  ") + sink + " "), std::string::npos)
            << sink << " missing:\n" << help.out;
    }
    EXPECT_EQ(help.out.find("none"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find(DefaultDataFolder().string()), std::string::npos) << "names the default data folder";
    // What the console does for the buttons it lacks, side by side.
    EXPECT_NE(help.out.find("A caesura holds for two\nseconds, then the show goes on. A vamp, counted or not, is "
                            "released on its\nsecond pass (--vamp-passes N: its Nth)"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("  --vamp-passes N      release each vamp on its Nth pass (default 2)\n"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("\nIt sends no OSC cue unless --cues-to names where, and takes no OSC command.\n"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("\nIt plays the show's own sound effects"), std::string::npos) << help.out;
    EXPECT_FALSE(fs::exists(DataHome())) << "help makes no folder";
}

// The music the demo plays, rendered: the file is there only whole, has the
// usual mode under umask 022, and is not silence.
TEST_F(KestrunPlay, RendersTheDemoToAWavFileInTheDefaultDataFolder) {
    const fs::path wav = work_.path() / "demo.wav";
    const Outcome outcome = Run({"{show}", "--sink", "wav:" + wav.string(), "--seconds", "3"});
    ASSERT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("\nshow: Demo Show, song 1\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("WAV file: " + wav.string()), std::string::npos) << outcome.out;
    struct stat info {};
    ASSERT_EQ(::stat(wav.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_GT(WavRms(wav), 0.01) << "quieter than -40 dBFS: no music";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work_.path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"demo.wav", "xdg"})) << "a temporary file is left";
    EXPECT_TRUE(fs::is_directory(DefaultDataFolder())) << "the player keeps its settings in the program's folder";
}

// --seconds counts seconds of music: offline, the file holds exactly that
// (and the tail the render adds), a look of 20 ms at most more; at the
// music's pace it also holds the loading, which takes real time.
TEST_F(KestrunPlay, SecondsAreSecondsOfMusicInTheFileOfflineOrInRealTime) {
    const struct {
        const char* name;
        std::vector<std::string> pace;
        double atMostMore;
    } cases[] = {{"offline", {}, 0.03}, {"real time", {"--realtime"}, 5.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path wav = work_.path() / (std::string(c.name) + ".wav");
        std::vector<std::string> args = {"{show}", "--sink", "wav:" + wav.string(), "--seconds", "2"};
        args.insert(args.end(), c.pace.begin(), c.pace.end());
        const Outcome outcome = Run(args);
        ASSERT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
        const double musicAndTail = 2.0 + 0.5;
        EXPECT_GE(WavSeconds(wav), musicAndTail - 0.001);
        EXPECT_LE(WavSeconds(wav), musicAndTail + c.atMostMore);
        EXPECT_GT(WavRms(wav), 0.01) << "no music";
    }
}

// Without a device the sink needs: one line naming the missing device and the
// sinks that work. On a machine with the device there is nothing to refuse.
TEST_F(KestrunPlay, NamesAMissingDeviceAndTheSinksThatWork) {
    struct Device {
        const char* sink;
        std::string firstLineStart;
    };
    const Device devices[] = {
        {"alsa", "kestrun_play: --sink alsa needs the ALSA sequencer, and this machine has none"},
        {"fluidsynth", "kestrun_play: --sink fluidsynth needs an audio device, and FluidSynth finds none"},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.sink);
        const Outcome outcome = Run({"{show}", "--sink", d.sink, "--seconds", "0"});
        if (outcome.exit == 0) continue;  // the device is there
        EXPECT_EQ(outcome.exit, 1);
        EXPECT_EQ(outcome.err.rfind(d.firstLineStart, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        EXPECT_NE(outcome.err.find("; sinks that work here: loopback"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out.find("song loaded"), std::string::npos) << outcome.out;
        EXPECT_FALSE(fs::exists(DataHome()));
    }
}

// The automatic choice: when it finds no audio device its warning is followed
// by how to hear the show.
TEST_F(KestrunPlay, WithoutAnAudioDeviceSaysHowToHearTheShow) {
    const Outcome outcome = Run({"{show}", "--data", "{work}/data", "--seconds", "0"});
    ASSERT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
    const std::string silent = "WARNING: no audio output; the music plays silently\n";
    const std::size_t warning = outcome.out.find(silent);
    if (warning == std::string::npos) GTEST_SKIP() << "this machine has an audio device";
    EXPECT_EQ(FirstLine(outcome.out.substr(warning + silent.size())),
              "To hear the show without an audio device, render it to a file: --sink wav:FILE");
    EXPECT_TRUE(fs::is_directory(work_.path() / "data"));
    EXPECT_FALSE(fs::exists(DataHome())) << "--data replaces the default folder";
}

// A folder where a settings file of the data folder belongs is said as the
// window says it, "<path> is a folder, not a file.", never in the C++
// library's words, at the read and at the save of a file the run writes
// again, and the folder is left where it is.
TEST_F(KestrunPlay, AFolderInASettingsFilesPlaceIsSaidAsAFolder) {
    const std::string savedLine = "WARNING: SaveToFile error: {path} is a folder, not a file.";
    const struct {
        const char* file;
        std::vector<std::string> lines;  // {path}: the folder
    } cases[] = {
        {"midiCommandSettings", {"WARNING: LoadFromFile error: {path} is a folder, not a file.", savedLine}},
        {"midiTimeCodeSettings",
         {"MidiTimeCodeController::MidiTimeCodeController::LoadFromFile failed with {path} is a folder, not a file.",
          savedLine}},
        {"general_settings.zarn",
         {"WARNING: {path} is a folder, not a file. The output device is chosen automatically."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path data = work_.path() / "data";
        fs::remove_all(data);
        const fs::path folder = data / c.file;
        fs::create_directories(folder);
        // Without --sink: only then is the output device read from the settings.
        const Outcome outcome = Run({"{show}", "--data", data.string(), "--seconds", "0"});
        EXPECT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
        const std::string said = outcome.out + outcome.err;
        for (std::string line : c.lines) {
            line.replace(line.find("{path}"), 6, folder.string());
            EXPECT_NE(said.find(line + "\n"), std::string::npos) << line << "\n" << said;
        }
        for (const char* library : {"basic_filebuf", "Is a directory"}) {
            EXPECT_EQ(said.find(library), std::string::npos) << said;
        }
        EXPECT_TRUE(fs::is_directory(folder));
    }
}

// A show of one song at 240 bpm, ppqn 480, music from tick 1920 to 5760
// (2 s, a bar a second), with the edits of `log` (begun with the song).
void WriteOneSongShow(const fs::path& folder, zarn::test::ChangeLogBuilder& log) {
    zarn::test::SongDef song{"1", "Song 1", 480, 5760};
    song.tempos = {{0, 250'000}};
    zarn::test::TrackDef track;
    track.id = 0;
    track.name = "Beat";
    for (std::uint32_t k = 4; k < 12; ++k) {
        track.events.push_back(zarn::test::NoteOn(k * 480, static_cast<std::uint8_t>(48 + k)));
        track.events.push_back(zarn::test::NoteOff(k * 480 + 240, static_cast<std::uint8_t>(48 + k)));
    }
    song.tracks = {track};
    fs::create_directories(folder);
    zarn::test::WriteShowDataFile(folder, "V.showdata", zarn::test::BuildShow("V", {song}));
    zarn::test::WriteChangeLogFile(folder, "V-1.0.logdata", log.Build());
}

zarn::test::ChangeLogBuilder OneSongLog() {
    zarn::test::ChangeLogBuilder log("V");
    log.Song("1", "Song 1", 480, 5760);
    return log;
}

// The song with a vamp over its first bar (1 s a pass) that never ends by
// itself.
void WriteUnlimitedVampShow(const fs::path& folder) {
    auto log = OneSongLog();
    log.Vamp(1920, 3840, 0);
    WriteOneSongShow(folder, log);
}

// The console player has no Qt application, so no stock sound effect plays:
// that is said only of a stock effect the show names and the manifest has.
// A show without effects, or with only its own, hears nothing about effects.
TEST_F(KestrunPlay, SaysAStockEffectDoesNotPlayOnlyWhenTheShowHasOne) {
    // The stock manifest where the player looks for it: the data home's zarn folder.
    const fs::path manifest = DataHome() / "zarn" / "zarn_data" / "sfx" / "manifest.json";
    fs::create_directories(manifest.parent_path());
    std::ofstream(manifest) << R"({"metadata":{"version":"1.1","count":1,"ambientCount":1},)"
                            << R"("sfx":[{"id":"A","name":"Alarm","path":"a.sfx"}],)"
                            << R"("ambient":[{"id":"R","name":"Rain","path":"r.sfx"}]})";
    for (const char* file : {"a.sfx", "r.sfx"}) std::ofstream(manifest.parent_path() / file) << "effect";
    const std::string unplayable = "no Qt application";
    const struct {
        const char* name;
        std::function<void(zarn::test::ChangeLogBuilder&)> effects;
        const char* said;  // empty: nothing about effects
    } cases[] = {
        {"no effects", [](zarn::test::ChangeLogBuilder&) {}, ""},
        {"the show's own effect",
         [](zarn::test::ChangeLogBuilder& log) { log.Sfx(1920, zarn::test::SfxProps("door.wav")); }, ""},
        {"a stock effect",
         [](zarn::test::ChangeLogBuilder& log) { log.Sfx(1920, zarn::test::SfxProps("A")); },
         "WARNING: no Qt application; the stock sound effect \"A\" (song 1) is not played (the show's own effects "
         "are)\n"},
        {"a stock effect and a stock ambient region, each twice",
         [](zarn::test::ChangeLogBuilder& log) {
             log.Sfx(1920, zarn::test::SfxProps("A")).Sfx(2400, zarn::test::SfxProps("A"));
             log.Ambient(1920, 2880, zarn::test::SfxProps("R")).Ambient(3840, 4800, zarn::test::SfxProps("R"));
         },
         "WARNING: no Qt application; the stock sound effects \"A\" (song 1) and \"R\" (song 1) are not played "
         "(the show's own effects are)\n"},
    };
    const std::string wav = zarn::test::audio::EncodeWav16(zarn::test::audio::Sine(1, 44100, 4410), 1, 44100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path show = work_.path() / c.name;
        auto log = OneSongLog();
        c.effects(log);
        WriteOneSongShow(show, log);
        fs::create_directories(show / "sfx");
        std::ofstream(show / "sfx" / "door.wav", std::ios::binary) << wav;
        const Outcome outcome = Run({show.string(), "--sink", "loopback", "--seconds", "0.5"});
        EXPECT_EQ(outcome.exit, 0) << outcome.err;
        const std::string said = outcome.out + outcome.err;
        // The sanitizer pass builds without Qt, where no effect plays at all
        // and the player says so once at its start.
        if (said.find("built without Qt") != std::string::npos) GTEST_SKIP() << "a build without Qt plays no effects";
        if (std::string(c.said).empty()) {
            EXPECT_EQ(said.find("sound effect"), std::string::npos) << said;
            EXPECT_EQ(said.find(unplayable), std::string::npos) << said;
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(said.find(unplayable), said.rfind(unplayable)) << "said more than once: " << said;
        }
    }
}

// A console has no Exit Vamp button: the player releases the vamp on its
// second pass, and the render ends with the show, 2 s of music and one more
// pass of the vamp, plus the render's tail. Left unreleased it would run
// the 20 s limit.
TEST_F(KestrunPlay, ReleasesAnUnlimitedVampOnItsSecondPassAndFinishesTheRender) {
    WriteUnlimitedVampShow(work_.path() / "vamp");
    const fs::path wav = work_.path() / "vamp.wav";
    const Outcome outcome = Run({"{work}/vamp", "--sink", "wav:" + wav.string(), "--seconds", "20"});
    ASSERT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("status: \"Vamp 2\"\nreleasing the vamp on pass 2\n"), std::string::npos) << outcome.out;
    // Pass follows pass with no empty box between them.
    const std::size_t first = outcome.out.find("status: \"Vamp 1\"");
    const std::size_t second = outcome.out.find("status: \"Vamp 2\"");
    ASSERT_LT(first, second) << outcome.out;
    EXPECT_EQ(outcome.out.substr(first, second - first).find("status: \"\""), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("Vamp 3"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("end of show"), std::string::npos) << outcome.out;
    const double musicAndTail = 3.0 + 0.5;
    // Loading before the music and the shutdown after it are rendered too.
    EXPECT_GE(WavSeconds(wav), musicAndTail - 0.05);
    EXPECT_LE(WavSeconds(wav), musicAndTail + 8.0) << "the vamp went on";
}

// Each load is said once, and only of a song that plays: naming the song
// that opens the show loads it no second time, and another song is loaded
// in its place, not after it.
TEST_F(KestrunPlay, SaysEachSongLoadOnce) {
    const struct {
        std::vector<std::string> song;
        std::vector<std::string> loads;
        std::string show;
    } cases[] = {{{}, {"song loaded: 1"}, "show: Demo Show, song 1"},
                 {{"--song", "1"}, {"song loaded: 1"}, "show: Demo Show, song 1"},
                 {{"--song", "2"}, {"song loaded: 2"}, "show: Demo Show, song 2"}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"{show}", "--data", "{work}/data", "--sink", "loopback", "--seconds", "0.5"};
        args.insert(args.end(), c.song.begin(), c.song.end());
        SCOPED_TRACE(c.loads.back());
        const Outcome outcome = Run(args);
        ASSERT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
        std::vector<std::string> loads;
        std::istringstream lines(outcome.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("song loaded: ", 0) == 0) loads.push_back(line);
        }
        EXPECT_EQ(loads, c.loads) << outcome.out;
        EXPECT_NE(outcome.out.find("\n" + c.show + "\n"), std::string::npos) << outcome.out;
    }
}

// The status lines say what the window's flow-control box says: the word,
// and its count only where there is one. A skip region and a held caesura
// have none, so "Skip 0" or "Caesura 0" would be a count nobody made.
TEST_F(KestrunPlay, StatusLinesShowACountOnlyWhereThereIsOne) {
    auto log = OneSongLog();
    log.Fermata(1920, 2880).Caesura(4800);
    WriteOneSongShow(work_.path() / "flow", log);
    const Outcome outcome = Run({"{work}/flow", "--data", "{work}/data", "--sink", "loopback", "--seconds", "20"});
    ASSERT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
    for (const char* line : {"status: \"Skip\"\n", "status: \"Caesura 1\"\n", "status: \"Caesura\"\n"}) {
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line << " missing from:\n" << outcome.out;
    }
    EXPECT_EQ(outcome.out.find(" 0\""), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("end of show"), std::string::npos) << outcome.out;
    // Each line says a change: an empty box only once something was in it,
    // and no state twice in a row (going on after the hold).
    EXPECT_LT(outcome.out.find("status: \"Skip\""), outcome.out.find("status: \"\"")) << outcome.out;
    std::vector<std::string> states;
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("state: ", 0) == 0) states.push_back(line);
    }
    EXPECT_EQ(std::adjacent_find(states.begin(), states.end()), states.end()) << outcome.out;
}

// A drum kit alone (channel 10, track 9) at 240 bpm, ppqn 480, bars 1 to 8
// (ticks 1920 to kDrumSongEnd, a bar a second): a program and a volume at
// the start, then a hit on every beat that lasts to the next beat, so at
// every bar line the last hit is still held when the next one comes.
constexpr std::uint32_t kDrumSongEnd = 9 * 1920;

void WriteDrumShow(const fs::path& folder, zarn::test::ChangeLogBuilder& log) {
    zarn::test::SongDef song{"1", "Drums", 480, kDrumSongEnd};
    song.tempos = {{0, 250'000}};
    zarn::test::TrackDef track;
    track.id = 9;
    track.name = "Drums";
    track.events = {zarn::test::ProgramChange(0, 0), zarn::test::ControlChange(0, 7, 110)};
    constexpr std::uint8_t kKit[] = {36, 42, 38, 42};
    for (std::uint32_t beat = 4; beat < kDrumSongEnd / 480; ++beat) {
        const std::uint8_t key = kKit[beat % 4];
        track.events.push_back(zarn::test::NoteOn(beat * 480, key));
        track.events.push_back(zarn::test::NoteOff((beat + 1) * 480, key));
    }
    song.tracks = {track};
    fs::create_directories(folder);
    zarn::test::WriteShowDataFile(folder, "D.showdata", zarn::test::BuildShow("D", {song}));
    zarn::test::WriteChangeLogFile(folder, "D-1.0.logdata", log.Build());
}

// Where two WAV files first differ, in seconds of sound; -1 when they are
// the same.
double FirstDifference(const fs::path& a, const fs::path& b) {
    const std::string one = ReadText(a);
    const std::string two = ReadText(b);
    const auto [at, other] = std::mismatch(one.begin(), one.end(), two.begin(), two.end());
    if (at == one.end() && other == two.end()) return -1;
    const auto offset = static_cast<double>(std::distance(one.begin(), at));
    return std::max(0.0, offset - 44) / (44100.0 * 4.0);
}

// The drum kit keeps its keys under a transposition and is not struck again
// where one begins or ends: rendered with a transposition over bars 3 to 5,
// or over the whole song, the song is the same, sample for sample, as
// without one.
TEST_F(KestrunPlay, ATranspositionLeavesTheDrumKitAsItIsAtItsEdgesToo) {
    const auto render = [this](const std::string& name, zarn::test::ChangeLogBuilder& log) {
        WriteDrumShow(work_.path() / name, log);
        const fs::path wav = work_.path() / (name + ".wav");
        const Outcome outcome = Run({"{work}/" + name, "--sink", "wav:" + wav.string()});
        EXPECT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
        return wav;
    };
    zarn::test::ChangeLogBuilder plain("D");
    plain.Song("1", "Drums", 480, kDrumSongEnd);
    const fs::path without = render("plain", plain);
    ASSERT_GT(WavRms(without), 0.01) << "no drums";
    const struct {
        const char* name;
        std::uint32_t start;
        std::uint32_t end;
    } cases[] = {{"bars", 3 * 1920, 6 * 1920}, {"song", 1920, kDrumSongEnd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::ChangeLogBuilder log("D");
        log.Song("1", "Drums", 480, kDrumSongEnd).Transpose(c.start, c.end, 2);
        EXPECT_EQ(FirstDifference(without, render(c.name, log)), -1) << "seconds into the render";
    }
}

// The file's folder vanishes while the render runs: the file cannot be
// completed, which is a failure, said in one line, and no file is left. A
// WAV render has opened its temporary file by then; a MIDI file is written
// only at the end, once the show has played.
TEST_F(KestrunPlay, ARenderWhoseFileCannotBeCompletedExitsOneWithOneLine) {
    struct Case {
        std::string sink;
        std::string file;
        std::function<bool(const fs::path& folder)> underWay;
        std::string failure;  // after the path
        std::string word;     // said once
    };
    const Case cases[] = {
        {"wav:", "demo.wav", [](const fs::path& folder) { return !fs::is_empty(folder); }, ": ", "Cannot complete"},
        {"midi:", "demo.mid",
         [this](const fs::path&) { return ReadText(outputs_.path() / "stdout").find("state: playing") != std::string::npos; },
         ": cannot be opened for writing (No such file or directory)\n", "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sink);
        const fs::path folder = work_.path() / "vanishing";
        fs::create_directories(folder);
        const fs::path file = folder / c.file;
        fs::remove(outputs_.path() / "stdout");  // the case before's
        // At the music's pace, so the folder goes while the render runs.
        const pid_t child = Start({"{show}", "--sink", c.sink + file.string(), "--seconds", "3", "--realtime"});
        ASSERT_GT(child, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!c.underWay(folder) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const bool underWay = c.underWay(folder);
        fs::remove_all(folder);
        const Outcome outcome = WaitPlay(child, outputs_.path());
        ASSERT_TRUE(underWay) << "the render never got under way: " << outcome.out << outcome.err;
        EXPECT_EQ(outcome.exit, 1) << outcome.out << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        const std::string failure = "kestrun_play: " + (c.sink == "wav:" ? "Cannot complete " : std::string()) +
                                    file.string() + c.failure;
        EXPECT_EQ(outcome.err.rfind(failure, 0), 0u) << outcome.err;
        EXPECT_EQ(outcome.out.find(c.word), std::string::npos) << "no second word of it: " << outcome.out;
        EXPECT_FALSE(fs::exists(folder));
    }
}

// What is at a WAV or MIDI path and is not a regular file is never
// replaced: a named pipe or a folder is refused before anything renders
// (exit 2), as a device is for a MIDI file; a character device is written
// in place as a WAV file, so a device that takes no data fails the render
// (exit 1). Each says so in one line.
TEST_F(KestrunPlay, AFilePathThatIsNoRegularFileIsNeverReplaced) {
    struct NotAFile {
        const char* name;
        std::function<void(const fs::path&)> make;  // empty: the path is there already
        std::string sink;                           // the path follows
        std::string path;
        int exit;
        std::string firstLine;
        fs::file_type stays;
    };
    const auto pipe = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
    const auto folder = [](const fs::path& p) { fs::create_directory(p); };
    const NotAFile cases[] = {
        {"a named pipe", pipe, "wav:", "{work}/pipe.wav", 2,
         "kestrun_play: The WAV file path is a named pipe (FIFO), not a regular file or a character device: "
         "{work}/pipe.wav",
         fs::file_type::fifo},
        {"a folder", folder, "wav:", "{work}/folder.wav", 2,
         "kestrun_play: The WAV file path is a folder: {work}/folder.wav", fs::file_type::directory},
        {"a device that takes no data", {}, "wav:", "/dev/full", 1,
         "kestrun_play: Cannot complete /dev/full: No space left on device", fs::file_type::character},
        {"a named pipe for a MIDI file", pipe, "midi:", "{work}/pipe.mid", 2,
         "kestrun_play: The MIDI file path is a named pipe (FIFO), not a regular file: {work}/pipe.mid",
         fs::file_type::fifo},
        {"a folder for a MIDI file", folder, "midi:", "{work}/folder.mid", 2,
         "kestrun_play: The MIDI file path is a folder: {work}/folder.mid", fs::file_type::directory},
        {"a device for a MIDI file", {}, "midi:", "/dev/null", 2,
         "kestrun_play: The MIDI file path is a character device, not a regular file: /dev/null",
         fs::file_type::character},
    };
    for (const NotAFile& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = Expand(c.path);
        if (c.make) {
            c.make(path);
        } else if (fs::status(path).type() != c.stays) {
            GTEST_LOG_(INFO) << path << " is missing here";
            continue;
        }
        const Outcome outcome = Run({"{show}", "--sink", c.sink + path.string(), "--seconds", "1"});
        EXPECT_EQ(outcome.exit, c.exit) << outcome.out << outcome.err;
        EXPECT_EQ(outcome.err, Expand(c.firstLine) + "\n") << "one line";
        EXPECT_EQ(fs::symlink_status(path).type(), c.stays) << "replaced";
        if (c.exit == 2) {
            EXPECT_EQ(outcome.out, "") << "nothing loads or renders";
        }
        EXPECT_FALSE(fs::exists(DataHome())) << "a failed run made a data folder";
        if (!c.make) continue;  // a device of the system: not ours to remove
        if (c.stays == fs::file_type::directory) EXPECT_TRUE(fs::is_empty(path));
        fs::remove(path);
        EXPECT_TRUE(fs::is_empty(work_.path())) << "something was left beside the path";
    }
}

// A device node made for the test named as the WAV file: the show renders
// into it and it is still the device afterwards.
TEST_F(KestrunPlay, RendersIntoACharacterDeviceAndLeavesItADevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    const fs::path node = work_.path() / "null.wav";
    if (::mknod(node.c_str(), S_IFCHR | 0666, null.st_rdev) != 0) GTEST_SKIP() << "mknod refused here";
    const Outcome outcome = Run({"{show}", "--sink", "wav:" + node.string(), "--seconds", "1"});
    EXPECT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.err, "");
    struct stat after {};
    ASSERT_EQ(::lstat(node.c_str(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device was replaced by a file";
    EXPECT_EQ(after.st_rdev, null.st_rdev);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work_.path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"null.wav", "xdg"})) << "a temporary file is left";
}

// The demo written to a MIDI file: there only whole, with the usual mode
// under umask 22, a track for its one port, and its songs' bars named in the
// order they played.
TEST_F(KestrunPlay, WritesTheDemoAsPlayedToAMidiFile) {
    const fs::path midi = work_.path() / "demo.mid";
    const Outcome outcome = Run({"{show}", "--sink", "midi:" + midi.string()});
    ASSERT_EQ(outcome.exit, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("\nMIDI file: " + midi.string() + "\n"), std::string::npos) << outcome.out;
    struct stat info {};
    ASSERT_EQ(::stat(midi.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work_.path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"demo.mid", "xdg"})) << "a temporary file is left";

    const zarn::test::PlayedMidi played = zarn::test::ReadPlayedMidi(midi);
    EXPECT_EQ(played.format, 1);
    EXPECT_EQ(played.trackPorts, (std::vector<int>{0}));
    EXPECT_GT(zarn::test::NoteOns(played.ports.at(0)).size(), 100u);
    std::vector<std::string> songs;
    for (const zarn::test::PlayedBar& bar : played.bars) {
        if (songs.empty() || songs.back() != bar.song) songs.push_back(bar.song);
    }
    EXPECT_EQ(songs, (std::vector<std::string>{"1", "2", "3"})) << "the whole show, song by song";
    ASSERT_FALSE(played.bars.empty());
    EXPECT_EQ(played.bars.front().bar, "1");
    EXPECT_EQ(played.bars.front().microseconds, 0u) << "the show starts at its first bar";
}

}  // namespace
