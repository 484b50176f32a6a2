#pragma once
// The text of an OSC cue ("/address arg arg ...") as one OSC message.
#include <QByteArray>
#include <QString>

namespace zarn::osc {

// See OscUdpClient::TextToPacket.
QByteArray EncodeOscText(const QString& text);

}  // namespace zarn::osc
