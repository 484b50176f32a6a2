// The stems window of the main window: opened from the menu's "Stems..." or
// the Audio Manager's "Stems..." on the loaded show, owned here, released on
// close; and the Audio Manager's list of the stems that get outputs.
#include <QTimer>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/stems_window_controller.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {

void MusicalMainController::ConnectStemsMenu_() {
    QObject* menu = menuController ? menuController->GetQmlObject() : nullptr;
    if (menu) ConnectByName(menu, SIGNAL(stemsClicked()), this, SLOT(ShowStems_()));
}

void MusicalMainController::ShowStems_() {
    if (!player || !editController) {
        onInformation("Stems belong to a show: load a show first.", "Stems");
        return;
    }
    // Over the Audio Manager when asked from there, so it stays above it.
    QObject* audioWindow = audioManager ? audioManager->GetQmlObject() : nullptr;
    QObject* parent = audioWindow && audioWindow->property("visible").toBool() ? audioWindow : qmlObject.data();
    try {
        stemsWindow.reset();
        stemsWindow = std::make_unique<StemsWindowController>(engine, player, editController.get(), editingEnabled,
                                                              parent);
        emit controllerCreated(QStringLiteral("Stems"), stemsWindow.get());
        connect(stemsWindow.get(), &QmlController::error, this, &MusicalMainController::onError);
        connect(stemsWindow.get(), &StemsWindowController::closed, this, &MusicalMainController::StemsWindowClosed_);
        if (!stemsWindow->GetQmlObject()) throw std::runtime_error("The Stems window could not be loaded.");
    } catch (const std::exception& failure) {
        stemsWindow.reset();
        onError(failure.what(), "Error Opening Stems");
    }
}

void MusicalMainController::StemsWindowClosed_() {
    // Called from the window's own signal: deleted once it has returned.
    if (!stemsWindow) return;
    retiredStemsWindows.push_back(std::move(stemsWindow));
    QTimer::singleShot(0, this, [this] { retiredStemsWindows.clear(); });
    ShowStemsInAudioManager_();
}

void MusicalMainController::ShowStemsInAudioManager_() {
    QObject* window = audioManager ? audioManager->GetQmlObject() : nullptr;
    if (!window) return;
    QString stems;
    try {
        if (CL::Editor* editor = player ? player->GetChangeLogEditor() : nullptr) {
            stems = StemListText(editor->GetSoundingStems());
        }
    } catch (const std::exception& failure) {
        std::cerr << "The stems are not listed: " << failure.what() << std::endl;
    }
    window->setProperty("stemsText", stems);
}

}  // namespace zarn::qt
