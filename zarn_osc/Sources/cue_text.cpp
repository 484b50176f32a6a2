#include "zarn_osc/Sources/cue_text.h"

namespace zarn::osc {

QString CueTextProblem(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Type an OSC command such as \"/cue/1/go\".");
    // The encoder takes the address up to the first blank, so a text that
    // starts with a blank has an empty address.
    if (text.startsWith(QLatin1Char(' '))) {
        return QStringLiteral("An OSC command starts with its address, not with a blank.");
    }
    const QString address = text.section(QLatin1Char(' '), 0, 0);
    if (!address.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("An OSC command starts with \"/\", as in \"/cue/1/go\"; \"%1\" does not.")
            .arg(address);
    }
    // "/zarn/sfx/Door Slam/play" would go out as the address "/zarn/sfx/Door"
    // with "Slam/play" as its argument, while the Event List reads "Door Slam":
    // the effect never plays, and nobody is told.
    static const QString sfx = QStringLiteral("/zarn/sfx/");
    if (address.startsWith(sfx) && !address.mid(sfx.size()).contains(QLatin1Char('/')) &&
        text.section(QLatin1Char(' '), 1, 1).contains(QLatin1Char('/'))) {
        return QStringLiteral("A sound effect's name cannot hold a blank: the address ends at the first blank, "
                              "so \"%1\" would go out as \"%2\".")
            .arg(text.section(QLatin1Char('/'), 0, 4), address);
    }
    return {};
}

}  // namespace zarn::osc
