/*
 * Builds a show, runs players on it as child processes, spoils the link between them and works out
 * from their records how closely they kept together. WriteShow makes the files and the plan of
 * which cue may follow which; the relay and the cue listener each run a thread on a loopback UDP
 * socket, and their ports go into the players' arguments, so both must exist before a player
 * starts. The players write tick records and output as files, which are polled while they run.
 * Compare, the two clock measures and CueOrderFaults are plain calculations on those records and
 * on the cues caught.
 */
#include "engine/play/tests/backup_rig/backup_rig.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "kit/thread_priority.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"

namespace zarn::backup_rig {

namespace {

// Four beats of 480 ticks. Bar b starts at tick b * kBar, so bar 1 is at 1920 and the ticks below
// it belong to no bar.
constexpr std::uint32_t kBar = 1920;

// "c<bar>", the cue's id.
std::string CueId(int bar) {
    std::string id = std::to_string(bar);
    id.insert(id.begin(), 'c');
    return id;
}

// Port 0 in the zeroed address lets the system choose a free port, which getsockname then reads
// back. The caller owns the descriptor. SOCK_CLOEXEC keeps it out of the players, which are
// started while the relay's and the listener's sockets are open.
int LoopbackSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

ShowPlan WriteShow(const fs::path& folder, int sections) {
    ShowPlan plan;
    plan.sections = sections;
    zarn::test::ChangeLogBuilder log("Backup");
    std::vector<std::pair<int, int>> loops;  // first and last bar
    int bar = 1;
    // Puts the loop into the log and notes its first and last bar for the successors. The log
    // takes the tick where the loop ends, the plan the last bar inside it: a loop from bar 3 runs
    // from tick 5760 to 9600 and is noted as bars 3 and 4.
    const auto loop = [&](int first, bool vamp) {
        if (vamp) {
            log.Vamp(static_cast<std::uint32_t>(first) * kBar, static_cast<std::uint32_t>(first + 2) * kBar, 0);
        } else {
            log.Repeat(static_cast<std::uint32_t>(first) * kBar, static_cast<std::uint32_t>(first + 2) * kBar, 2);
        }
        loops.emplace_back(first, first + 1);
    };
    // The song log's events must be in tick order: collected, then added.
    struct Flow {
        int bar;
        char kind;  // 'v'amp, 'r'epeat, 'c'aesura
    };
    std::vector<Flow> flow;
    for (int s = 0; s < sections; ++s) {
        flow.push_back({bar + 2, 'v'});
        flow.push_back({bar + 6, 'r'});
        flow.push_back({bar + 10, 'c'});
        // Ten, not eleven: the bar that starts with the caesura is also the first bar of what
        // follows. With one section the vamp is at bar 3, the repeat at 7, the caesura at 11, the
        // last vamp at 15, and the show has 19 bars. With two, the second section's are at 13, 17
        // and 21.
        bar += 10;
    }
    flow.push_back({bar + 4, 'v'});
    plan.lastVampFirstBar = bar + 4;
    const int bars = bar + 8;
    log.Song("1", "Song 1", 480, static_cast<std::uint32_t>(bars + 1) * kBar);
    std::size_t next = 0;
    for (int b = 1; b <= bars; ++b) {
        // The flow is in rising bar order, so one index walking along with the bars is enough. An
        // entry out of order would never match its bar and would hold up all after it.
        while (next < flow.size() && flow[next].bar == b) {
            if (flow[next].kind == 'c') {
                log.Caesura(static_cast<std::uint32_t>(b) * kBar);
            } else {
                loop(b, flow[next].kind == 'v');
            }
            ++next;
        }
        log.Osc(static_cast<std::uint32_t>(b) * kBar, "", "/bar", CueId(b));
    }
    // Indexed by bar number, with an empty list at 0 and at bars + 1; CueOrderFaults relies on
    // these two for bars outside the show. A loop's last bar gets two successors: with one
    // section, bar 4 may be followed by 5 or by 3.
    plan.successors.assign(static_cast<std::size_t>(bars + 2), {});
    for (int b = 1; b <= bars; ++b) plan.successors[static_cast<std::size_t>(b)].push_back(b + 1);
    for (const auto& [first, last] : loops) plan.successors[static_cast<std::size_t>(last)].push_back(first);

    zarn::test::SongDef song{"1", "Song 1", 480, static_cast<std::uint32_t>(bars + 1) * kBar};
    zarn::test::TrackDef track;
    track.name = "Beat";
    // Beat 4 is tick 1920, the start of bar 1, so the notes begin and end with the bars of the
    // log. Each sounds for half a beat.
    for (std::uint32_t beat = 4; beat < static_cast<std::uint32_t>(bars + 1) * 4; ++beat) {
        const auto note = static_cast<std::uint8_t>(60 + beat % 12);
        track.events.push_back(zarn::test::NoteOn(beat * 480, note));
        track.events.push_back(zarn::test::NoteOff(beat * 480 + 240, note));
    }
    song.tracks = {track};
    fs::create_directories(folder);
    zarn::test::WriteShowDataFile(folder, "Backup.showdata", zarn::test::BuildShow("Backup", {song}));
    zarn::test::WriteChangeLogFile(folder, "Backup-1.0.logdata", log.Build());
    return plan;
}

Child::Child(const std::vector<std::string>& argv, const fs::path& home, const fs::path& out) {
    // execv wants writable pointers, so the arguments are copied. The pointers in raw lead into
    // args, which must not change or go away before the exec.
    std::vector<std::string> args = argv;
    std::vector<char*> raw;
    for (std::string& arg : args) raw.push_back(arg.data());
    raw.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        // Truncated at the start, so a search of the output never finds text of an earlier run.
        // Exit code 126 tells that the output could not be set up, 127 that the program could not
        // be started.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
}

Child::~Child() { Kill(SIGKILL); }

// Waits without a limit until the child has ended, so its files are final on return. Clearing the
// id makes a second call, such as the destructor's, do nothing, and no signal goes to a process
// that has since been given the same id.
void Child::Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// The tests set these times against those in the players' tick records, so both must count on the
// same clock.
std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A file that does not exist yet reads as empty, so a wait for some text in it simply goes on.
// Callers use the length read as the offset from which to look for newer text.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool WaitFor(const std::function<bool()>& ready, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One more look after the limit, for what came true during the last sleep.
    return ready();
}

// The socket is closed at once because a player is to bind the port itself. The number can be used
// again for a main started anew, so that the relay still reaches it.
std::uint16_t FreeUdpPort() {
    std::uint16_t port = 0;
    ::close(LoopbackSocket(port));
    return port;
}

Relay::Relay(std::uint16_t mainPort) : mainPort_(mainPort) {
    fd_ = LoopbackSocket(port_);
    // Started last: the thread uses the socket and the port as soon as it runs.
    thread_ = std::thread([this] { Run_(); });
}

Relay::~Relay() {
    // The thread sees the flag within one poll of 20 ms. The socket is closed only after the join,
    // as the thread may still be reading or sending on it.
    running_.store(false);
    thread_.join();
    ::close(fd_);
}

Relay::Counts Relay::Counted() {
    std::lock_guard lock(mutex_);
    return counts_;
}

void Relay::Run_() {
    // The network is not held up by this test's machine being busy.
    kit::TryRealTimePriority();
    // A fixed seed gives the same row of rolls in each run, but which datagram meets which roll
    // still depends on the order of arrival.
    std::mt19937 random(117);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> delayUs(0, 2000);
    sockaddr_in main{};
    main.sin_family = AF_INET;
    main.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    main.sin_port = htons(mainPort_);
    sockaddr_in backup{};
    std::string held;
    sockaddr_in heldTo{};
    const auto send = [this](const std::string& bytes, const sockaddr_in& to) {
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    while (running_.load()) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        char buffer[65536];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (size <= 0) continue;
        const bool fromMain = from.sin_port == main.sin_port;
        // The backup's port is not known beforehand; it is learned from what it sends. Both
        // directions leave through the one socket, so each player sees the relay's port as its
        // partner's.
        if (!fromMain) backup = from;
        const sockaddr_in to = fromMain ? backup : main;
        const std::string datagram(buffer, static_cast<std::size_t>(size));
        // Held through the delay and the sending too, so Counted may wait a few milliseconds but
        // never sees a datagram half counted.
        std::lock_guard lock(mutex_);
        if (cut_.load()) {
            ++counts_.cut;
            continue;
        }
        const int roll = percent(random);
        if (roll == 0) {
            ++counts_.dropped;
            continue;
        }
        // One datagram at most is held; a roll of 1 while one waits passes the new one as usual.
        // It goes out behind the next datagram that is really sent: with rolls 1, 0 and 57 the
        // first is held, the second dropped, the third sent and then the first. That may be after
        // a cut, or in the other direction, hence its own heldTo. It counts as reordered, not as
        // passed.
        if (roll == 1 && held.empty()) {
            ++counts_.reordered;
            held = datagram;
            heldTo = to;
            continue;
        }
        // A little delay of its own, as a switch under load gives.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        send(datagram, to);
        ++counts_.passed;
        if (roll == 2) {
            ++counts_.duplicated;
            send(datagram, to);
        }
        if (!held.empty()) {
            send(held, heldTo);
            held.clear();
        }
    }
}

CueListener::CueListener() {
    fd_ = LoopbackSocket(port_);
    thread_ = std::thread([this] {
        while (running_.load()) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            char buffer[2048];
            const ssize_t size = ::recv(fd_, buffer, sizeof buffer, 0);
            if (size <= 0) continue;
            const std::string datagram(buffer, static_cast<std::size_t>(size));
            // "/zarn/cue" ",ssi" song id tick: OSC strings, each padded to 4
            // bytes; the id "c<bar>" is the fourth.
            std::vector<std::string> strings;
            std::size_t at = 0;
            while (strings.size() < 4 && at < datagram.size()) {
                const std::size_t end = datagram.find('\0', at);
                if (end == std::string::npos) break;
                strings.push_back(datagram.substr(at, end - at));
                // The next multiple of 4 beyond the terminating zero: "/zarn/cue" ends at 9, so
                // the tags start at 12; ",ssi" ends at 16, and the song starts at 20, since a
                // string that fills its four bytes still gets four zeros.
                at = (end / 4 + 1) * 4;
            }
            if (strings.size() < 4 || strings[0] != "/zarn/cue") continue;
            strings.erase(strings.begin(), strings.begin() + 2);
            if (strings.size() < 2 || strings[1].size() < 2 || strings[1][0] != 'c') continue;
            std::lock_guard lock(mutex_);
            // The time is that of the catch, not of the sending. Cues of both players go into this
            // one list in order of arrival, which lets CueOrderFaults check across a takeover.
            cues_.push_back({std::atoi(strings[1].c_str() + 1), SteadyNs()});
        }
    });
}

CueListener::~CueListener() {
    running_.store(false);
    thread_.join();
    ::close(fd_);
}

std::vector<CueListener::Cue> CueListener::Cues() {
    std::lock_guard lock(mutex_);
    return cues_;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Goes on one character after each find, so overlapping occurrences count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

namespace {

std::vector<std::string> PlayerArgs(const std::string& program, const fs::path& root, const std::string& data,
                                    const CueListener& cues, std::vector<std::string> more) {
    // Written anew for each player with the same content, and closed at the end of the statement,
    // before the child can read it.
    std::ofstream(root / "key") << "a key both machines share\n";
    std::vector<std::string> all = {program, (root / "show").string(), "--sink", "loopback", "--sync-key-file",
                                    (root / "key").string(), "--cues-to", "127.0.0.1:" + std::to_string(cues.Port()),
                                    "--data", (root / data).string(), "--seconds", "900"};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace

std::unique_ptr<Child> StartMain(const std::string& program, const fs::path& root, const std::string& name,
                                 std::uint16_t mainPort, const CueListener& cues, const fs::path& decisions) {
    std::vector<std::string> more = {"--sync-port", std::to_string(mainPort), "--tick-record",
                                     (root / (name + ".ticks")).string()};
    if (!decisions.empty()) more.insert(more.end(), {"--decisions", decisions.string()});
    // Each main shares the data folder and the home whatever its name, so one started again finds
    // what the first left there; only the record and the output are its own.
    return std::make_unique<Child>(PlayerArgs(program, root, "dm", cues, more), root / "hm", root / (name + ".out"));
}

std::unique_ptr<Child> StartBackup(const std::string& program, const fs::path& root, const Relay& relay,
                                   const CueListener& cues) {
    return std::make_unique<Child>(
        PlayerArgs(program, root, "db", cues,
                   {"--backup-of", "127.0.0.1:" + std::to_string(relay.Port()), "--clock-drift-ppm", "200",
                    "--tick-record", (root / "backup.ticks").string()}),
        root / "hb", root / "backup.out");
}

Players StartPlayers(const std::string& program, const fs::path& root, const std::vector<std::string>& decisions,
                     std::uint16_t mainPort, const Relay& relay, const CueListener& cues) {
    std::ofstream lines(root / "decisions");
    for (const std::string& line : decisions) lines << line << "\n";
    // Closed before the main starts, so that it finds every line on disk.
    lines.close();
    Players players;
    players.mainOut = root / "main.out";
    players.backupOut = root / "backup.out";
    players.main = StartMain(program, root, "main", mainPort, cues, root / "decisions");
    players.backup = StartBackup(program, root, relay, cues);
    return players;
}

// Members are made in the order the struct declares them: the listener, though not named here, is
// up before the players need its port. They go in reverse, so the players are killed before the
// relay and the listener stop.
Rig::Rig(const std::string& program, const fs::path& root, const std::vector<std::string>& decisions)
    : mainPort(FreeUdpPort()),
      relay(mainPort),
      players(StartPlayers(program, root, decisions, mainPort, relay, cues)) {}

std::vector<Heard> ReadTicks(const fs::path& path) {
    std::vector<Heard> heard;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Heard row;
        // A line without all four fields is left out, as the last one may be while the player is
        // still writing.
        if (fields >> row.song >> row.tick >> row.ns >> row.transposition) heard.push_back(row);
    }
    return heard;
}

namespace {

// The jumps of a record: where the next tick heard is not a clock on.
std::vector<std::pair<unsigned, unsigned>> Jumps(const std::vector<Heard>& heard, std::int64_t fromNs,
                                                 std::int64_t untilNs) {
    std::vector<std::pair<unsigned, unsigned>> jumps;
    for (std::size_t i = 1; i < heard.size(); ++i) {
        if (heard[i].ns < fromNs || heard[i].ns >= untilNs) continue;
        // Signed, because a loop goes back: from tick 9590 to 5765 is a step of -3825. Up to 40
        // ticks forward counts as straight on, about 42 ms at 120 bpm.
        const auto step = static_cast<long>(heard[i].tick) - static_cast<long>(heard[i - 1].tick);
        if (step < 0 || step > 40) jumps.emplace_back(heard[i - 1].tick, heard[i].tick);
    }
    return jumps;
}

}  // namespace

Figures Compare(const std::vector<Heard>& main, const std::vector<Heard>& backup, std::int64_t fromNs,
                std::int64_t untilNs) {
    // All hearings of the main, also those outside the window, so that a backup tick near its edge
    // still finds its partner.
    std::map<std::pair<std::string, unsigned>, std::vector<std::int64_t>> mainAt;
    for (const Heard& row : main) mainAt[{row.song, row.tick}].push_back(row.ns);
    std::vector<double> offsets;
    for (const Heard& row : backup) {
        if (row.ns < fromNs || row.ns >= untilNs) continue;
        const auto found = mainAt.find({row.song, row.tick});
        if (found == mainAt.end()) continue;
        // A pass of a two-bar vamp lasts about 4 s, so the nearest hearing is the same pass if the
        // two are in step. A tick half a second or more off is left out of the offsets: it shows
        // as a lower compared, not as a higher maximum.
        std::int64_t best = found->second.front();
        for (const std::int64_t ns : found->second) {
            if (std::llabs(ns - row.ns) < std::llabs(best - row.ns)) best = ns;
        }
        // A vamp hears its ticks once a pass: only the same pass is compared.
        if (std::llabs(best - row.ns) < 500'000'000) offsets.push_back(static_cast<double>(row.ns - best) / 1e6);
    }
    Figures figures;
    figures.compared = offsets.size();
    if (!offsets.empty()) {
        // Sorted by size without regard to sign, so the last is the greatest either way. Of 200
        // offsets the p99 is the one at index 198.
        std::sort(offsets.begin(), offsets.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
        figures.p99Ms = std::abs(offsets[std::min(offsets.size() - 1, offsets.size() * 99 / 100)]);
        figures.maxMs = std::abs(offsets.back());
    }
    const auto mainJumps = Jumps(main, fromNs, untilNs);
    // A second wider at both ends, as the backup may make a jump of the main's just outside the
    // window.
    auto backupJumps = Jumps(backup, fromNs - 1'000'000'000, untilNs + 1'000'000'000);
    figures.flowJumps = mainJumps.size();
    for (const auto& jump : mainJumps) {
        const auto found = std::find(backupJumps.begin(), backupJumps.end(), jump);
        if (found == backupJumps.end()) continue;
        ++figures.flowJumpsMatched;
        // Each jump of the backup answers for one of the main's. Two passes of a vamp can give the
        // same pair of ticks twice; if the backup made it once, one of two is matched.
        backupJumps.erase(found);
    }
    return figures;
}

double LongestSilenceMs(const std::vector<Heard>& heard, std::int64_t fromNs, std::int64_t untilNs) {
    double longest = 0.0;
    for (std::size_t i = 1; i < heard.size(); ++i) {
        // A span counts whole if any of it lies in the window, so a gap across an edge is not cut
        // short. Silence after the last tick heard is not seen, as no tick closes it.
        if (heard[i].ns < fromNs || heard[i - 1].ns >= untilNs) continue;
        longest = std::max(longest, static_cast<double>(heard[i].ns - heard[i - 1].ns) / 1e6);
    }
    return longest;
}

double UsualClockMs(const std::vector<Heard>& heard, std::int64_t fromNs, std::int64_t untilNs) {
    std::vector<double> spans;
    for (std::size_t i = 1; i < heard.size(); ++i) {
        // The same choice of spans as in LongestSilenceMs, so that the two can be subtracted.
        if (heard[i].ns < fromNs || heard[i - 1].ns >= untilNs) continue;
        spans.push_back(static_cast<double>(heard[i].ns - heard[i - 1].ns) / 1e6);
    }
    if (spans.empty()) return 0.0;
    // Only the middle element is put in place. With an even count it is the upper of the two: 10,
    // 10, 12 and 30 give 12.
    std::nth_element(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(spans.size() / 2), spans.end());
    return spans[spans.size() / 2];
}

std::vector<std::string> CueOrderFaults(const std::vector<CueListener::Cue>& cues, const ShowPlan& plan,
                                        std::int64_t fromNs) {
    std::vector<std::string> faults;
    for (std::size_t i = 1; i < cues.size(); ++i) {
        // The first cue in the window is still checked against the one before it, even if that
        // came earlier. Passes are not counted: going from a loop's last bar to its first is in
        // order however often it happens.
        if (cues[i].ns < fromNs) continue;
        const int before = cues[i - 1].bar;
        const int after = cues[i].bar;
        // A bar outside the show is clamped to an end of the table, where the list is empty, so
        // whatever follows it is a fault. With one section, c16 may be followed by c17 or c15,
        // while c15 then c15, or c15 then c17, is a fault.
        const auto& next = plan.successors.at(static_cast<std::size_t>(std::clamp<int>(
            before, 0, static_cast<int>(plan.successors.size()) - 1)));
        if (std::find(next.begin(), next.end(), after) == next.end()) {
            std::string fault = CueId(before);
            fault.append(" then ").append(CueId(after));
            faults.push_back(fault);
        }
    }
    return faults;
}

}  // namespace zarn::backup_rig
