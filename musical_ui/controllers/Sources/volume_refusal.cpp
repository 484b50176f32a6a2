/*
 * Words the refusals from the asked and the kept volume. The linear form prints both as gains,
 * while the two decibel forms share one sentence and convert the kept gain, so both figures stand
 * in the same unit.
 */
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
    // The negated test also catches NaN, which has no level to print. A gain of 0.5 gives 20 *
    // log10(0.5), shown as "-6.0206 dB".
    if (!(gain > 0.0)) return QStringLiteral("silence");
    return Decibels(20.0 * std::log10(gain));
}

// "<refused>: the player plays up to 0 dB (full). The volume stays at <kept>.",
// with the sender's decibels in `refused`.
std::string DecibelRefusal(const QString& refused, double keptGain) {
    // Both places are filled in one call, so text in the first argument is not searched for place
    // markers.
    return QStringLiteral("%1: the player plays up to 0 dB (full). The volume stays at %2.")
        .arg(refused, KeptInDecibels(keptGain))
        .toStdString();
}

}  // namespace

std::string VolumeRefusalDb(double askedDb, double keptGain) {
    return DecibelRefusal(QStringLiteral("The volume %1 cannot be set").arg(Decibels(askedDb)), keptGain);
}

std::string VolumeStepRefusalDb(double stepDb, double keptGain) {
    return DecibelRefusal(QStringLiteral("The volume step %1 cannot be applied").arg(Decibels(stepDb)), keptGain);
}

}  // namespace zarn::qt
