#pragma once
// The text of an outgoing cue is one OSC message: its address, the text up
// to the first blank, must be an OSC address. A receiver drops anything else
// without a word, so the tool refuses it and a stored one is never sent.
#include <QString>

namespace zarn::osc {

// Why the text cannot go out as an OSC message, or empty when it can.
QString CueTextProblem(const QString& text);

// What the text goes out as when it carries arguments: the address and each
// argument with its type, read back from the very packet the cue sends, as in
// "Sends /cue/Door with the argument "Slam/go" (text)". Empty when the
// message has no arguments.
QString DescribeCueText(const QString& text);

}  // namespace zarn::osc
