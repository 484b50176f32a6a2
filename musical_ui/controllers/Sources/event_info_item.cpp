/*
 * Condenses a change-log event into the plain values an event display needs. MakeEventInfoItem
 * copies ticks, code and pairing, and ValueText uses the code to decide which field of the event
 * holds the value and how it reads. OSC messages go through OscDescription, which can also be
 * called by itself with a raw message.
 */
#include "musical_ui/controllers/Sources/event_info_item.h"

#include <iostream>

#include "core/Sources/changelog/zarn_event.h"
#include "musical_ui/controllers/Sources/value_texts.h"

namespace zarn::qt {
namespace {

QString CaesuraText(uint32_t versionTarget) {
    if (versionTarget == 1) return QStringLiteral("P|L Only");
    if (versionTarget == 2) return QStringLiteral("K|N Only");
    // Any other target, 0 included, gets no text.
    return {};
}

QString ValueText(const cmn::ZarnEvent& event) {
    switch (event.code()) {
        case '@':
        case 'A':
            return CountText(event.int_value());
        case 'C':
            return TranspositionText(event.int_value());
        case 'D':
            return TempoScaleText(static_cast<double>(event.float_value()));
        case 'L':
            // The value is stored as text here; toInt gives 0 when it is not a number.
            return ClickText(QString::fromStdString(event.value()).toInt());
        case 'S':
            return OscDescription(event.osc_properties().Message());
        case 'Q':
        case 'R':
            return QString::fromStdString(event.sfx_properties().name());
        case 'N':
            return CaesuraText(event.VersionTarget());
        default:
            return {};
    }
}

}  // namespace

EventInfoItem MakeEventInfoItem(const cmn::ZarnEvent& event) {
    EventInfoItem item;
    item.startTick = static_cast<int>(event.start());
    item.endTick = static_cast<int>(event.end());
    item.code = event.code();
    item.valueText = ValueText(event);
    item.paired = event.IsPairedEvent();
    return item;
}

QString OscDescription(const std::string& message) {
    static const QString kSfxPrefix = QStringLiteral("/zarn/sfx/");
    // Trimmed first, because the prefix tests need the address at the very start.
    const QString text = QString::fromStdString(message).trimmed();
    if (text.startsWith(kSfxPrefix)) {
        // The search starts behind the prefix, so it finds the slash that ends the effect id.
        // Without one the message is returned whole.
        const qsizetype idEnd = text.indexOf(QLatin1Char('/'), kSfxPrefix.size());
        if (idEnd < 0) {
            std::cerr << "Invalid format: Unable to find the ending '/'" << std::endl;
            return text;
        }
        const QString effectId = text.mid(kSfxPrefix.size(), idEnd - kSfxPrefix.size());
        const qsizetype commandEnd = text.indexOf(QLatin1Char(' '), idEnd + 1);
        // In "/zarn/sfx/7/fadeTo 0.5" the slash is at 11 and the space at 18, so six characters
        // are taken and the result reads "Fade 7". Without a space, -1 takes the rest.
        QString command = text.mid(idEnd + 1, commandEnd < 0 ? -1 : commandEnd - idEnd - 1);
        // Upper-cased as a character, never as a byte of its UTF-8 form.
        if (!command.isEmpty()) command[0] = command[0].toUpper();
        // Compared in lower case, so "fadeTo" and "FADETO" both match. An unlisted command keeps
        // its own spelling with a capital first letter: "pause" gives "Pause 7".
        const QString lower = command.toLower();
        if (lower == QLatin1String("play")) command = QStringLiteral("\u25B6");
        else if (lower == QLatin1String("stop")) command = QStringLiteral("\u23F9");
        else if (lower == QLatin1String("fadeto")) command = QStringLiteral("Fade");
        return command + QLatin1Char(' ') + effectId;
    }
    // Only the start is compared, so arguments after the address do not matter.
    if (text.startsWith(QLatin1String("/zarn/volume"))) return QStringLiteral("Volume Change");
    if (text.startsWith(QLatin1String("/zarn/fadeto"))) return QStringLiteral("Fade To...");
    return text;
}

}  // namespace zarn::qt
