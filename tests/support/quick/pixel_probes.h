#pragma once
// The pixel probes a gallery page declares and their check on a screenshot.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace zarn::test {

struct PixelProbe {
    QString name;
    int x = 0;
    int y = 0;
    QColor color;
    int tolerance = 0;  // largest difference allowed per channel (red, green, blue)
    // The pixel must differ from `color` by more than `tolerance` instead
    // (an effect that must have changed a plain colour).
    bool unlike = false;
};

// Reads a page's `probes`: a list of {x, y, color[, tolerance][, unlike][, name]}.
// Entries that lack a field or carry a bad colour go to `errors`.
std::vector<PixelProbe> ReadProbes(const QVariant& probes, QStringList& errors);

// One line per probe that misses, naming both colours.
QStringList CheckProbes(const QImage& image, const std::vector<PixelProbe>& probes);

}  // namespace zarn::test
