// The main window's timeline: made at every show load over the window's
// timelineControl item.
#include <QQuickItem>
#include <exception>

#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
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
    if (!timelineController) return;
    // A song whose data the timeline cannot index (two bars on one tick)
    // still plays: the operator is told, and the timeline keeps what it had.
    try {
        timelineController->LoadSong(songNumber);
    } catch (const std::exception& failure) {
        onError(failure.what(), "Error Loading Song");
    }
}

}  // namespace zarn::qt
