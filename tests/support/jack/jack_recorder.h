#pragma once
// A JACK client of the test's own that listens to other clients' ports and
// keeps the level of each in bins of a tenth of a second, from its start.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace zarn::test {

class JackRecorder {
public:
    // Joins the server `serverName` as `clientName`, with one input port per
    // name ("<clientName>:<name>"). Check Ok().
    JackRecorder(const std::string& serverName, const std::string& clientName, const std::vector<std::string>& inputs);
    ~JackRecorder();
    JackRecorder(const JackRecorder&) = delete;
    JackRecorder& operator=(const JackRecorder&) = delete;

    bool Ok() const { return client_ != nullptr; }
    std::uint32_t SampleRate() const;
    // RMS (0-1) of each input per bin, as recorded so far.
    std::vector<std::vector<double>> Levels();
    // Periods the server reported late (xruns) since the recorder joined.
    std::uint64_t LatePeriods() const { return late_.load(); }
    // Periods run since the recorder joined.
    std::uint64_t Periods() const { return periods_.load(); }
    // The full names of the ports that feed `port` (any client's port).
    std::vector<std::string> ConnectionsOf(const std::string& port) const;

private:
    static int OnProcess(std::uint32_t frames, void* self);
    static int OnXrun(void* self);

    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> ports_;
    std::uint32_t binFrames_ = 4800;
    std::mutex mutex_;
    std::vector<std::vector<double>> sums_;  // per port, per bin: sum of squares
    std::uint64_t frames_ = 0;
    std::atomic<std::uint64_t> late_{0};
    std::atomic<std::uint64_t> periods_{0};
};

}  // namespace zarn::test
