/*
 * Measures how loud the audio arriving at a JACK client's input ports is. The constructor opens
 * the client, registers the ports and activates it; from then on the process callback adds squared
 * samples to per-port bins, and Levels turns those sums into RMS values. Both hold the same mutex,
 * while the counters of periods and xruns are atomic and read without it.
 */
#include "tests/support/jack/jack_recorder.h"

#include <jack/jack.h>

#include <cmath>

namespace zarn::test {

JackRecorder::JackRecorder(const std::string& serverName, const std::string& clientName,
                           const std::vector<std::string>& inputs) {
    jack_status_t status{};
    client_ = jack_client_open(clientName.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName |
                                                                                JackUseExactName),
                               &status, serverName.c_str());
    if (client_ == nullptr) return;
    // A tenth of a second in frames: 4800 at a rate of 48000.
    binFrames_ = jack_get_sample_rate(client_) / 10;
    for (const std::string& name : inputs) {
        ports_.push_back(jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    }
    // Ports, sums and callbacks must be in place before activation, because the process callback
    // may run from then on.
    sums_.resize(ports_.size());
    jack_set_process_callback(client_, &JackRecorder::OnProcess, this);
    jack_set_xrun_callback(client_, &JackRecorder::OnXrun, this);
    if (jack_activate(client_) != 0) {
        // Closing and clearing the client here makes Ok() false and keeps the destructor from
        // closing it again.
        jack_client_close(client_);
        client_ = nullptr;
    }
}

JackRecorder::~JackRecorder() {
    if (client_ == nullptr) return;
    // Callbacks must have stopped before the members they use are destroyed.
    jack_deactivate(client_);
    jack_client_close(client_);
}

std::uint32_t JackRecorder::SampleRate() const { return jack_get_sample_rate(client_); }

// Locks a mutex in JACK's thread: a test's recorder need not be real-time.
int JackRecorder::OnProcess(std::uint32_t frames, void* self) {
    auto& recorder = *static_cast<JackRecorder*>(self);
    std::lock_guard lock(recorder.mutex_);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Bins count from the first frame processed, not per period: with 4800-frame bins, 4700
        // frames done and i at 100, the sample falls in bin 1.
        const std::size_t bin = (recorder.frames_ + i) / recorder.binFrames_;
        for (std::size_t p = 0; p < recorder.ports_.size(); ++p) {
            auto& sums = recorder.sums_[p];
            if (sums.size() <= bin) sums.resize(bin + 1, 0.0);
            const auto* samples = static_cast<const float*>(jack_port_get_buffer(recorder.ports_[p], frames));
            sums[bin] += static_cast<double>(samples[i]) * samples[i];
        }
    }
    recorder.frames_ += frames;
    ++recorder.periods_;
    return 0;
}

int JackRecorder::OnXrun(void* self) {
    ++static_cast<JackRecorder*>(self)->late_;
    return 0;
}

std::vector<std::vector<double>> JackRecorder::Levels() {
    std::lock_guard lock(mutex_);
    std::vector<std::vector<double>> levels(sums_.size());
    for (std::size_t p = 0; p < sums_.size(); ++p) {
        // The divisor is a full bin, so the newest bin reads low until it has filled.
        for (const double sum : sums_[p]) levels[p].push_back(std::sqrt(sum / binFrames_));
    }
    return levels;
}

std::vector<std::string> JackRecorder::ConnectionsOf(const std::string& port) const {
    std::vector<std::string> names;
    jack_port_t* found = jack_port_by_name(client_, port.c_str());
    if (found == nullptr) return names;
    const char** connections = jack_port_get_all_connections(client_, found);
    // JACK returns null for a port without connections; otherwise the array ends with a null entry
    // and is the caller's to release with jack_free.
    if (connections == nullptr) return names;
    for (const char** c = connections; *c != nullptr; ++c) names.emplace_back(*c);
    jack_free(static_cast<void*>(connections));
    return names;
}

}  // namespace zarn::test
