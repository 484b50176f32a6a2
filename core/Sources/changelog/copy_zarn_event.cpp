/*
 * Copies an event known only by its base class: the event's code selects the concrete class, whose
 * constructor then builds a new object from the base reference.
 */
#include "core/Sources/changelog/copy_zarn_event.h"

#include <stdexcept>

#include "core/Sources/changelog/caesura.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/fermata.h"
#include "core/Sources/changelog/marker.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/repeat.h"
#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/Sources/changelog/transpose.h"
#include "core/Sources/changelog/vamp.h"
#include "kit/format.h"

namespace CL {

// The caller gets a new object under its own shared pointer. The choice rests on code() alone, so
// a new kind of event needs its own case here before it can be copied, and two kinds with the same
// code would not compile.
std::shared_ptr<cmn::ZarnEvent> CopyZarnEvent(const cmn::ZarnEvent& event) {
    const uint8_t code = event.code();
    switch (code) {
        case Vamp::evt_code: return std::make_shared<Vamp>(event);
        case Repeat::evt_code: return std::make_shared<Repeat>(event);
        case Cut::evt_code: return std::make_shared<Cut>(event);
        case Transpose::evt_code: return std::make_shared<Transpose>(event);
        case TempoScale::evt_code: return std::make_shared<TempoScale>(event);
        case Marker::evt_code: return std::make_shared<Marker>(event);
        case Click::evt_code: return std::make_shared<Click>(event);
        case Fermata::evt_code: return std::make_shared<Fermata>(event);
        case Caesura::evt_code: return std::make_shared<Caesura>(event);
        case Sfx::evt_code: return std::make_shared<Sfx>(event);
        case SfxAmbient::evt_code: return std::make_shared<SfxAmbient>(event);
        case Osc::evt_code: return std::make_shared<Osc>(event);
        // The code is promoted to int in the call, so it prints as a number: 'K' gives
        // "Unsupported event code: 75".
        default: throw std::logic_error(kit::format("Unsupported event code: %i", code));
    }
}

}  // namespace CL
