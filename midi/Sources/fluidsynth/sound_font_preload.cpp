/*
 * Loads a SoundFont into a private synthesizer and holds it until destruction; a step that fails
 * ends the constructor early with loaded_ still false.
 */
#include "midi/Sources/fluidsynth/sound_font_preload.h"

#include <fluidsynth.h>

namespace midi_platform {

struct SoundFontPreload::Fluid {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Fluid() {
        // The synthesizer goes before the settings it was made from, which must outlive it.
        if (synth != nullptr) delete_fluid_synth(synth);
        if (settings != nullptr) delete_fluid_settings(settings);
    }
};

SoundFontPreload::SoundFontPreload(const std::string& path) : fluid_(std::make_unique<Fluid>()) {
    fluid_->settings = new_fluid_settings();
    if (fluid_->settings == nullptr) return;
    fluid_->synth = new_fluid_synth(fluid_->settings);
    if (fluid_->synth == nullptr) return;
    loaded_ = fluid_synth_sfload(fluid_->synth, path.c_str(), 0) != FLUID_FAILED;
}

SoundFontPreload::~SoundFontPreload() = default;

}  // namespace midi_platform
