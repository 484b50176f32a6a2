#pragma once
// Where proxies and outside code find the player controller without knowing
// it: the controller registers here when it is made, every proxy registers
// here when it is made, and the mediator wires proxy signals to controller
// slots and relays a few signals both ways. A process-wide singleton living
// in the thread that first asked for it.
#include <QObject>
#include <QPointer>
#include <QString>

#include <future>
#include <memory>

#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_repository.h"
#include "sfx_export.h"

namespace zarn::audio {

class SfxPlayerControllerImpl;
class SfxPlayerProxy;

class SFX_API SfxPlayerConnectionMediator : public QObject {
    Q_OBJECT

public:
    static SfxPlayerConnectionMediator* instance();
    ~SfxPlayerConnectionMediator() override;

signals:
    void createSfxPlayer(qulonglong id, zarn::audio::sfx::SfxDto sfx,
                         std::shared_ptr<std::promise<void>> playerCreated);
    void soundEffectsChanged();
    void activeSfxRepositoryRequested(std::promise<zarn::audio::SfxRepository*>* promise);
    void preloadCustomAudio(QString file);
    void setPosition(qulonglong id, double position);
    // Repeats the controller's sfxIsReady for outside listeners.
    void onSfxIsReady(QString effectId);
    void soundEffectError(QString priority, QString message, QString what);
    void playingSfx(qulonglong playerId, QString eventId);
    void fadeRequested(qulonglong id, double volume, uint duration);

public slots:
    // The controller that proxies are wired to from now on.
    bool registerSfxPlayerController(zarn::audio::SfxPlayerControllerImpl& controller);
    // Wires the proxy to the controller and asks for its player. Every
    // outcome reaches playerCreated: with no controller registered it
    // carries std::runtime_error "No sound effect player controller
    // registered" and the answer is false.
    bool registerSfxPlayerProxy(zarn::audio::SfxPlayerProxy* proxy, qulonglong id, zarn::audio::sfx::SfxDto sfx,
                                std::shared_ptr<std::promise<void>> playerCreated);
    void onSoundEffectsChanged();
    void onActiveSfxRepositoryRequested(std::promise<zarn::audio::SfxRepository*>* promise);
    void onFadeRequested(qulonglong id, double volume, uint duration);
    void onPlayingSfx(qulonglong playerId, QString eventId);
    void onSetPosition(qulonglong id, double position);

private:
    explicit SfxPlayerConnectionMediator(QObject* parent = nullptr);

    QPointer<SfxPlayerControllerImpl> controller_;
};

}  // namespace zarn::audio
