#pragma once
// Marker directives: the "@" words in the markers of a song file's first
// track that say which change-log events to make at the marker's tick.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/std_midi/meta_message.h"
#include "zarn_core_export.h"

namespace CL {

using MarkerEvents = std::vector<std::shared_ptr<cmn::ZarnEvent>>;
using GenerateEventFunc = std::function<std::shared_ptr<cmn::ZarnEvent>(uint32_t tick, const std::string& argument,
                                                                        const CLGenerationProperties& properties)>;

// The 20 directives that make an event, by token: "@b" custom bar; "@c",
// "@c1", "@c2" caesura; "@in", "@in1", "@in2" in point; "@out", "@out1",
// "@out2" out point; "@m" marker; "@vs", "@ve" vamp halves; "@rs", "@re"
// repeat halves; "@f", "@j" fermata halves; "@sfx" sound effect; "@ambs",
// "@ambe" ambient sound-effect halves. Halves leave the missing tick unset
// (PairedEvent::kUnsetTick). Every event gets an empty id.
ZARN_CORE_API extern const std::map<std::string, GenerateEventFunc> generateEventFuncByToken;
// Those 20 and the song-title symbols "@a", "@x", "@s" and "@n".
ZARN_CORE_API extern const std::set<std::string> markerSymbols;
// Event code -> the tokens that make it.
ZARN_CORE_API extern const std::map<uint8_t, std::set<std::string>> tokensByEventCode;

// The events of one marker at `tick`, by event code (as an unsigned byte);
// within a paired code the end half comes first, so one marker can close a
// region and open the next. Words are split at every blank; the first must
// be a symbol, else ArgError "Marker must start with symbol: <text>". Each
// symbol takes the words after it as its argument (trimmed); a symbol given
// twice keeps its last argument. A marker naming a song ("@s") gives
// nothing. "@a", "@x" and "@n" elsewhere only write "Unknown token <token> at
// <tick>. Full marker string: <text>" to `warnings`. A directive's ArgError
// comes back with " at <tick>" added:
//   "Unexpected argument found after %s"            (a directive without argument)
//   "Expected argument found after %s. Found none." ("@b", "@m", "@sfx", "@ambs", "@ambe")
//   "Expected integer argument or no argument for @vs" (or "@rs"; defaults 0 and 2)
//   "Sound effect %s is outside the definition folder" (an absolute or ".." effect name)
// Without advanced features the sound-effect directives throw
// std::runtime_error; a faulty definition file throws what
// CL::LoadSfxPropertiesFromJson throws.
ZARN_CORE_API MarkerEvents read_marker(uint32_t tick, const std_midi::Marker& marker,
                                       const CLGenerationProperties& properties);

}  // namespace CL
