#pragma once
// The bars and beats of a song and its score pages, from its MIDI file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Sources/changelog/custom_bar.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/sequences/timeline_sequence.h"
#include "core/Sources/std_midi/midi_file.h"
#include "core/Sources/timeline/bars_beats.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/page_num.h"
#include "zarn_core_export.h"

namespace TL {

// Appends every beat from the first meter's tick through the bar that holds
// the file length, whole bars at a time (a meter change inside a bar takes
// effect after it), bars named "0", "1", ... Then renames bars after the
// "@b" markers of the first track: a custom bar names its bar; the bars after
// it up to the next custom bar are numbered on from it, which needs an
// integer name. Errors, <path> being the file's:
//   TimelineException "Invalid time signature at %u in <path>": a meter
//     with numerator 0, a denominator above 32 (or 0), 0 clocks per click or
//     0 32nds, or whose beat is 0 ticks at the file's division;
//   TimelineException when the song would need more than 4194304 beats;
//   CustomBarError "CustomBar %s at %d in <path> does not align with measure boundary";
//   CustomBarError "Expected CustomBar not found following %s at %d in <path>"
//     (with ". Next CustomBar: %s at %u" when another custom bar follows);
//   BarNameLengthError for a name over 7 characters;
//   CL::ArgError from the "@b" directive, " at <tick>" added; and
//   "Marker must start with symbol: <text>" for a marker holding "@b" that
//   does not begin with a directive.
// `meters` must hold a meter (std::invalid_argument otherwise).
ZARN_CORE_API void create_bars_beats(const std_midi::MIDIFile& file, std::shared_ptr<TimelineSequence<Meter>> meters,
                                     std::shared_ptr<TimelineSequence<BarsBeats>> bars_beats,
                                     const CL::CLGenerationProperties& properties);

// The custom bar one marker of the first track sets at `tick`, read as the
// bars are renamed: the text is split at every directive symbol, also inside
// a word, and the first "@b" names the bar. None without "@b"; CL::ArgError
// "Marker must start with symbol: <text>", or the "@b" directive's own with
// " at <tick>" added.
ZARN_CORE_API std::optional<CL::CustomBar> ReadCustomBar(uint32_t tick, const std::string& text,
                                                         const CL::CLGenerationProperties& properties);

// Reads the score-page track, the first track named "PDF" or "pdf": CC 20,
// 21, 22 and 23 give the page (value plus 0, 127, 254 or 381) at their tick;
// the first CC 25 gives the audio start tick, the second the audio end tick
// and ends the reading. Unmarked audio ticks keep their values. Errors
// (PageNumberError): "Missing pdf track in <path>"; "Invalid CC %d
// encountered at %d in PDF track of <path>"; "Multiple page number ccs found
// at %d in <path>"; "cc messages at %d in <path> specify invalid page number (0)".
ZARN_CORE_API void read_pdf_track(const std_midi::MIDIFile& file, std::shared_ptr<TimelineSequence<PageNum>> pages,
                                  uint32_t& audioStartTicks, uint32_t& audioEndTicks);

}  // namespace TL
