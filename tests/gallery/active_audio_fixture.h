#pragma once
// The sound-effect library's active-audio model, fillable from a gallery page.
#include <QString>

#include "sfx/Sources/cross_platform/active_audio_list_model.h"

namespace zarn::test {

class ActiveAudioFixtureModel : public zarn::sfx::ActiveAudioListModel {
    Q_OBJECT

public:
    using zarn::sfx::ActiveAudioListModel::ActiveAudioListModel;

    Q_INVOKABLE bool addRow(qulonglong id, const QString& name, double duration, double progress, bool isPlaying,
                            bool isPinned) {
        return addOrPlayTrack(id, name, QStringLiteral("/sfx/%1.wav").arg(id), 1.0, duration, progress, isPlaying,
                              isPinned);
    }
};

// Makes the type available to the pages as "import ZarnGallery" ActiveAudioFixtureModel.
void RegisterGalleryTypes();

}  // namespace zarn::test
