#include "midi/Sources/platform/synth_choice.h"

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

}  // namespace

std::unique_ptr<SynthSink> OpenSynthSink() {
    SynthSinkFactory factory;
    {
        std::lock_guard lock(FactoryMutex());
        factory = Factory();
    }
    // Opening may take a while (a SoundFont loads): not under the lock.
    if (factory) return factory();
    return GetBackend()->OpenSynth();
}

SynthSinkFactory InstallSynthSinkFactory(SynthSinkFactory factory) {
    std::lock_guard lock(FactoryMutex());
    return std::exchange(Factory(), std::move(factory));
}

ScopedSynthSinkFactory::ScopedSynthSinkFactory(SynthSinkFactory factory)
    : previous_(InstallSynthSinkFactory(std::move(factory))) {}

ScopedSynthSinkFactory::~ScopedSynthSinkFactory() { InstallSynthSinkFactory(std::move(previous_)); }

}  // namespace midi_platform
