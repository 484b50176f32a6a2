/*
 * Connects player proxies to the one registered controller and relays signals between that
 * controller and outside listeners. The controller must register first, because a proxy is wired
 * straight to the controller known at that moment. Registering a proxy connects its signals, then
 * asks the controller for a player through createSfxPlayer, handing over the promise that reports
 * the outcome. The remaining slots only re-emit what they receive.
 */
#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"

#include <QDebug>

#include <stdexcept>

#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"
#include "sfx/Sources/cross_platform/sfx_player_proxy.h"

namespace zarn::audio {

// Created on first use and never deleted, so it stays valid for objects that are destroyed late in
// the process.
SfxPlayerConnectionMediator* SfxPlayerConnectionMediator::instance() {
    static SfxPlayerConnectionMediator* const mediator = new SfxPlayerConnectionMediator();
    return mediator;
}

SfxPlayerConnectionMediator::SfxPlayerConnectionMediator(QObject* parent) : QObject(parent) {}

SfxPlayerConnectionMediator::~SfxPlayerConnectionMediator() = default;

bool SfxPlayerConnectionMediator::registerSfxPlayerController(SfxPlayerControllerImpl& controller) {
    // Held in a QPointer, which turns null when the controller is destroyed, so a later proxy
    // registration fails cleanly at its first check.
    controller_ = &controller;
    using Controller = SfxPlayerControllerImpl;
    using Mediator = SfxPlayerConnectionMediator;
    // These connections are not unique ones, so a controller should register once: a second
    // registration would deliver each signal twice.
    connect(this, &Mediator::createSfxPlayer, &controller, &Controller::createSfxPlayer);
    connect(this, &Mediator::soundEffectsChanged, &controller, &Controller::onSoundEffectsChanged);
    connect(this, &Mediator::activeSfxRepositoryRequested, &controller, &Controller::onActiveRepositoryRequested);
    connect(&controller, &Controller::sfxIsReady, this, &Mediator::onSfxIsReady);
    connect(this, &Mediator::preloadCustomAudio, &controller, &Controller::onPreloadCustomAudio);
    connect(&controller, &Controller::soundEffectError, this, &Mediator::soundEffectError);
    connect(&controller, &Controller::playingSfx, this, &Mediator::onPlayingSfx);
    connect(this, &Mediator::setPosition, &controller, &Controller::SetPosition);
    return true;
}

bool SfxPlayerConnectionMediator::registerSfxPlayerProxy(SfxPlayerProxy* proxy, qulonglong id,
                                                         zarn::audio::sfx::SfxDto sfx,
                                                         std::shared_ptr<std::promise<void>> playerCreated) {
    // Failures while wiring are caught here, so that whoever waits on the promise gets the
    // exception instead of waiting for a player that will not come.
    try {
        if (!controller_) throw std::runtime_error("No sound effect player controller registered");
        if (!proxy) throw std::invalid_argument("No sound effect player proxy");
        SfxPlayerControllerImpl* controller = controller_.data();
        using Controller = SfxPlayerControllerImpl;
        using Proxy = SfxPlayerProxy;
        // With the default connection type, a slot runs at once when the proxy emits in the
        // controller's thread and is queued to that thread otherwise.
        connect(proxy, &Proxy::playSfx, controller, &Controller::onPlaySfx);
        connect(proxy, &Proxy::stopSfx, controller, &Controller::onStopSfx);
        connect(proxy, &Proxy::getDuration, controller, &Controller::onGetDuration);
        connect(proxy, &Proxy::setOutputDevice, controller, &Controller::onSetOutputDevice);
        connect(proxy, &Proxy::setVolume, controller, &Controller::onSetVolume);
        connect(proxy, &Proxy::volume, controller, &Controller::onVolume);
        connect(proxy, &Proxy::setReverb, controller, &Controller::onSetReverb);
        connect(proxy, &Proxy::setPan, controller, &Controller::onSetPan);
        connect(proxy, &Proxy::setSfxPath, controller, &Controller::onSetSfxPath);
        connect(proxy, &Proxy::done, controller, &Controller::onDone);
        connect(proxy, &Proxy::waitUntilDone, controller, &Controller::onWaitUntilDone);
        connect(proxy, &Proxy::playsSameSfx, controller, &Controller::onPlaysSameSfx);
        connect(proxy, &Proxy::sfxData, controller, &Controller::onSfxData);
        connect(proxy, &Proxy::replaceSfxData, controller, &Controller::onReplaceSfxData);
        connect(proxy, &Proxy::fadeRequested, controller, &Controller::onFadeRequested);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Sound effect player" << id << "not made:" << error.what();
        if (playerCreated) playerCreated->set_exception(std::current_exception());
        return false;
    }
    // Emitted last, so the proxy's signals are already connected when the controller is asked for
    // the player. From here on the promise is the receiver's to fulfil.
    emit createSfxPlayer(id, std::move(sfx), std::move(playerCreated));
    return true;
}

void SfxPlayerConnectionMediator::onSoundEffectsChanged() { emit soundEffectsChanged(); }

// Only the raw pointer is passed on, and delivery may be queued to another thread, so the promise
// must stay alive until the receiving slot has finished with it.
void SfxPlayerConnectionMediator::onActiveSfxRepositoryRequested(std::promise<SfxRepository*>* promise) {
    emit activeSfxRepositoryRequested(promise);
}

void SfxPlayerConnectionMediator::onFadeRequested(qulonglong id, double volume, uint duration) {
    emit fadeRequested(id, volume, duration);
}

void SfxPlayerConnectionMediator::onPlayingSfx(qulonglong playerId, QString eventId) {
    emit playingSfx(playerId, eventId);
}

void SfxPlayerConnectionMediator::onSetPosition(qulonglong id, double position) { emit setPosition(id, position); }

}  // namespace zarn::audio
