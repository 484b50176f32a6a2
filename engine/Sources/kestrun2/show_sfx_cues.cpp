#include "engine/Sources/kestrun2/show_sfx_cues.h"

#include <exception>
#include <iostream>
#include <utility>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "core/Sources/changelog/show_sfx_files.h"
#include "core/Sources/changelog/song_log.h"
#include "midi/Sources/platform/clock.h"

namespace ke2 {

ShowSfxCues::ShowSfxCues(std::string showFolder, std::shared_ptr<SfxCues> stock, std::shared_ptr<EffectMixer> mixer,
                         Clock clock)
    : showFolder_(std::move(showFolder)),
      stock_(std::move(stock)),
      mixer_(std::move(mixer)),
      clock_(clock ? std::move(clock) : Clock([] { return midi_platform::NowNs(); })) {}

ShowSfxCues::~ShowSfxCues() = default;

void ShowSfxCues::Reload() {
    std::set<std::string> ids;
    try {
        const ActiveChangeLogShared active;
        const CL::ChangeLog& log = active.Get();
        for (const auto& effect : log.GetSoundEffects()) ids.insert(effect->sfx_properties().effectId());
        for (const auto& [number, song] : log.GetSongLogs()) {
            for (const auto& effect : song->GetSfxs()) ids.insert(effect.sfx_properties().effectId());
            for (const auto& region : song->GetSfxAmbients()) ids.insert(region.sfx_properties().effectId());
        }
    } catch (const std::exception&) {
        return;  // no change log: nothing to load
    }
    std::lock_guard lock(mutex_);
    for (const std::string& id : ids) ShowAudio_(id);
}

std::vector<std::string> ShowSfxCues::Problems() {
    std::lock_guard lock(mutex_);
    return problems_;
}

std::shared_ptr<const EffectAudio> ShowSfxCues::ShowAudio_(const std::string& effectId) {
    const auto known = audio_.find(effectId);
    if (known != audio_.end()) return known->second;
    std::shared_ptr<const EffectAudio> audio;
    if (!effectId.empty() && !(stock_ && stock_->KnowsEffect(effectId))) {
        std::string file = effectId;
        try {
            file = CL::ShowSfxFilePath(showFolder_, effectId);
            audio = DecodeEffectAudio(file);
        } catch (const std::exception& failure) {
            const std::string text = file + ": " + failure.what();
            if (said_.insert(text).second) {
                problems_.push_back(text);
                std::cerr << "Sound effect not played: " << text << std::endl;
            }
        }
    }
    audio_.emplace(effectId, audio);
    return audio;
}

EffectPlayback ShowSfxCues::Playback_(const CL::SfxProperties& properties, std::shared_ptr<const EffectAudio> audio) {
    EffectPlayback playback;
    playback.audio = std::move(audio);
    playback.volume = properties.volume();
    playback.pan = properties.pan();
    playback.fadeInMs = properties.fadeInMs();
    playback.fadeOutMs = properties.fadeOutMs();
    playback.repeats = properties.repeats();
    return playback;
}

bool ShowSfxCues::KnowsEffect(const std::string& effectId) {
    if (stock_ && stock_->KnowsEffect(effectId)) return true;
    std::lock_guard lock(mutex_);
    return ShowAudio_(effectId) != nullptr;
}

void ShowSfxCues::Fire(const CL::Sfx& effect, unsigned delayMs) {
    const CL::SfxProperties properties = effect.sfx_properties();
    std::shared_ptr<const EffectAudio> audio;
    {
        std::lock_guard lock(mutex_);
        if (shutDown_) return;
        audio = ShowAudio_(properties.effectId());
    }
    if (audio) {
        mixer_->Start(Playback_(properties, std::move(audio)), clock_());
    } else if (stock_) {
        stock_->Fire(effect, delayMs);
    }
}

void ShowSfxCues::StartAmbient(const CL::SfxAmbient& region, unsigned delayMs) {
    const CL::SfxProperties properties = region.sfx_properties();
    std::lock_guard lock(mutex_);
    if (shutDown_) return;
    std::shared_ptr<const EffectAudio> audio = ShowAudio_(properties.effectId());
    if (!audio) {
        if (stock_) stock_->StartAmbient(region, delayMs);
        return;
    }
    EffectPlayback playback = Playback_(properties, std::move(audio));
    playback.repeats = -1;  // a region plays until it ends
    const auto old = ambient_.find(region.EventId());
    if (old != ambient_.end()) mixer_->Stop(old->second, clock_());
    ambient_[region.EventId()] = mixer_->Start(std::move(playback), clock_());
}

void ShowSfxCues::EndAmbient(const CL::SfxAmbient& region, unsigned delayMs) {
    std::unique_lock lock(mutex_);
    const auto playing = ambient_.find(region.EventId());
    if (playing == ambient_.end()) {
        lock.unlock();
        if (stock_) stock_->EndAmbient(region, delayMs);
        return;
    }
    mixer_->Stop(playing->second, clock_());
    ambient_.erase(playing);
}

void ShowSfxCues::StopAll() {
    {
        std::lock_guard lock(mutex_);
        ambient_.clear();
    }
    mixer_->StopAll(clock_());
    if (stock_) stock_->StopAll();
}

void ShowSfxCues::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
        ambient_.clear();
    }
    mixer_->StopAll(clock_());
    if (stock_) stock_->Shutdown();
}

}  // namespace ke2
