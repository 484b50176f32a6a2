#pragma once
// Where the renderer's sound-effect cues go. The engine itself knows no
// sound library: the program's facade implements this over its effects
// player; tests record the calls.
//
// Calls come when a cue is due: when its buffer is heard, on the engine's
// clock thread (a cue on the clock's start, delay 0), or on its timer thread
// after its place inside the clock; one at a time. `delayMs` is that delay,
// for the record.
#include <string>

#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

class ZARN_KESTRUN_API SfxCues {
public:
    virtual ~SfxCues();

    // Whether the effect id names an effect this player may play. Asked on
    // the render thread before a cue is scheduled; effects it does not know
    // never fire, silently: the implementation names them when it learns of
    // the change log.
    virtual bool KnowsEffect(const std::string& effectId) = 0;
    // A one-shot effect at its tick.
    virtual void Fire(const CL::Sfx& effect, unsigned delayMs) = 0;
    // The playhead entered or left an ambient region.
    virtual void StartAmbient(const CL::SfxAmbient& region, unsigned delayMs) = 0;
    virtual void EndAmbient(const CL::SfxAmbient& region, unsigned delayMs) = 0;
    // Stop, pause, a song change or shutdown: every effect started in the
    // song and the ambient effect stop.
    virtual void StopAll() = 0;
    // The engine shuts down, after its last StopAll: no cue follows.
    virtual void Shutdown();
};

}  // namespace ke2
