/*
 * Makes the tracks model with the section as parent, so Qt deletes both together.
 */
#include "musical_ui/controllers/Sources/mixer_section_item.h"

#include "musical_ui/controllers/Sources/mixer_tracks_model.h"

namespace zarn::qt {

MixerSectionItem::MixerSectionItem(QObject* parent) : QObject(parent), tracks(new MixerTracksModel(this)) {}

}  // namespace zarn::qt
