#include "tests/support/jack/jack_test_server.h"

#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace zarn::test {

namespace {

constexpr auto kStartDeadline = std::chrono::seconds(60);
constexpr auto kStopDeadline = std::chrono::seconds(20);

void Quiet(const char*) {}

std::string UniqueName() {
    static std::atomic<unsigned> next{0};
    return "zarn_test_" + std::to_string(::getpid()) + "_" + std::to_string(next++);
}

bool Exited(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

// Whether some JACK server has its files in /dev/shm: its sockets, its
// semaphores, its memory segments ("jack-<uid>-<n>").
bool AnyServerFiles() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/dev/shm", ignored)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("jack_sem.", 0) == 0) return true;
        if (file.rfind("jack-", 0) == 0 && file != "jack-shm-registry") return true;
        if (file.rfind("jack_", 0) == 0 && file.rfind("jack_db-", 0) != 0) return true;
    }
    return false;
}

// At the end of the test program: the files every JACK server and client of
// this user share (the registry, the metadata folder), once no server is left
// anywhere. Earlier, this process's own client library still holds them.
struct SharedFilesCleanup {
    ~SharedFilesCleanup() {
        if (AnyServerFiles()) return;
        std::error_code ignored;
        std::filesystem::remove("/dev/shm/jack-shm-registry", ignored);
        std::filesystem::remove_all("/dev/shm/jack_db-" + std::to_string(::getuid()), ignored);
    }
};

}  // namespace

bool JackServerAnswers(const std::string& name) {
    jack_set_error_function(&Quiet);
    jack_set_info_function(&Quiet);
    jack_status_t status{};
    jack_client_t* client =
        jack_client_open("zarn test probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
                         name.c_str());
    if (client == nullptr) return false;
    jack_client_close(client);
    return true;
}

JackTestServer::JackTestServer(unsigned rate, unsigned period) : name_(UniqueName()), rate_(rate), period_(period) {
    static SharedFilesCleanup cleanup;
    Start_();
}

JackTestServer::~JackTestServer() { Stop(); }

bool JackTestServer::Start_() {
    const std::string rate = std::to_string(rate_);
    const std::string period = std::to_string(period_);
    std::vector<std::string> args{"/usr/bin/jackd", "--no-realtime", "-n", name_, "-d", "dummy", "-r", rate, "-p", period};
    std::vector<char*> raw;
    for (std::string& arg : args) raw.push_back(arg.data());
    raw.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // Its chatter is of no use to a test.
        if (FILE* null = std::fopen("/dev/null", "w")) {
            ::dup2(::fileno(null), 1);
            ::dup2(::fileno(null), 2);
        }
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    if (child < 0) {
        problem_ = "jackd could not be started";
        return false;
    }
    pid_ = child;
    const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        if (JackServerAnswers(name_)) return true;
        if (Exited(pid_)) {
            pid_ = -1;
            problem_ = "jackd exited at start (is the package jackd2 installed?)";
            RemoveFiles_();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop();
    problem_ = "jackd did not answer within a minute";
    return false;
}

void JackTestServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
        bool gone = false;
        while (!(gone = Exited(pid_)) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!gone) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    RemoveFiles_();
}

bool JackTestServer::Restart(unsigned rate) {
    Stop();
    if (rate != 0) rate_ = rate;
    return Start_();
}

// The server's own files, which a server that was killed leaves. The
// registry every JACK server and client of this user shares stays: a client
// library that has it open (this process's own) finds no server without it.
void JackTestServer::RemoveFiles_() const {
    namespace fs = std::filesystem;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/dev/shm", ignored)) {
        const std::string file = entry.path().filename().string();
        if (file.find("_" + name_ + "_") != std::string::npos) fs::remove_all(entry.path(), ignored);
    }
}

}  // namespace zarn::test
