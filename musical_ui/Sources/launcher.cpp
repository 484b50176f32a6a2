#include "musical_ui/Sources/launcher.h"

#include <QCoreApplication>
#include <filesystem>

#include "core/Sources/common/file_io.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "zarn_paths/paths.h"

namespace zarn::qt {

Launcher::Launcher(QQmlApplicationEngine* engine_, std::unique_ptr<PlayerFactory> factory_, QObject* parent)
    : QObject(parent), factory(std::move(factory_)), engine(engine_) {
    const std::filesystem::path dataFolder =
        std::filesystem::path(paths::UserDataBasePath().toStdString()) / factory->shortName.toStdString();
    MakeDirectoryIfNeeded(dataFolder.string());
    LaunchKeMainController();
}

Launcher::~Launcher() {
    factory.reset();
    mainController.reset();
}

void Launcher::LaunchKeMainController() {
    mainController = std::make_unique<MusicalMainController>(engine, factory.get());
    connect(mainController.get(), SIGNAL(Closing()), this, SLOT(ClosingSaveQuery()));
    connect(mainController.get(), SIGNAL(SaveCompleted()), this, SLOT(CloseAfterSave()));
}

void Launcher::CloseApp() { QCoreApplication::exit(0); }

void Launcher::ClosingSaveQuery() {
    if (!mainController || !mainController->HasUnsavedChanges() || !mainController->IsEditingEnabled()) {
        CloseApp();
        return;
    }
    closing = true;
}

void Launcher::CloseAfterSave() {
    if (closing) CloseApp();
}

void Launcher::NegateClose() { closing = false; }

}  // namespace zarn::qt
