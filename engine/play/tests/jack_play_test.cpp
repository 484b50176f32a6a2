// The console player on JACK, against a dummy-driver server the test starts
// itself: a 40-staff pit book in 8 stems, each stem's ports recorded by a
// client of the test, must carry its own section only; the first start
// connects to system playback and keeps the connections; a server that goes
// away mid-song is said and the output comes back with the server; no
// server at all is refused in words.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/jack/jack_recorder.h"
#include "tests/support/jack/jack_test_server.h"
#include "tests/support/shows/pit_book.h"
#include "tests/support/subprocess.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Bounds each single wait, not a whole test: a test that waits three times can take three times
// this before it fails.
constexpr auto kDeadline = std::chrono::seconds(90);
// Length of one level bin of the recorder. Bin counts times this give seconds, so it has to match
// the bins that Levels() returns.
constexpr double kBinSeconds = 0.1;

// A file that cannot be opened reads as empty text, so a poll may start before the child has made
// its output file.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// kestrun_play running in the background; ended by its id when the test ends.
class Player {
public:
    Player(const std::vector<std::string>& args, const std::string& server, const fs::path& scratch)
        : out_(scratch / "stdout"), err_(scratch / "stderr") {
        // Must come before the fork: O_CREAT in the child makes the output files but not the
        // folder they lie in.
        fs::create_directories(scratch);
        std::vector<std::string> argv{KESTRUN_PLAY_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        // The pointers lead into argv's own strings, so argv must not change from here to the
        // execv, which also needs the closing null.
        for (std::string& arg : argv) raw.push_back(arg.data());
        raw.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (scratch / "xdg").c_str(), 1);
            const int out = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Status 126 means the outputs could not be redirected and 127, below, that the
            // program could not be run. _exit leaves the test's own exit handlers and unflushed
            // streams, copied by the fork, alone.
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
    }
    ~Player() {
        // Reached with a live child when an ASSERT leaves the test early or Wait timed out. A
        // child already reaped is skipped, since its id may belong to another process by then.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Waits for its end; -1 when it did not end by the deadline.
    int Wait() {
        // Polls with WNOHANG because waitpid has no time limit of its own.
        const auto deadline = Clock::now() + kDeadline;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // A child ended by a signal also gives -1, so a 0 after SIGTERM means the player
                // caught the signal and left by itself.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // exited_ stays false here, which leaves the kill and the reaping to the destructor.
        return -1;
    }
    // Call it before Wait has returned an exit status; after that the id is no longer the
    // player's.
    void Signal(int signal) const { ::kill(pid_, signal); }
    std::string Out() const { return ReadText(out_); }
    std::string Err() const { return ReadText(err_); }
    // Waits until its standard output holds `text`.
    bool WaitForOutput(const std::string& text) const {
        // Reads the whole file again at each look, so text printed before the call counts too. It
        // does not notice a player that has ended: the wait then runs to the deadline.
        const auto deadline = Clock::now() + kDeadline;
        while (Clock::now() < deadline) {
            if (Out().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    fs::path out_;
    fs::path err_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The bins in which a port is loud: above a tenth of its own peak.
std::pair<std::size_t, std::size_t> LoudSpan(const std::vector<double>& levels) {
    const double peak = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
    // With no loud bin the result is {size, 0}, first beyond last.
    std::size_t first = levels.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Strictly above, so an all-zero port has no loud bin. Levels 0, 0.01, 0.2, 0.1, 0.015
        // have the peak 0.2 and the limit 0.02, which gives {2, 3}. Quiet bins between two loud
        // ones do not split the span.
        if (levels[i] > peak / 10) {
            first = std::min(first, i);
            last = i;
        }
    }
    return {first, last};
}

// GoogleTest builds the fixture anew for each test, so every test has its own server, show and
// data folder.
class JackPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test's body from running.
        if (!server_.Running()) FAIL() << server_.Problem();
    }
    std::vector<std::string> Args(const std::vector<std::string>& more) const {
        std::vector<std::string> args{show_.string(), "--data", data_.string(), "--sink", "jack"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    zarn::test::JackTestServer server_;
    // The order of these members matters: show_ and data_ are built from work_, and book_ writes
    // the show into show_.
    zarn::test::TempDir work_;
    fs::path show_ = work_.path() / "show";
    fs::path data_ = work_.path() / "data";
    zarn::test::PitBook book_ = zarn::test::WritePitBookFolder(show_);
};

TEST_F(JackPlay, EachStemsPortsCarryItsOwnSectionOnly) {
    // The recorder's inputs are patched in the connections the player keeps,
    // so they are there before the first note.
    std::vector<std::string> inputs;
    // One input per section, in the book's order, so levels[s] below belongs to sections[s]; the
    // effects input comes last and is read with back().
    for (const std::string& section : book_.sections) inputs.push_back(section + " L");
    inputs.push_back("Effects L");
    zarn::test::JackRecorder recorder(server_.Name(), "recorder", inputs);
    ASSERT_TRUE(recorder.Ok());
    fs::create_directories(data_);
    {
        // The inner block closes the file, and so flushes it, before the player starts and reads
        // it.
        std::ofstream kept(data_ / "jack_connections.txt");
        kept << "connect\tsystem playback\n";
        for (const std::string& input : inputs) kept << input << "\trecorder:" << input << "\n";
    }

    Player player(Args({"--one-song"}), server_.Name(), work_.path() / "run");
    ASSERT_EQ(player.Wait(), 0) << player.Out() << player.Err();
    const std::vector<std::vector<double>> levels = recorder.Levels();
    std::size_t previousEnd = 0;
    for (std::size_t s = 0; s < book_.sections.size(); ++s) {
        const std::vector<double>& stem = levels[s];
        ASSERT_FALSE(stem.empty());
        // An absolute floor, needed because LoudSpan measures against the port's own peak and
        // would find a span in the faintest noise.
        EXPECT_GT(*std::max_element(stem.begin(), stem.end()), 0.002) << book_.sections[s] << " is silent";
        const auto [first, last] = LoudSpan(stem);
        // Loud only while its own section plays: one note and its release.
        EXPECT_LE(static_cast<double>(last - first) * kBinSeconds, book_.windowSeconds)
            << book_.sections[s] << " sounds outside its section's window";
        // Sharing a single bin already fails: if one section is last loud in bin 26, the next may
        // start in bin 27 at the earliest.
        if (s > 0) EXPECT_GT(first, previousEnd) << book_.sections[s] << " sounds with the section before it";
        previousEnd = last;
    }
    // Exactly zero, not merely quiet: a trace of the music in this stem fails the test.
    const std::vector<double>& effects = levels.back();
    EXPECT_EQ(*std::max_element(effects.begin(), effects.end()), 0.0) << "the music reached the effects stem";
}

TEST_F(JackPlay, TheFirstStartConnectsToSystemPlaybackAndTheConnectionsAreKept) {
    // Has no inputs, as it only asks the server who is connected.
    zarn::test::JackRecorder watcher(server_.Name(), "watcher", {});
    ASSERT_TRUE(watcher.Ok());
    Player player(Args({"--seconds", "60"}), server_.Name(), work_.path() / "run");
    ASSERT_TRUE(player.WaitForOutput("state: playing")) << player.Out() << player.Err();
    // Asked while the player still runs, because a client's connections vanish with it.
    const std::vector<std::string> left = watcher.ConnectionsOf("system:playback_1");
    EXPECT_NE(std::find(left.begin(), left.end(), "Kestrun:Strings L"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "Kestrun:Reverb and chorus L"), left.end());
    player.Signal(SIGTERM);
    EXPECT_EQ(player.Wait(), 0) << player.Err();
    // Read only after the player has ended, so a save made on the way out is included.
    const std::string kept = ReadText(data_ / "jack_connections.txt");
    EXPECT_NE(kept.find("connect\tsystem playback\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("Strings L\tsystem:playback_1\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("Drum kit R\tsystem:playback_2\n"), std::string::npos) << kept;
}

TEST_F(JackPlay, AServerThatGoesAwayIsSaidAndTheOutputComesBackWithIt) {
    Player player(Args({"--seconds", "120"}), server_.Name(), work_.path() / "run");
    ASSERT_TRUE(player.WaitForOutput("state: playing")) << player.Out() << player.Err();
    server_.Stop();
    ASSERT_TRUE(player.WaitForOutput("The JACK server stopped or threw the program out")) << player.Out();
    ASSERT_TRUE(server_.Restart()) << server_.Problem();
    ASSERT_TRUE(player.WaitForOutput("JACK: the output is back")) << player.Out() << player.Err();
    // Made after the restart, as a client of the stopped server would not carry over to the new
    // one.
    zarn::test::JackRecorder watcher(server_.Name(), "watcher", {});
    ASSERT_TRUE(watcher.Ok());
    EXPECT_FALSE(watcher.ConnectionsOf("Kestrun:Keys L").empty()) << "the connections were not restored";
    player.Signal(SIGTERM);
    EXPECT_EQ(player.Wait(), 0) << player.Out() << player.Err();
}

TEST_F(JackPlay, AServerBackAtAnotherRateIsNotTakenAndSaidSo) {
    Player player(Args({"--seconds", "120"}), server_.Name(), work_.path() / "run");
    ASSERT_TRUE(player.WaitForOutput("state: playing")) << player.Out() << player.Err();
    ASSERT_TRUE(server_.Restart(44100)) << server_.Problem();
    ASSERT_TRUE(player.WaitForOutput("The JACK server stopped or threw the program out")) << player.Out();
    ASSERT_TRUE(player.WaitForOutput("The JACK server came back at 44100 Hz instead of 48000 Hz.")) << player.Out();
    zarn::test::JackRecorder watcher(server_.Name(), "watcher", {});
    ASSERT_TRUE(watcher.Ok());
    // The message awaited above shows that the player has already seen the new server, so an empty
    // list is not just a look taken too early.
    EXPECT_TRUE(watcher.ConnectionsOf("system:playback_1").empty()) << "the player joined at the wrong rate";
    player.Signal(SIGTERM);
    EXPECT_EQ(player.Wait(), 0) << player.Out() << player.Err();
}

TEST_F(JackPlay, WithoutAServerTheSinkIsRefusedInWords) {
    // The fixture's server is running, but under another name, so the refusal concerns the server
    // asked for and not whether any exists.
    const zarn::test::ProgramRun run = zarn::test::RunProgram(
        {KESTRUN_PLAY_PATH, show_.string(), "--data", data_.string(), "--sink", "jack", "--seconds", "1"},
        {{"JACK_DEFAULT_SERVER", server_.Name() + "_none"}}, work_.path() / "none");
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "kestrun_play: --sink jack cannot play: No JACK server is running (this program never starts one: "
              "start it with qjackctl, jackd or PipeWire's pw-jack).");
}

}  // namespace
