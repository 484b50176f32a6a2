/*
 * Gives callers an ordinary object whose calls all go to the process-wide controller. Each handle
 * stores only a pointer to that shared instance, so handles can be made and destroyed freely and
 * all act on the same players and the same active-audio list.
 */
#include "sfx/Sources/cross_platform/sfx_player_controller.h"

#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"

namespace zarn::audio {

// If the shared controller already exists, the repository is not moved from and stays with the
// caller.
SfxPlayerController::SfxPlayerController(std::unique_ptr<SfxRepository>& repository)
    : impl_(SfxPlayerControllerImpl::instance(repository)) {}

SfxPlayerController::SfxPlayerController() {
    // instance takes its argument by non-const reference, so an empty named pointer is needed even
    // when there is nothing to hand over.
    std::unique_ptr<SfxRepository> none;
    impl_ = SfxPlayerControllerImpl::instance(none);
}

// Leaves impl_ alone, since the shared controller outlives its handles.
SfxPlayerController::~SfxPlayerController() = default;

void SfxPlayerController::play(const CustomAudioParameters& parameters) { impl_->play(parameters); }
// Returns the number of a started player, or 0 when the text matches no player and does not begin
// with a number.
uint64_t SfxPlayerController::play(const std::string& eventId) { return impl_->play(eventId); }
bool SfxPlayerController::play(uint64_t playerId) { return impl_->play(playerId); }
void SfxPlayerController::stop(bool isUrgent) { impl_->stop(isUrgent); }
void SfxPlayerController::stop(const CustomAudioParameters& parameters) { impl_->stop(parameters); }
void SfxPlayerController::stop(const std::string& eventId) { impl_->stop(eventId); }
void SfxPlayerController::stop(uint64_t playerId) { impl_->stop(playerId); }
void SfxPlayerController::stop() { impl_->stop(); }
float SfxPlayerController::GetDuration(uint64_t playerId) { return impl_->GetDuration(playerId); }
void SfxPlayerController::SetOutputDevice(uint64_t playerId, const wchar_t* deviceId) {
    impl_->SetOutputDevice(playerId, deviceId);
}
void SfxPlayerController::SetVolume(uint64_t playerId, float volume) { impl_->SetVolume(playerId, volume); }
float SfxPlayerController::Volume(uint64_t playerId) { return impl_->Volume(playerId); }
void SfxPlayerController::SetReverb(uint64_t playerId, float reverb) { impl_->SetReverb(playerId, reverb); }
void SfxPlayerController::SetPan(uint64_t playerId, float pan) { impl_->SetPan(playerId, pan); }
void SfxPlayerController::SetSfxPath(uint64_t playerId, const std::string& path) { impl_->SetSfxPath(playerId, path); }
bool SfxPlayerController::Done(uint64_t playerId) { return impl_->Done(playerId); }
void SfxPlayerController::WaitUntilDone(uint64_t playerId) { impl_->WaitUntilDone(playerId); }
bool SfxPlayerController::PlaysSameSfx(uint64_t playerId, const sfx::SfxDto& sfx) {
    return impl_->PlaysSameSfx(playerId, sfx);
}
// The pointer refers to the player's own record, so it must not be kept beyond that player's life.
std::optional<const sfx::SfxDto*> SfxPlayerController::SfxData(uint64_t playerId) { return impl_->SfxData(playerId); }
std::optional<SfxPlayerInterface*> SfxPlayerController::GetPlayer(const std::string& eventId) {
    return impl_->GetPlayer(eventId);
}
// The player remains owned by the controller, so callers must not delete it.
std::optional<SfxPlayerInterface*> SfxPlayerController::GetPlayer(uint64_t playerId) {
    return impl_->GetPlayer(playerId);
}
void SfxPlayerController::PreloadFile(const std::string& path) { impl_->PreloadFile(path); }
void SfxPlayerController::FadeTo(std::string eventId, float volume, float durationMs) {
    impl_->FadeTo(std::move(eventId), volume, durationMs);
}
std::shared_ptr<zarn::sfx::ActiveAudioListModel> SfxPlayerController::getActiveAudioList() {
    return impl_->getActiveAudioList();
}
// A number with no player is ignored here.
void SfxPlayerController::SetPosition(uint64_t playerId, double fraction) { impl_->SetPosition(playerId, fraction); }

}  // namespace zarn::audio
