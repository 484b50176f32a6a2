#pragma once
// Turns decoded messages into calls of the command interface.
#include <cstddef>
#include <iosfwd>

namespace zarn::osc {

struct OscMessage;
class OscProcInterface;

// CommandReceived first, then the call the address and arguments name. Any
// failure (bad address, wrong or unusable argument, an exception from the
// interface) goes to ReportError with the context "Unable to process OSC
// command"; nothing escapes.
void DispatchOscMessage(const OscMessage& message, OscProcInterface* commands);

// Decodes one datagram and dispatches it. A datagram that does not decode
// writes the codec's message and a line break to errors and calls nothing.
void HandleOscDatagram(const char* data, std::size_t size, OscProcInterface* commands, std::ostream& errors);

}  // namespace zarn::osc
