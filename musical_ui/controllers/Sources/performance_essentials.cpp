/*
 * Builds the notice as one rich-text string from a list of lines, with its two links made by Link.
 */
#include "musical_ui/controllers/Sources/performance_essentials.h"

#include <QStringList>

namespace zarn::qt {
namespace {

QString Link(const char* url, const char* title) {
    // Rich text colours a link by the palette unless the text inside says otherwise.
    return QStringLiteral("<a href=\"%1\"><font color=\"#7fbfff\">%2</font></a>")
        .arg(QLatin1String(url), QLatin1String(title));
}

}  // namespace

QString PerformanceEssentialsMessage() {
    const QStringList lines{
        QStringLiteral("Kestrun is for PERFORMANCE PURPOSES ONLY."),
        QString(),
        QStringLiteral("Follow these ") + Link(kPerformanceEssentialsUrl, "performance essentials steps") + ":",
        QString(),
        QStringLiteral("1. Download the latest version of Kestrun."),
        QStringLiteral("2. Test your show in Kestrun at least two weeks before opening night."),
        QStringLiteral("3. Click \"Share\" to back up your edits."),
        QStringLiteral("4. Use a hard-wired audio output."),
        QStringLiteral("5. Restart your computer before every performance."),
        QStringLiteral("6. Disconnect from the internet/Wi-Fi during performances."),
        QString(),
        QStringLiteral("For more information, check out the ") + Link(kSupportCenterUrl, "ZARN Support Center") + ".",
    };
    // Breaks go only between entries, so an empty entry yields two in a row, which shows as a
    // blank line.
    return lines.join(QStringLiteral("<br>"));
}

}  // namespace zarn::qt
