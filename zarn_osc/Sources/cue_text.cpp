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
    return {};
}

}  // namespace zarn::osc
