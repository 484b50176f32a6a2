#include "musical_ui/controllers/Sources/volume_refusal.h"

#include <QString>
#include <cmath>

namespace zarn::qt {

std::string VolumeRefusal(double asked, double kept) {
    return QStringLiteral("The volume %1 cannot be set: the player plays from 0 (silent) to 1 (full). The volume "
                          "stays at %2.")
        .arg(asked)
        .arg(kept)
        .toStdString();
}

namespace {

QString Decibels(double db) { return QString::number(db, 'g', 6) + QStringLiteral(" dB"); }

QString KeptInDecibels(double gain) {
    if (!(gain > 0.0)) return QStringLiteral("silence");
    return Decibels(20.0 * std::log10(gain));
}

}  // namespace

std::string VolumeRefusalDb(double askedDb, double keptGain) {
    return QStringLiteral("The volume %1 cannot be set: the player plays up to 0 dB (full). The volume stays at %2.")
        .arg(Decibels(askedDb), KeptInDecibels(keptGain))
        .toStdString();
}

std::string VolumeStepRefusalDb(double stepDb, double keptGain) {
    return QStringLiteral("The volume step %1 cannot be applied: the player plays up to 0 dB (full). The volume "
                          "stays at %2.")
        .arg(Decibels(stepDb), KeptInDecibels(keptGain))
        .toStdString();
}

}  // namespace zarn::qt
