/*
 * Defines the virtual destructor through which owners delete their filters.
 */
#include "sfx/Sources/cross_platform/sfx_audio_filter_interface.h"

namespace zarn::audio {

SfxAudioFilterInterface::~SfxAudioFilterInterface() = default;

}  // namespace zarn::audio
