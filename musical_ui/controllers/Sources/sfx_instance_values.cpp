/*
 * Converts between the values of the instance tool and the properties that the change log stores,
 * and words a stored instance as one line. Input from the tool is either refused with an exception
 * or clamped into range; stored values are clamped again on their way back to the tool.
 */
#include "musical_ui/controllers/Sources/sfx_instance_values.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace zarn::qt {
namespace {

// The tool's volume slider: position v reads as 25 ln v dB, from -80 dB.
const double kVolumeFloor = std::exp(-80.0 / 25.0);

// Refuses instead of clamping, because a cast to 16 bits would wrap: 65536 ms would become 0. The
// message gives seconds, so 70000 ms reads as 70.000000 seconds.
uint16_t FadeMs(int ms, const char* which) {
    if (ms < 0 || ms > std::numeric_limits<uint16_t>::max()) {
        throw std::invalid_argument(std::string("The ") + which +
                                    " time must lie between 0 and 65.535 seconds; it was " +
                                    std::to_string(ms / 1000.0) + " seconds.");
    }
    return static_cast<uint16_t>(ms);
}

// Six significant digits are enough for the largest value, 65535 ms, which gives "65.535"; 1500 ms
// gives "1.5" without trailing zeros.
QString Seconds(uint16_t ms) { return QString::number(ms / 1000.0, 'g', 6); }

}  // namespace

CL::SfxProperties PropertiesOfRequest(const SfxToolRequest& request) {
    if (request.effectId.trimmed().isEmpty()) {
        throw std::invalid_argument("Choose the audio file the instance plays (Source File).");
    }
    // Clamping would let a NaN through, so it has to be caught before the values are limited.
    if (!std::isfinite(request.volume) || !std::isfinite(request.pan)) {
        throw std::invalid_argument("The volume and the pan must be numbers.");
    }
    CL::SfxProperties properties;
    // A blank name falls back to the effect id. Trimming serves only the test; a name that is
    // given is stored with its spaces.
    properties.setName(request.name.trimmed().isEmpty() ? request.effectId.toStdString()
                                                        : request.name.toStdString());
    properties.setOutputPath(request.outputPath.toStdString());
    properties.setEffectId(request.effectId.toStdString());
    properties.setEffectIdIndex(request.effectIdIndex);
    properties.setVolume(static_cast<float>(std::clamp(request.volume, 0.0, 1.0)));
    // Pan goes from 0..100 to 0..1, so the middle position 50 is stored as 0.5; reverb is scaled
    // the same way.
    properties.setPan(static_cast<float>(std::clamp(request.pan, 0.0, 100.0) / 100.0));
    properties.setReverb(static_cast<float>(std::clamp(request.reverb, 0, 100)) / 100.0f);
    properties.setFadeInMs(FadeMs(request.fadeInMs, "fade-in"));
    properties.setFadeOutMs(FadeMs(request.fadeOutMs, "fade-out"));
    // Only looping or not is kept: a negative count becomes -1 and a positive one becomes 0.
    properties.setRepeats(request.repeats < 0 ? -1 : 0);
    return properties;
}

QVariantMap ToolPresetOf(const CL::SfxProperties& properties) {
    // The small minimum keeps the logarithm finite for a gain of 0.
    const double gain = std::max(static_cast<double>(properties.volume()), 1e-9);
    // Turns gain into decibels and then inverts the slider's curve. A gain of 0.1 is -20 dB, which
    // gives exp(-0.8), about 0.449; a gain of 1 gives position 1. Silence comes out far below the
    // floor and is shown at the floor.
    const double position = std::clamp(std::exp(20.0 * std::log10(gain) / 25.0), kVolumeFloor, 1.0);
    return {{QStringLiteral("name"), QString::fromStdString(properties.name())},
            {QStringLiteral("isNameDirty"), true},
            {QStringLiteral("volume"), position},
            {QStringLiteral("pan"), std::clamp(static_cast<double>(properties.pan()), 0.0, 1.0) * 100.0},
            {QStringLiteral("reverb"), std::clamp(static_cast<double>(properties.reverb()), 0.0, 1.0) * 100.0},
            {QStringLiteral("fadeIn"), Seconds(properties.fadeInMs())},
            {QStringLiteral("fadeOut"), Seconds(properties.fadeOutMs())},
            {QStringLiteral("loop"), properties.repeats() < 0}};
}

QString InstanceSummary(const CL::SfxProperties& properties) {
    const double gain = properties.volume();
    // Zero gain has no decibel value, so it gets a word instead; a gain of 0.5 reads as "-6.0 dB".
    const QString level = gain > 0 ? QStringLiteral("%1 dB").arg(20.0 * std::log10(gain), 0, 'f', 1)
                                   : QStringLiteral("silent");
    QStringList parts{QString::fromStdString(properties.name()), QString::fromStdString(properties.effectId()), level,
                      QStringLiteral("pan %1").arg(std::lround(properties.pan() * 100.0))};
    // One fade is enough to show both, so a 500 ms fade-in alone reads "fades 0.5 s / 0 s".
    if (properties.fadeInMs() || properties.fadeOutMs()) {
        parts << QStringLiteral("fades %1 s / %2 s").arg(Seconds(properties.fadeInMs()), Seconds(properties.fadeOutMs()));
    }
    if (properties.repeats() < 0) parts << QStringLiteral("loops");
    return parts.join(QStringLiteral(", "));
}

}  // namespace zarn::qt
