#include "musical_ui/controllers/Sources/value_texts.h"

#include <cmath>
#include <numeric>

namespace zarn::qt {

QString CountText(int count) {
    return count == 0 ? QStringLiteral("\u221E") : QString::number(count) + QLatin1Char('x');
}

QString TranspositionText(int semitones) {
    return semitones >= 0 ? QLatin1Char('+') + QString::number(semitones) : QString::number(semitones);
}

QString TempoScaleText(double scale) {
    // A float scale widened to double is a hair off (1.05f is 1.0499999523):
    // rounding to whole percents first keeps it from showing.
    return QString::number(std::lround(scale * 100.0)) + QLatin1Char('%');
}

QString ClickText(int thirtySeconds) {
    if (thirtySeconds <= 0) return {};
    const int divisor = std::gcd(thirtySeconds, 32);
    const int numerator = thirtySeconds / divisor;
    const int denominator = 32 / divisor;
    return denominator == 1 ? QString::number(numerator)
                            : QStringLiteral("%1/%2").arg(QString::number(numerator), QString::number(denominator));
}

}  // namespace zarn::qt
