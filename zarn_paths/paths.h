#pragma once
// Base folders of per-user data and of sound-effect data. Absolute, never
// created here; tests point them at temporary folders.
#include <QString>

#include "zarn_paths_export.h"

namespace zarn::paths {

// The "zarn" folder in the user's writable generic data location.
ZARN_PATHS_API QString UserDataBasePath();
// The "zarn" folder of the first data location that holds
// "zarn/zarn_data/sfx/manifest.json", else the user data base path.
ZARN_PATHS_API QString SfxDataBasePath();
// Empty texts restore the real locations.
ZARN_PATHS_API void SetBasePathsForTesting(const QString& userDataBasePath, const QString& sfxDataBasePath);

}  // namespace zarn::paths
