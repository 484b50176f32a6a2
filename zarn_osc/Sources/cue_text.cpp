#include "zarn_osc/Sources/cue_text.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/Sources/osc_text_encoder.h"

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

namespace {

// The shortest text that reads back as the same float, so "0.1" shows as
// typed and not as the double nearest the float. A whole number keeps a
// decimal point, so that "3.0" does not look like the integer 3.
QString FloatText(float value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return QString::number(static_cast<double>(value));
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(end - buffer));
    const bool whole = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u'-'; });
    if (whole) text += QStringLiteral(".0");
    return text;
}

QString ArgumentText(const OscParam& argument) {
    switch (argument.type()) {
        case OscParamType::Int32:
            return QStringLiteral("%1 (integer)").arg(argument.toInt32());
        case OscParamType::Float32:
            return FloatText(argument.toFloat32()) + QStringLiteral(" (float)");
        default:
            return QLatin1Char('"') + QString::fromStdString(argument.toString()) + QStringLiteral("\" (text)");
    }
}

}  // namespace

QString DescribeCueText(const QString& text) {
    const QByteArray packet = EncodeOscText(text);
    OscMessage message;
    try {
        message = ParseOscPacket(packet.constData(), static_cast<std::size_t>(packet.size()));
    } catch (const std::exception&) {
        // Only an empty text gives no packet to read; the encoder writes
        // nothing else the decoder refuses.
        return {};
    }
    const std::size_t count = message.arguments.size();
    if (count == 0) return {};
    QString arguments;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) arguments += i + 1 == count ? QStringLiteral(" and ") : QStringLiteral(", ");
        arguments += ArgumentText(*message.arguments[i]);
    }
    // One pass of arg: a "%1" typed in the cue stays as typed.
    return QStringLiteral("Sends %1 with the %2 %3")
        .arg(QString::fromStdString(message.address),
             count == 1 ? QStringLiteral("argument") : QStringLiteral("arguments"), arguments);
}

}  // namespace zarn::osc
