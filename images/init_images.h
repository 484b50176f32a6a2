#pragma once

namespace zarn {

// Registers the shared images resource; registering it again changes nothing.
void InitImagesResource();

}  // namespace zarn
