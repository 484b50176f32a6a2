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
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "demo/Sources/demo_show.h"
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

// Runs kestrun_play under umask 022 with XDG_DATA_HOME set; its exit
// status and both outputs.
Outcome RunPlay(const std::vector<std::string>& args, const fs::path& dataHome, const fs::path& outputs) {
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
    Outcome outcome;
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.exit = WEXITSTATUS(status);
    outcome.out = ReadText(outPath);
    outcome.err = ReadText(errPath);
    return outcome;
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

    Outcome Run(const std::vector<std::string>& args) {
        std::vector<std::string> expanded;
        for (const std::string& arg : args) expanded.push_back(Expand(arg));
        return RunPlay(expanded, DataHome(), outputs_.path());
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
    const Case cases[] = {
        {"help", {"--help"}, 0, false,
         "usage: kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S] [--sink SINK]"},
        {"short help after a show", {"{show}", "-h"}, 0, false,
         "usage: kestrun_play <showFolder> [--data <dataFolder>] [--song N] [--seconds S] [--sink SINK]"},
        {"missing folder", {"{work}/no_show"}, 1, true,
         "kestrun_play: the show folder \"{work}/no_show\" does not exist"},
        {"folder without a show", {"{work}/empty"}, 1, true,
         "kestrun_play: the folder \"{work}/empty\" holds no show (no .showdata file)"},
        {"missing song", {"{show}", "--song", "9"}, 1, true,
         "kestrun_play: the show has no song \"9\"; its songs are 1, 2, 3"},
        {"unknown sink", {"{show}", "--sink", "none"}, 2, true,
         "kestrun_play: unknown sink \"none\"; the sinks are loopback, fluidsynth, alsa and wav:<path>"},
        {"WAV without a path", {"{show}", "--sink", "wav:"}, 2, true,
         "kestrun_play: --sink wav: needs a file path (wav:<path>)"},
        {"bad seconds", {"{show}", "--seconds", "-1"}, 2, true,
         "kestrun_play: --seconds needs a number of seconds, 0 or more"},
        {"WAV in a missing folder", {"{show}", "--sink", "wav:{work}/no_folder/demo.wav"}, 1, true,
         "kestrun_play: the folder of the WAV file \"{work}/no_folder/demo.wav\" does not exist"},
        {"a change log that does not load", {"{work}/corrupt"}, 1, true,
         "kestrun_play: None of the change logs in the show folder can be read: \"show-1.0.logdata\": it is neither a "
         "binary change log (starting with \"ZARNCHLG\") nor a valid JSON change log: Invalid value. (at offset 1)"},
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

TEST_F(KestrunPlay, HelpListsEverySinkItAcceptsAndNoneItRefuses) {
    const Outcome help = Run({"--help"});
    ASSERT_EQ(help.exit, 0);
    EXPECT_TRUE(help.err.empty()) << help.err;
    for (const char* sink : {"loopback", "fluidsynth", "alsa", "wav:<path>"}) {
        EXPECT_NE(help.out.find(std::string("  ") + sink + " "), std::string::npos)
            << sink << " missing:\n" << help.out;
    }
    EXPECT_EQ(help.out.find("none"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find(DefaultDataFolder().string()), std::string::npos) << "names the default data folder";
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

}  // namespace
