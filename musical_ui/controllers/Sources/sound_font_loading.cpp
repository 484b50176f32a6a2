#include "musical_ui/controllers/Sources/sound_font_loading.h"

#include <utility>

#include "midi/Sources/fluidsynth/sound_font_preload.h"

namespace zarn::qt {

SoundFontLoading::SoundFontLoading(const std::string& path) {
    reader_ = std::thread([this, path] {
        preload_ = std::make_unique<midi_platform::SoundFontPreload>(path);
        // Posted to this object: dropped, not delivered, if it is gone by then.
        QMetaObject::invokeMethod(this, &SoundFontLoading::Finished, Qt::QueuedConnection);
    });
}

SoundFontLoading::~SoundFontLoading() {
    if (reader_.joinable()) reader_.join();
}

std::unique_ptr<midi_platform::SoundFontPreload> SoundFontLoading::Take() {
    if (reader_.joinable()) reader_.join();
    return std::move(preload_);
}

}  // namespace zarn::qt
