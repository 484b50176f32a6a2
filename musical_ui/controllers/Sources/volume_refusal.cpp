#include "musical_ui/controllers/Sources/volume_refusal.h"

#include <QString>

namespace zarn::qt {

std::string VolumeRefusal(double asked, double kept) {
    return QStringLiteral("The volume %1 cannot be set: the player plays from 0 (silent) to 1 (full). The volume "
                          "stays at %2.")
        .arg(asked)
        .arg(kept)
        .toStdString();
}

}  // namespace zarn::qt
