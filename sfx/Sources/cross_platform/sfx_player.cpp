/*
 * Forwards each player call to the proxy made in the constructor, so the handle keeps no playback
 * state of its own. All the forwarding methods go through Proxy_, which turns an emptied handle
 * into an exception instead of a null dereference.
 */
#include "sfx/Sources/cross_platform/sfx_player.h"

#include "sfx/Sources/cross_platform/sfx_exception.h"
#include "sfx/Sources/cross_platform/sfx_player_proxy.h"

namespace zarn::audio {

SfxPlayer::SfxPlayer(const sfx::SfxDto& sfx) : proxy_(std::make_unique<SfxPlayerProxy>(sfx)) {}

// Moving is what leaves proxy_ null: the defaulted move empties the source's unique_ptr.
SfxPlayer::SfxPlayer(SfxPlayer&& other) noexcept = default;

// The proxy this handle held before is destroyed by the assignment.
SfxPlayer& SfxPlayer::operator=(SfxPlayer&& other) noexcept = default;

SfxPlayer::~SfxPlayer() = default;

// Const, yet it returns a mutable player, because a const unique_ptr does not make its target
// const. SfxData relies on this to share the check.
SfxPlayerInterface& SfxPlayer::Proxy_() const {
    if (!proxy_) throw SfxException("No SFX Implementation Available");
    return *proxy_;
}

void SfxPlayer::Play(double) { Proxy_().Play(0.0); }
void SfxPlayer::Stop(bool isUrgent) { Proxy_().Stop(isUrgent); }
void SfxPlayer::Stop() { Proxy_().Stop(); }
void SfxPlayer::SetOutputDevice(const wchar_t* deviceId) { Proxy_().SetOutputDevice(deviceId); }
void SfxPlayer::SetVolume(float volume) { Proxy_().SetVolume(volume); }
float SfxPlayer::Volume() { return Proxy_().Volume(); }
void SfxPlayer::SetReverb(float reverb) { Proxy_().SetReverb(reverb); }
void SfxPlayer::SetPan(float pan) { Proxy_().SetPan(pan); }
void SfxPlayer::SetSfxPath(const std::string& path) { Proxy_().SetSfxPath(path); }
void SfxPlayer::ReplaceSfxData(const sfx::SfxDto& dto) { Proxy_().ReplaceSfxData(dto); }
float SfxPlayer::GetDuration() { return Proxy_().GetDuration(); }
void SfxPlayer::FadeTo(float volume, unsigned int durationMs) { Proxy_().FadeTo(volume, durationMs); }
bool SfxPlayer::Done() { return Proxy_().Done(); }
void SfxPlayer::WaitUntilDone() { Proxy_().WaitUntilDone(); }
bool SfxPlayer::PlaysSameSfx(const sfx::SfxDto& dto) { return Proxy_().PlaysSameSfx(dto); }
const sfx::SfxDto& SfxPlayer::SfxData() const { return Proxy_().SfxData(); }

namespace sfx {

SfxPlayerInterface* GetSfxPlayer(const SfxDto& sfx) { return new SfxPlayer(sfx); }

}  // namespace sfx

}  // namespace zarn::audio
