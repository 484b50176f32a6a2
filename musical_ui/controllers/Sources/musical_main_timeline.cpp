// The main window's timeline: made at every show load over the window's
// timelineControl item.
#include <QQuickItem>
#include <exception>

#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"

namespace zarn::qt {

void MusicalMainController::MakeTimeline_(std::shared_ptr<EditModel> editModel) {
    auto* item = qmlObject ? qmlObject->property("timelineControl").value<QQuickItem*>() : nullptr;
    if (!item) return;
    timelineController = std::make_unique<TimelineController>(item, engine, player, std::move(editModel),
                                                              product->fadeRegionToSongEnd,
                                                              product->oscFeatureEnabled);
    emit controllerCreated(QStringLiteral("Timeline"), timelineController.get());
}

void MusicalMainController::LoadTimelineSong_(const std::string& songNumber) {
    // A song whose data the timeline cannot index (two bars on one tick)
    // still plays: the operator is told once, and the timeline and the edit
    // lists keep what they had.
    std::string failure;
    try {
        if (timelineController) timelineController->LoadSong(songNumber);
    } catch (const std::exception& problem) {
        failure = problem.what();
    }
    try {
        if (editController) editController->LoadSong(songNumber);
    } catch (const std::exception& problem) {
        if (failure.empty()) failure = problem.what();
    }
    if (!failure.empty()) onError(failure, "Error Loading Song");
}

}  // namespace zarn::qt
