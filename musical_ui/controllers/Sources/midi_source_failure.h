#pragma once
// What the operator reads when a MIDI source does not open: the source by
// the name the window showed, the reason in the system's own words, and what
// is open instead.
#include <QString>
#include <exception>
#include <optional>

namespace zarn::qt {

// The reason of a failed open in words: a port error of the platform
// ("midiInOpen: 16 Device or resource busy") gives the system's words alone;
// a source that is no longer listed says so.
QString MidiSourceFailureReason(const std::exception& failure);

// The source that did not open and why.
QString MidiSourceFailureText(const QString& source, const QString& reason);
// What the operator has instead: the source that is still open, or none.
QString MidiSourceLeftOpenText(const std::optional<QString>& stillOpen);

}  // namespace zarn::qt
