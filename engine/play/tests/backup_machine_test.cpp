// A main and a backup console player on one machine, the backup's link
// through a relay of this test that drops, duplicates and reorders
// datagrams, the backup's clock 200 ppm off. The main is killed (-9) in a
// vamp: the backup must lead and play on. The figures (offset of the two
// machines' sound from each one's record of which tick it heard when, the
// gap after the takeover) are printed from this test's own measurement;
// only the outcomes are asserted, never timings a busy machine may miss.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "demo/Sources/demo_show.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

pid_t Start(const std::vector<std::string>& args, const fs::path& home, const fs::path& out) {
    std::vector<std::string> argv{KESTRUN_PLAY_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& arg : argv) raw.push_back(arg.data());
    raw.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    return child;
}

// Ends a child by its id, also when a test step failed.
struct Child {
    pid_t pid = -1;
    ~Child() { Kill(SIGKILL); }
    void Kill(int signal) {
        if (pid <= 0) return;
        ::kill(pid, signal);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

bool WaitFor(const std::function<bool()>& ready, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

int BoundSocket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::uint16_t FreePort() {
    std::uint16_t port = 0;
    ::close(BoundSocket(port));
    return port;
}

// Between the backup and the main: drops 1 %, duplicates 1 %, swaps the
// order of 1 % with the next datagram.
class Relay {
public:
    explicit Relay(std::uint16_t mainPort) {
        fd_ = BoundSocket(port_);
        main_.sin_family = AF_INET;
        main_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        main_.sin_port = htons(mainPort);
        thread_ = std::thread([this] { Run(); });
    }
    ~Relay() {
        running_.store(false);
        thread_.join();
        ::close(fd_);
    }
    std::uint16_t Port() const { return port_; }
    int dropped = 0, duplicated = 0, reordered = 0;

private:
    void Run() {
        std::mt19937 random(117);
        std::uniform_int_distribution<int> percent(0, 99);
        std::string held;
        sockaddr_in heldTo{};
        while (running_.load()) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            char buffer[65536];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (size <= 0) continue;
            const bool fromMain = from.sin_port == main_.sin_port;
            if (!fromMain) backup_ = from;
            const sockaddr_in to = fromMain ? backup_ : main_;
            const std::string datagram(buffer, static_cast<std::size_t>(size));
            const int roll = percent(random);
            const auto send = [this](const std::string& bytes, const sockaddr_in& where) {
                ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&where), sizeof where);
            };
            if (roll == 0) {
                ++dropped;
                continue;
            }
            if (roll == 1 && held.empty()) {
                ++reordered;
                held = datagram;
                heldTo = to;
                continue;
            }
            send(datagram, to);
            if (roll == 2) {
                ++duplicated;
                send(datagram, to);
            }
            if (!held.empty()) {
                send(held, heldTo);
                held.clear();
            }
        }
    }

    int fd_ = -1;
    std::uint16_t port_ = 0;
    sockaddr_in main_{};
    sockaddr_in backup_{};
    std::atomic<bool> running_{true};
    std::thread thread_;
};

struct Heard {
    std::string song;
    unsigned tick;
    std::int64_t ns;
};

std::vector<Heard> ReadTicks(const fs::path& path) {
    std::vector<Heard> heard;
    std::ifstream in(path);
    Heard row;
    while (in >> row.song >> row.tick >> row.ns) heard.push_back(row);
    return heard;
}

// For each tick the backup heard that the main heard too (the nearest time
// within half a second: a vamp hears a tick once a pass), backup minus main
// in ms.
std::vector<double> Offsets(const std::vector<Heard>& main, const std::vector<Heard>& backup, std::int64_t untilNs) {
    std::map<std::pair<std::string, unsigned>, std::vector<std::int64_t>> mainAt;
    for (const Heard& row : main) mainAt[{row.song, row.tick}].push_back(row.ns);
    std::vector<double> offsets;
    for (const Heard& row : backup) {
        if (row.ns > untilNs) break;
        const auto found = mainAt.find({row.song, row.tick});
        if (found == mainAt.end()) continue;
        std::int64_t best = found->second.front();
        for (const std::int64_t ns : found->second) {
            if (std::llabs(ns - row.ns) < std::llabs(best - row.ns)) best = ns;
        }
        if (std::llabs(best - row.ns) < 500'000'000) offsets.push_back(static_cast<double>(row.ns - best) / 1e6);
    }
    return offsets;
}

TEST(BackupMachine, FollowsThroughALossyLinkAndLeadsWhenTheMainIsKilledInAVamp) {
    zarn::test::TempDir dir;
    const fs::path root = dir.path();
    zarn::demo::WriteDemoShow((root / "show").string());
    std::ofstream(root / "key") << "a key both machines share\n";
    const std::uint16_t mainPort = FreePort();
    Relay relay(mainPort);
    const std::vector<std::string> common = {(root / "show").string(), "--sink", "loopback", "--sync-key-file",
                                             (root / "key").string(), "--vamp-passes", "1000"};
    auto args = [&](std::vector<std::string> more) {
        std::vector<std::string> all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    Child main;
    main.pid = Start(args({"--data", (root / "dm").string(), "--sync-port", std::to_string(mainPort), "--seconds", "120",
                           "--tick-record", (root / "main.ticks").string()}),
                     root / "hm", root / "main.out");
    Child backup;
    backup.pid = Start(args({"--data", (root / "db").string(), "--backup-of", "127.0.0.1:" + std::to_string(relay.Port()),
                             "--clock-drift-ppm", "200", "--seconds", "120", "--tick-record",
                             (root / "backup.ticks").string()}),
                       root / "hb", root / "backup.out");
    ASSERT_TRUE(WaitFor([&] { return ReadText(root / "backup.out").find("BACKUP: following main") != std::string::npos; },
                        std::chrono::seconds(60)))
        << ReadText(root / "backup.out");
    // The demo's first song (a counted vamp, repeats, a caesura GO) is
    // followed through the lossy link; the second song's vamp is held (it is
    // released on pass 1000) and the main dies in its second pass.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string out = ReadText(root / "main.out");
            const auto second = out.find("song loaded: 2");
            return second != std::string::npos && out.find("status: \"Vamp 2\"", second) != std::string::npos;
        },
        std::chrono::seconds(90)))
        << ReadText(root / "main.out");
    const auto killedAt = std::chrono::steady_clock::now();
    const std::int64_t killedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(killedAt.time_since_epoch()).count();
    main.Kill(SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return ReadText(root / "backup.out").find("sync: leading") != std::string::npos; },
                        std::chrono::seconds(30)))
        << ReadText(root / "backup.out");
    // The vamp goes on on the backup: its music keeps being heard.
    const std::size_t before = ReadTicks(root / "backup.ticks").size();
    ASSERT_TRUE(WaitFor([&] { return ReadTicks(root / "backup.ticks").size() > before + 50; }, std::chrono::seconds(30)));
    backup.Kill(SIGTERM);

    const std::vector<Heard> mainTicks = ReadTicks(root / "main.ticks");
    const std::vector<Heard> backupTicks = ReadTicks(root / "backup.ticks");
    std::vector<double> offsets = Offsets(mainTicks, backupTicks, killedNs);
    ASSERT_FALSE(offsets.empty());
    std::sort(offsets.begin(), offsets.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    const double p99 = std::abs(offsets[std::min(offsets.size() - 1, offsets.size() * 99 / 100)]);
    const double worst = std::abs(offsets.back());
    double gap = 0.0;
    for (std::size_t i = 1; i < backupTicks.size(); ++i) {
        if (backupTicks[i].ns < killedNs - 1'000'000'000) continue;
        gap = std::max(gap, static_cast<double>(backupTicks[i].ns - backupTicks[i - 1].ns) / 1e6);
    }
    std::printf("backup figures: %zu ticks compared, offset p99 %.2f ms, max %.2f ms; longest interval between ticks "
                "heard around the takeover %.1f ms; relay dropped %d, duplicated %d, reordered %d\n",
                offsets.size(), p99, worst, gap, relay.dropped, relay.duplicated, relay.reordered);
    const std::string backupOut = ReadText(root / "backup.out");
    EXPECT_NE(backupOut.find("sync status: BACKUP: main lost - this machine now leads"), std::string::npos) << backupOut;
}

}  // namespace
