#include "midi/Sources/platform/synth_choice.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "midi/Sources/platform/backend.h"

namespace midi_platform {

namespace {

std::mutex& FactoryMutex() {
    static std::mutex mutex;
    return mutex;
}

SynthSinkFactory& Factory() {
    static SynthSinkFactory factory;
    return factory;
}

// Set on this thread while OpenSynthSink opens a sink; a factory runs on the
// caller's thread, so it reads the number without any signature of its own.
thread_local unsigned openingPorts = 1;

}  // namespace

std::unique_ptr<SynthSink> OpenSynthSink(unsigned ports) {
    SynthSinkFactory factory;
    {
        std::lock_guard lock(FactoryMutex());
        factory = Factory();
    }
    struct Opening {
        unsigned previous;
        explicit Opening(unsigned ports) : previous(std::exchange(openingPorts, std::max(1U, ports))) {}
        ~Opening() { openingPorts = previous; }
    } opening(ports);
    // Opening may take a while (a SoundFont loads): not under the lock.
    if (factory) return factory();
    return GetBackend()->OpenSynth();
}

unsigned OpeningSinkPorts() { return openingPorts; }

SynthSinkFactory InstallSynthSinkFactory(SynthSinkFactory factory) {
    std::lock_guard lock(FactoryMutex());
    return std::exchange(Factory(), std::move(factory));
}

ScopedSynthSinkFactory::ScopedSynthSinkFactory(SynthSinkFactory factory)
    : previous_(InstallSynthSinkFactory(std::move(factory))) {}

ScopedSynthSinkFactory::~ScopedSynthSinkFactory() { InstallSynthSinkFactory(std::move(previous_)); }

}  // namespace midi_platform
