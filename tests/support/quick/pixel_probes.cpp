#include "tests/support/quick/pixel_probes.h"

#include <QJSValue>
#include <algorithm>
#include <QVariantMap>
#include <cstdlib>

namespace zarn::test {
namespace {

QString Describe(const PixelProbe& probe) {
    const QString where = QStringLiteral("(%1, %2)").arg(probe.x).arg(probe.y);
    return probe.name.isEmpty() ? QStringLiteral("probe %1").arg(where)
                                : QStringLiteral("probe \"%1\" %2").arg(probe.name, where);
}

}  // namespace

std::vector<PixelProbe> ReadProbes(const QVariant& probesValue, QStringList& errors) {
    QVariant value = probesValue;
    if (value.canConvert<QJSValue>()) value = value.value<QJSValue>().toVariant();
    std::vector<PixelProbe> probes;
    const QVariantList list = value.toList();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariantMap entry = list[i].toMap();
        PixelProbe probe;
        probe.name = entry.value(QStringLiteral("name")).toString();
        const QVariant color = entry.value(QStringLiteral("color"));
        probe.color = color.metaType().id() == QMetaType::QColor ? color.value<QColor>()
                                                                  : QColor::fromString(color.toString());
        if (!entry.contains(QStringLiteral("x")) || !entry.contains(QStringLiteral("y")) || !probe.color.isValid()) {
            errors << QStringLiteral("probe %1: needs x, y and a valid color").arg(i);
            continue;
        }
        probe.x = entry.value(QStringLiteral("x")).toInt();
        probe.y = entry.value(QStringLiteral("y")).toInt();
        probe.tolerance = entry.value(QStringLiteral("tolerance"), 0).toInt();
        probe.unlike = entry.value(QStringLiteral("unlike"), false).toBool();
        probes.push_back(probe);
    }
    return probes;
}

QStringList CheckProbes(const QImage& image, const std::vector<PixelProbe>& probes) {
    QStringList failures;
    for (const PixelProbe& probe : probes) {
        if (!image.valid(probe.x, probe.y)) {
            failures << QStringLiteral("%1: outside the %2 x %3 screenshot")
                            .arg(Describe(probe))
                            .arg(image.width())
                            .arg(image.height());
            continue;
        }
        const QColor seen = image.pixelColor(probe.x, probe.y);
        const int difference = std::max({std::abs(seen.red() - probe.color.red()),
                                         std::abs(seen.green() - probe.color.green()),
                                         std::abs(seen.blue() - probe.color.blue())});
        if (probe.unlike) {
            if (difference <= probe.tolerance) {
                failures << QStringLiteral("%1: expected a colour other than %2 (tolerance %3), got %4")
                                .arg(Describe(probe), probe.color.name())
                                .arg(probe.tolerance)
                                .arg(seen.name());
            }
            continue;
        }
        if (difference > probe.tolerance) {
            failures << QStringLiteral("%1: expected %2 (tolerance %3), got %4")
                            .arg(Describe(probe), probe.color.name())
                            .arg(probe.tolerance)
                            .arg(seen.name());
        }
    }
    return failures;
}

}  // namespace zarn::test
