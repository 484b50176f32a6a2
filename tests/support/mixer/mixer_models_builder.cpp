#include "tests/support/mixer/mixer_models_builder.h"

#include "musical_ui/controllers/Sources/mixer_tracks_model.h"
#include "musical_ui/controllers/Sources/string_value_list_model.h"

namespace zarn::test {

const std::vector<MixerInstrument>& MixerInstruments() {
    static const std::vector<MixerInstrument> instruments = {
        {QStringLiteral("Acoustic Grand Piano"), 0}, {QStringLiteral("Violin"), 40},   {QStringLiteral("Viola"), 41},
        {QStringLiteral("Cello"), 42},               {QStringLiteral("Trumpet"), 56},  {QStringLiteral("Trombone"), 57},
        {QStringLiteral("French Horn"), 60},
    };
    return instruments;
}

std::unique_ptr<zarn::qt::MixerModel> BuildMixerModel(const std::vector<MixerSectionSpec>& sections) {
    auto model = std::make_unique<zarn::qt::MixerModel>();
    for (const MixerSectionSpec& spec : sections) {
        auto section = std::make_unique<zarn::qt::MixerSectionItem>();
        section->name = spec.name;
        section->tooltip = spec.tooltip;
        section->muted = spec.muted;
        section->solo = spec.solo;
        for (const MixerTrackSpec& trackSpec : spec.tracks) {
            auto track = std::make_unique<zarn::qt::MixerTrackItem>();
            track->name = trackSpec.name;
            track->trackId = trackSpec.trackId;
            track->muted = trackSpec.muted;
            track->solo = trackSpec.solo;
            track->volume = trackSpec.volume;
            track->pan = trackSpec.pan;
            track->instrument = trackSpec.instrument;
            track->instrumentModel = new StringValueListModel();
            for (const MixerInstrument& instrument : MixerInstruments()) {
                track->instrumentModel->append({instrument.name, instrument.value});
            }
            section->tracks->appendTrack(std::move(track));
        }
        model->appendSection(std::move(section));
    }
    return model;
}

std::vector<MixerSectionSpec> StringsAndBrass() {
    return {
        {QStringLiteral("Strings"),
         QStringLiteral("Violins and cello"),
         false,
         false,
         {{QStringLiteral("Violin I"), 11, false, false, 1.0f, -0.5f, 40},
          {QStringLiteral("Violin II"), 12, false, true, 0.7866278611f, 0.5f, 40},
          {QStringLiteral("Cello"), 13, false, false, 0.9f, 0.0f, 42}}},
        {QStringLiteral("Brass"),
         QStringLiteral("Trumpet and trombone"),
         true,
         false,
         {{QStringLiteral("Trumpet"), 21, false, false, 1.0f, 0.0f, 56},
          {QStringLiteral("Trombone"), 22, false, false, 0.6f, 0.0f, 57}}},
    };
}

}  // namespace zarn::test
