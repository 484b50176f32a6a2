#pragma once
// A main and a backup console player on one machine, as the backup test and
// the backup benchmark run them: a show of vamps, repeats, caesuras and a cue
// on every bar, the backup's link through a relay that drops, duplicates,
// reorders and can cut, the show's cues caught by a listener, and the
// figures computed from each player's record of which tick it heard when.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zarn::backup_rig {

namespace fs = std::filesystem;

// The show: song "1", 120 bpm, a bar (1920 ticks) every two seconds, a cue
// "c<bar>" at every bar line. `sections` times: two bars, an unlimited vamp
// over two bars, two bars, a repeat of two bars played twice more, two bars
// and a caesura on the next bar line. Then four bars, an unlimited vamp of
// two bars (where the main dies) and two bars.
struct ShowPlan {
    int sections = 2;
    // The bar after which each bar's cue may come: the next bar, or a loop's
    // first bar after its last.
    std::vector<std::vector<int>> successors;
    int lastVampFirstBar = 0;
};
ShowPlan WriteShow(const fs::path& folder, int sections);

// A child process, ended by its id (SIGKILL) when it is let go.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const fs::path& home, const fs::path& out);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    void Kill(int signal);
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

std::int64_t SteadyNs();
std::string ReadText(const fs::path& path);
bool WaitFor(const std::function<bool()>& ready, std::chrono::seconds limit);
std::uint16_t FreeUdpPort();

// Between the backup and the main: drops 1 %, duplicates 1 %, holds 1 % back
// behind the next datagram, each held up to 2 ms; drops all while cut.
class Relay {
public:
    explicit Relay(std::uint16_t mainPort);
    ~Relay();
    std::uint16_t Port() const { return port_; }
    void Cut(bool cut) { cut_.store(cut); }
    struct Counts {
        int passed = 0, dropped = 0, duplicated = 0, reordered = 0, cut = 0;
    };
    Counts Counted();

private:
    void Run_();
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::uint16_t mainPort_ = 0;
    std::atomic<bool> cut_{false};
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    Counts counts_;
    std::thread thread_;
};

// Catches the "/zarn/cue" datagrams the players send: the cue's bar and when.
class CueListener {
public:
    CueListener();
    ~CueListener();
    std::uint16_t Port() const { return port_; }
    struct Cue {
        int bar;
        std::int64_t ns;
    };
    std::vector<Cue> Cues();

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    std::vector<Cue> cues_;
    std::thread thread_;
};

// How often `part` occurs in `text`.
std::size_t CountOf(const std::string& text, const std::string& part);

// A main console player of `program` on root/show listening on mainPort,
// taking the decisions of the file (none when empty), recording its ticks as
// root/<name>.ticks and printing to root/<name>.out.
std::unique_ptr<Child> StartMain(const std::string& program, const fs::path& root, const std::string& name,
                                 std::uint16_t mainPort, const CueListener& cues, const fs::path& decisions = {});
// Its backup through the relay, its clock 200 ppm off: root/backup.ticks and
// root/backup.out.
std::unique_ptr<Child> StartBackup(const std::string& program, const fs::path& root, const Relay& relay,
                                   const CueListener& cues);

// The main and its backup, console players of `program` on root/show: the
// main takes the decisions of root/decisions (a line each) and listens on
// mainPort; the backup follows through the relay with its clock 200 ppm off;
// both send their cues to the listener, record their ticks as
// root/main.ticks and root/backup.ticks and print to main.out and
// backup.out.
struct Players {
    std::unique_ptr<Child> main;
    std::unique_ptr<Child> backup;
    fs::path mainOut;
    fs::path backupOut;
};
Players StartPlayers(const std::string& program, const fs::path& root, const std::vector<std::string>& decisions,
                     std::uint16_t mainPort, const Relay& relay, const CueListener& cues);

// The relay, the cue listener and the two players, started.
struct Rig {
    Rig(const std::string& program, const fs::path& root, const std::vector<std::string>& decisions);
    std::uint16_t mainPort;
    Relay relay;
    CueListener cues;
    Players players;
};

struct Heard {
    std::string song;
    unsigned tick = 0;
    std::int64_t ns = 0;
    // The transposition the player's change log holds at the tick.
    int transposition = 0;
};
std::vector<Heard> ReadTicks(const fs::path& path);

struct Figures {
    std::size_t compared = 0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
    // Places where the main's music left its straight course (a loop, a
    // vamp's release, a GO), and how many of them the backup's music left at
    // the same tick to the same tick.
    std::size_t flowJumps = 0;
    std::size_t flowJumpsMatched = 0;
};
// Offsets (backup minus main, ms) for the ticks both heard within
// [fromNs, untilNs), each matched to the main's nearest hearing of it.
Figures Compare(const std::vector<Heard>& main, const std::vector<Heard>& backup, std::int64_t fromNs,
                std::int64_t untilNs);
// The longest time between two ticks the player heard within [fromNs, untilNs).
double LongestSilenceMs(const std::vector<Heard>& heard, std::int64_t fromNs, std::int64_t untilNs);
// The usual time between two ticks heard there (the median): one clock of
// the engine, the period its sound comes in. A longest time of one clock is
// no gap at all.
double UsualClockMs(const std::vector<Heard>& heard, std::int64_t fromNs, std::int64_t untilNs);

// The cues caught from fromNs on that break the music's order: a cue again
// right after itself (sent twice) or one that is not a successor of the
// one before (one lost). Each as "c<a> then c<b>".
std::vector<std::string> CueOrderFaults(const std::vector<CueListener::Cue>& cues, const ShowPlan& plan,
                                        std::int64_t fromNs);

}  // namespace zarn::backup_rig
