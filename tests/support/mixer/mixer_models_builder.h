#pragma once
// Builds filled mixer models from plain descriptions, as a mixer controller
// would from a show's voice tracks.
#include <QString>
#include <memory>
#include <vector>

#include "musical_ui/controllers/Sources/mixer_model.h"

namespace zarn::test {

struct MixerTrackSpec {
    QString name;
    int trackId = 0;
    bool muted = false;
    bool solo = false;
    float volume = 1.0f;
    float pan = 0.0f;
    // A value of MixerInstruments(); another value shows no instrument.
    int instrument = 0;
};

struct MixerSectionSpec {
    QString name;
    QString tooltip;
    bool muted = false;
    bool solo = false;
    std::vector<MixerTrackSpec> tracks;
};

struct MixerInstrument {
    QString name;
    int value = 0;
};

// The instrument choices every built track offers (General MIDI programs).
const std::vector<MixerInstrument>& MixerInstruments();

// One section row per description, each track with its own instrument list.
std::unique_ptr<zarn::qt::MixerModel> BuildMixerModel(const std::vector<MixerSectionSpec>& sections);

// "Strings" (Violin I, Violin II soloed, Cello) and "Brass" (muted section:
// Trumpet, Trombone): the mixer of the screenshot and the view tests.
std::vector<MixerSectionSpec> StringsAndBrass();

}  // namespace zarn::test
