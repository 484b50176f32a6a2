/*
 * Turns player calls into signals tagged with this proxy's id, leaving the work to whatever is
 * connected to them. Commands return once the signal is emitted, while queries send a promise
 * along and block until it is answered. Construction blocks in the same way, until the mediator's
 * side reports the player as created.
 */
#include "sfx/Sources/cross_platform/sfx_player_proxy.h"

#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "sfx/Sources/cross_platform/sfx_player_id.h"

namespace zarn::audio {
namespace {

// Emits the query with a promise only the receiver holds, then waits.
template <typename T, typename Emit>
T Ask(Emit&& emitQuery) {
    // Shared because a promise can only be moved, while signal arguments may have to be copied on
    // their way to a receiver.
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    // Giving the pointer away matters: if it is dropped unanswered, get() throws a broken-promise
    // error instead of waiting forever.
    emitQuery(std::move(promise));
    return answer.get();
}

}  // namespace

SfxPlayerProxy::SfxPlayerProxy(sfx::SfxDto sfx, QObject* parent) : QObject(parent), id_(NextSfxPlayerId()) {
    SfxPlayerConnectionMediator* mediator = SfxPlayerConnectionMediator::instance();
    // Must come before the emit below, which would otherwise reach no receiver through this
    // connection.
    connect(this, &SfxPlayerProxy::createSfxPlayerImpl, mediator, &SfxPlayerConnectionMediator::registerSfxPlayerProxy);
    Ask<void>([&](std::shared_ptr<std::promise<void>> created) {
        emit createSfxPlayerImpl(this, id_, std::move(sfx), std::move(created));
    });
}

SfxPlayerProxy::~SfxPlayerProxy() = default;

void SfxPlayerProxy::Play(double) { emit playSfx(id_); }
void SfxPlayerProxy::Stop(bool isUrgent) { emit stopSfx(id_, isUrgent); }
void SfxPlayerProxy::Stop() { emit stopSfx(id_, false); }
void SfxPlayerProxy::SetOutputDevice(const wchar_t* deviceId) { emit setOutputDevice(id_, deviceId); }
void SfxPlayerProxy::SetVolume(float value) { emit setVolume(id_, value); }

float SfxPlayerProxy::Volume() {
    return Ask<float>([this](std::shared_ptr<std::promise<float>> query) { emit volume(id_, std::move(query)); });
}

void SfxPlayerProxy::SetReverb(float reverb) { emit setReverb(id_, reverb); }
void SfxPlayerProxy::SetPan(float pan) { emit setPan(id_, pan); }
void SfxPlayerProxy::SetSfxPath(const std::string& path) { emit setSfxPath(id_, path); }
void SfxPlayerProxy::ReplaceSfxData(const sfx::SfxDto& dto) { emit replaceSfxData(id_, dto); }

float SfxPlayerProxy::GetDuration() {
    return Ask<float>([this](std::shared_ptr<std::promise<float>> query) { emit getDuration(id_, std::move(query)); });
}

void SfxPlayerProxy::FadeTo(float volume, unsigned int durationMs) {
    emit fadeRequested(id_, static_cast<double>(volume), durationMs);
}

bool SfxPlayerProxy::Done() {
    return Ask<bool>([this](std::shared_ptr<std::promise<bool>> query) { emit done(id_, std::move(query)); });
}

void SfxPlayerProxy::WaitUntilDone() { emit waitUntilDone(id_); }

bool SfxPlayerProxy::PlaysSameSfx(const sfx::SfxDto& dto) {
    // Capturing dto by reference is enough, as the lambda runs inside Ask, before this call
    // returns.
    return Ask<bool>(
        [this, &dto](std::shared_ptr<std::promise<bool>> query) { emit playsSameSfx(id_, dto, std::move(query)); });
}

const sfx::SfxDto& SfxPlayerProxy::SfxData() const {
    auto* self = const_cast<SfxPlayerProxy*>(this);  // a query signal is not const
    // The answer is a pointer, so nothing is copied here: the returned reference is valid only
    // while the receiver's object lives, and the answer must not be null.
    return *Ask<const sfx::SfxDto*>([self](std::shared_ptr<std::promise<const sfx::SfxDto*>> query) {
        emit self->sfxData(self->id_, std::move(query));
    });
}

}  // namespace zarn::audio
