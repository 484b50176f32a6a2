// The main window's timeline: made at every show load over the window's
// timelineControl item.
#include <QQuickItem>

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

}  // namespace zarn::qt
