// The FluidSynth sink live on JACK: the synthesizer split into its stems'
// pairs plays in JACK's thread; a watcher notices a server that went away,
// keeps the connections, and opens a new client once a server runs again.
#include <algorithm>
#include <array>
#include <condition_variable>
#include <thread>

#include "kit/cout_buffer.h"
#include "midi/Sources/fluidsynth/fluid_synth_internal.h"
#include "midi/Sources/platform/output_problem.h"

namespace midi_platform {

namespace {

std::vector<std::string> PortNames(const StemLayout* stems) {
    std::vector<std::string> names;
    const std::vector<std::string> pairs = stems != nullptr ? stems->names : std::vector<std::string>{"Mix"};
    for (const std::string& pair : pairs) {
        names.push_back(pair + " L");
        names.push_back(pair + " R");
    }
    names.push_back(std::string(kEffectsReturnName) + " L");
    names.push_back(std::string(kEffectsReturnName) + " R");
    return names;
}

// The client of the sink's synthesizer, and the watcher that brings it back.
class JackLink {
public:
    JackLink(FluidSynthSink::Fluid& fluid, std::vector<std::string> ports, JackSinkOptions options,
             std::unique_ptr<JackOutput> first)
        : fluid_(fluid), ports_(std::move(ports)), options_(std::move(options)) {
        Start_(std::move(first), options_.saved);
        watcher_ = std::thread([this] { Watch_(); });
    }
    ~JackLink() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        watcher_.join();
        std::lock_guard lock(mutex_);
        if (output_ && !output_->Lost()) kept_ = output_->Connections();
        output_.reset();
        if (options_.keep) options_.keep(kept_);
        SetOutputProblem("");
    }
    JackLink(const JackLink&) = delete;
    JackLink& operator=(const JackLink&) = delete;

private:
    // Under mutex_ (or before the watcher runs).
    void Start_(std::unique_ptr<JackOutput> output, const JackConnections& saved) {
        FluidSynthSink::Fluid* fluid = &fluid_;
        const int dry = static_cast<int>(ports_.size()) - 2;
        output->Start(
            [fluid, dry](std::uint32_t frames, float* const* buffers) {
                float* returns[4] = {buffers[dry], buffers[dry + 1], buffers[dry], buffers[dry + 1]};
                fluid_detail::ProcessLive(fluid, static_cast<int>(frames), 4, returns, dry, const_cast<float**>(buffers));
            },
            saved, options_.systemPlayback);
        output_ = std::move(output);
        kept_ = output_->Connections();
    }

    void Watch_() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, std::chrono::milliseconds(options_.retryMs));
            if (stopping_) return;
            if (output_ && !output_->Lost()) {
                kept_ = output_->Connections();
                continue;
            }
            if (output_) Lose_();
            Reconnect_();
        }
    }

    // Under mutex_: the client is dead; what was to play is dropped.
    void Lose_() {
        const std::string reason = output_->LostReason();
        fluid_.outputDown.store(true);
        output_.reset();
        {
            std::lock_guard events(fluid_.eventsMutex);
            fluid_.events.Clear();
        }
        kit::CoutBuffer() << "WARNING: " << reason << kit::endl;
        SetOutputProblem(reason + " The music plays nowhere until a JACK server runs again.");
        if (options_.keep) options_.keep(kept_);
    }

    // Under mutex_.
    void Reconnect_() {
        if (gaveUp_ || !JackServerProblem().empty()) return;
        try {
            auto output = std::make_unique<JackOutput>(ports_);
            // The synthesizer was made for the old rate and keeps it.
            if (output->SampleRate() != fluid_.sampleRate) {
                gaveUp_ = true;
                const std::string problem = "The JACK server came back at " + std::to_string(output->SampleRate()) +
                                            " Hz instead of " + std::to_string(fluid_.sampleRate) +
                                            " Hz. Choose the output \"JACK\" again in the Audio Manager.";
                kit::CoutBuffer() << "WARNING: " << problem << kit::endl;
                SetOutputProblem(problem);
                return;
            }
            fluid_synth_all_notes_off(fluid_.synth, -1);
            Start_(std::move(output), kept_);
            fluid_.outputDown.store(false);
            SetOutputProblem("");
            kit::CoutBuffer() << "JACK: the output is back" << kit::endl;
        } catch (const std::exception& error) {
            kit::CoutBuffer() << "WARNING: JACK is back but the output does not open: " << error.what() << kit::endl;
        }
    }

    FluidSynthSink::Fluid& fluid_;
    const std::vector<std::string> ports_;
    JackSinkOptions options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // A server back at another rate is not taken: the output is chosen anew.
    bool gaveUp_ = false;
    std::unique_ptr<JackOutput> output_;
    JackConnections kept_;
    std::thread watcher_;
};

}  // namespace

std::unique_ptr<FluidSynthSink> FluidSynthSink::OpenJack(const FluidSynthOptions& options, JackSinkOptions jack) {
    const std::vector<std::string> ports = PortNames(options.stems && options.stems->Count() > 0 ? options.stems.get() : nullptr);
    auto output = std::make_unique<JackOutput>(ports);
    auto fluid = fluid_detail::MakeFluid(options, false, output->SampleRate());
    // One stem (or none) is still split from reverb and chorus.
    if (!fluid->stems && options.stems && options.stems->Count() > 0) fluid->stems = options.stems;
    fluid->due.reserve(fluid_detail::kLiveDueReserve);
    fluid->output = std::make_shared<JackLink>(*fluid, ports, std::move(jack), std::move(output));
    SetOutputProblem("");
    return std::unique_ptr<FluidSynthSink>(new FluidSynthSink(std::move(fluid)));
}

}  // namespace midi_platform
