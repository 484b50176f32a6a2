/*
 * Defines the virtual destructor, so readers can be deleted through the interface.
 */
#include "sfx/Sources/cross_platform/sfx_file_interface.h"

namespace zarn::audio {

SfxFileInterface::~SfxFileInterface() = default;

}  // namespace zarn::audio
