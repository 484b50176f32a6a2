/*
 * Plays a show's own effect files through the mixer and hands stock effects to the stock cues.
 * ShowAudio_ makes that choice from audio_, a cache by effect id that also remembers ids found not
 * to be show files. Reload fills the cache ahead of the cues and refreshes entries whose file has
 * changed; an id first met in a cue is decoded on the spot. mutex_ guards the cache, the problems,
 * the ambient voices and shutDown_, and Reload decodes outside it.
 */
#include "engine/Sources/kestrun2/show_sfx_cues.h"

#include <exception>
#include <filesystem>
#include <system_error>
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

namespace {

// What a show file is as its folder shows it: another one when the director
// adds, replaces or removes it.
ShowSfxCues::FileStamp StampOf(const std::string& path) {
    // The error_code overloads keep a missing file from throwing. Any failure gives the same blank
    // stamp, so a file that stays missing compares equal and is not read again at each Reload.
    std::error_code error;
    ShowSfxCues::FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error) return {};
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error) return {};
    stamp.exists = true;
    return stamp;
}

}  // namespace

void ShowSfxCues::Reload() {
    std::set<std::string> ids;
    try {
        // The ids are copied out, so the hold on the change log ends with this block, before the
        // slow decoding.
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
    // New show files, and those changed since they were read (added, fixed,
    // replaced, removed); decoding runs without the lock, so cues go on.
    std::vector<std::pair<std::string, std::string>> toRead;  // id, file (empty: not located yet)
    {
        std::lock_guard lock(mutex_);
        for (const std::string& id : ids) {
            const auto known = audio_.find(id);
            // An empty file means the id was taken for a stock effect or no path could be made
            // from it. Such ids are tested again at each Reload, so a file added under that name
            // since then is picked up.
            if (known == audio_.end() || known->second.file.empty()) {
                // Taken for a stock effect until its file is in the folder.
                if (!IsShowFile(id)) {
                    audio_.emplace(id, Loaded{});
                } else {
                    toRead.emplace_back(id, std::string());
                }
            } else if (StampOf(known->second.file) != known->second.stamp) {
                toRead.emplace_back(id, known->second.file);
            }
        }
    }
    for (const auto& [id, file] : toRead) {
        Loaded loaded = Load_(id, file);
        std::lock_guard lock(mutex_);
        Keep_(id, std::move(loaded));
    }
}

std::vector<std::string> ShowSfxCues::Problems() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& [id, text] : problems_) texts.push_back(text);
    return texts;
}

// Reads no state that mutex_ guards, so it can be called with or without the lock. The stock
// manifest is asked first: an id it lists stays a stock effect even if the folder has a file of
// that name.
bool ShowSfxCues::IsShowFile(const std::string& effectId) const {
    if (effectId.empty() || (stock_ && stock_->KnowsEffect(effectId))) return false;
    if (CL::IsShowAudioFileName(effectId)) return true;
    try {
        std::error_code error;
        return std::filesystem::is_regular_file(CL::ShowSfxFilePath(showFolder_, effectId), error);
    } catch (const std::exception&) {
        return false;  // an id that leads out of the folder names no file of it
    }
}

ShowSfxCues::Loaded ShowSfxCues::Load_(const std::string& effectId, std::string file) {
    Loaded loaded;
    try {
        if (file.empty()) file = CL::ShowSfxFilePath(showFolder_, effectId);
        loaded.file = file;
        // Stamped before decoding: if the file is replaced during the read, its stamp differs at
        // the next Reload and it is read again. Path and stamp are also kept when decoding fails,
        // so a broken file is retried once it changes.
        loaded.stamp = StampOf(file);
        loaded.audio = DecodeEffectAudio(file);
    } catch (const std::exception& failure) {
        loaded.audio.reset();
        loaded.problem = (file.empty() ? effectId : file) + ": " + failure.what();
    }
    return loaded;
}

// The id's old problem goes first, so a file that now loads drops out of Problems() and one that
// fails again moves to the end. said_ is not cleared, so the same text is printed once even if the
// file worked in between.
void ShowSfxCues::Keep_(const std::string& effectId, Loaded loaded) {
    std::erase_if(problems_, [&](const auto& problem) { return problem.first == effectId; });
    if (!loaded.problem.empty()) {
        problems_.emplace_back(effectId, loaded.problem);
        if (said_.insert(loaded.problem).second) std::cerr << "Sound effect not played: " << loaded.problem << std::endl;
    }
    // A playback made from the old audio has its own shared_ptr, so replacing the entry does not
    // pull the samples from under it.
    audio_[effectId] = std::move(loaded);
}

// A cached entry is returned without looking at the file; changes wait for Reload. A first use
// decodes while the lock is held, and other cues wait for it.
std::shared_ptr<const EffectAudio> ShowSfxCues::ShowAudio_(const std::string& effectId) {
    const auto known = audio_.find(effectId);
    if (known != audio_.end()) return known->second.audio;
    if (!IsShowFile(effectId)) {
        audio_.emplace(effectId, Loaded{});
        return nullptr;
    }
    Keep_(effectId, Load_(effectId, {}));
    return audio_[effectId].audio;
}

EffectPlayback ShowSfxCues::Playback_(const CL::SfxProperties& properties, std::shared_ptr<const EffectAudio> audio) {
    EffectPlayback playback;
    playback.audio = std::move(audio);
    playback.volume = properties.volume();
    playback.pan = properties.pan();
    playback.fadeInMs = properties.fadeInMs();
    playback.fadeOutMs = properties.fadeOutMs();
    playback.repeats = properties.repeats();
    playback.outputPath = properties.outputPath();
    // Without routes or an output path, the device stays as EffectPlayback sets it.
    if (routes_ && !playback.outputPath.empty()) playback.device = routes_->DeviceOfPath(playback.outputPath);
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
        // The lock covers the lookup alone. The shared_ptr keeps the audio alive afterwards, even
        // if a Reload replaces the entry before the mixer starts.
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
    // Held to the end, so the voice is in ambient_ before an EndAmbient for the same region can
    // look for it.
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
    // A region started twice restarts. Without this stop the old voice's id would be overwritten
    // below, and the region's end could no longer stop that endless voice.
    if (old != ambient_.end()) mixer_->Stop(old->second, clock_());
    ambient_[region.EventId()] = mixer_->Start(std::move(playback), clock_());
}

void ShowSfxCues::EndAmbient(const CL::SfxAmbient& region, unsigned delayMs) {
    std::unique_lock lock(mutex_);
    const auto playing = ambient_.find(region.EventId());
    // A region with no voice here may belong to the stock cues, so its end is passed on, after the
    // lock is released.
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
        // The voice ids are forgotten before the mixer stops, so a region end that comes later
        // does not use an old id.
        ambient_.clear();
    }
    mixer_->StopAll(clock_());
    if (stock_) stock_->StopAll();
}

void ShowSfxCues::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock that StartAmbient holds throughout: a region start either finished
        // before this, and its voice is stopped below, or sees the flag and does nothing.
        shutDown_ = true;
        ambient_.clear();
    }
    mixer_->StopAll(clock_());
    if (stock_) stock_->Shutdown();
}

}  // namespace ke2
