// The Sound Effects window of the main window: opened from the menu's
// "Sound Effects..." on the loaded show, owned here, released on close.
#include <QTimer>
#include <exception>
#include <stdexcept>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/sfx_manager_controller.h"

namespace zarn::qt {

void MusicalMainController::ConnectSfxMenu_() {
    QObject* menu = menuController ? menuController->GetQmlObject() : nullptr;
    if (menu) ConnectByName(menu, SIGNAL(soundEffectsClicked()), this, SLOT(ShowSfxManager_()));
}

void MusicalMainController::ShowSfxManager_() {
    if (!player || !editController) {
        onInformation("Sound effects belong to a show: load a show first.", "Sound Effects");
        return;
    }
    try {
        sfxManager.reset();
        sfxManager = std::make_unique<SfxManagerController>(engine, player, editController.get(), showFolder,
                                                            qmlObject);
        emit controllerCreated(QStringLiteral("SfxManager"), sfxManager.get());
        connect(sfxManager.get(), &QmlController::error, this, &MusicalMainController::onError);
        connect(sfxManager.get(), &SfxManagerController::closed, this, &MusicalMainController::SfxManagerClosed_);
        if (!sfxManager->GetQmlObject()) throw std::runtime_error("The Sound Effects window could not be loaded.");
    } catch (const std::exception& failure) {
        sfxManager.reset();
        onError(failure.what(), "Error Opening Sound Effects");
    }
}

void MusicalMainController::SfxManagerClosed_() {
    // Called from the window's own signal: deleted once it has returned.
    if (!sfxManager) return;
    retiredSfxManagers.push_back(std::move(sfxManager));
    QTimer::singleShot(0, this, [this] { retiredSfxManagers.clear(); });
}

}  // namespace zarn::qt
