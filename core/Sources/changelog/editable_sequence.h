#pragma once
// Reaches the sequence of a song log that holds events of a code, for the
// twelve kinds the editor edits. The visitor is called with the sequence as
// cmn::SequenceTemplate<Kind>&; every branch must return the same type.
// Custom bars, in and out points and unknown codes raise std::logic_error
// "Unsupported event code: <code in decimal>".
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/Sources/changelog/song_log.h"
#include "kit/format.h"

namespace CL {

template <class Log, class Visitor>
decltype(auto) VisitEditableSequence(Log& log, uint8_t code, Visitor&& visit) {
    switch (code) {
        case Vamp::evt_code: return visit(log.GetVamps());
        case Repeat::evt_code: return visit(log.GetRepeats());
        case Cut::evt_code: return visit(log.GetCuts());
        case Transpose::evt_code: return visit(log.GetTranspositions());
        case TempoScale::evt_code: return visit(log.GetTempoScales());
        case Marker::evt_code: return visit(log.GetMarkers());
        case Click::evt_code: return visit(log.GetClicks());
        case Fermata::evt_code: return visit(log.GetFermatas());
        case Caesura::evt_code: return visit(log.GetCaesuras());
        case Sfx::evt_code: return visit(log.GetSfxs());
        case SfxAmbient::evt_code: return visit(log.GetSfxAmbients());
        case Osc::evt_code: return visit(log.GetOscs());
        default: throw std::logic_error(kit::format("Unsupported event code: %i", code));
    }
}

// The element type of a sequence reference the visitor receives.
template <class Sequence>
using SequenceKind = typename std::remove_cvref_t<Sequence>::value_type;

}  // namespace CL
