#pragma once
// The renderer's sound-effect cues: by-value copies of the song's one-shot
// effects and ambient regions, sorted by tick when the song is loaded or its
// change log reloaded, so a render step takes no change-log lock.
//
// Each rendered span [from, to) fires the effects whose tick lies in it and
// starts or ends the ambient regions the playhead enters or leaves. The cues
// of a buffer are kept until the buffer is heard (Heard, as the engine hands
// its OSC cues over), then each is called after its tick's place inside the
// MIDI clock (the span's timing, as its notes have it) on the engine's timer
// service; a cue on the clock's start is called at once. Every pass through a repeat
// fires again; a cut is never rendered, so it fires nothing. An effect on
// the song's end tick fires when the music ends there by itself (OnMusicEnd).
//
// Cancel (stop, pause, song change, shutdown) drops pending cues and tells
// the cues to stop everything: after it returns no cue of before is called.
//
// Threads: OnSpan on the render thread, the rest from any thread. Calls into
// the SfxCues run one at a time and never under this object's state lock.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "engine/Sources/kestrun/sfx_cues.h"
#include "midi/Sources/buffers/event_timing.h"
#include "midi/Sources/platform/timer_service.h"
#include "zarn_kestrun_export.h"

namespace ke2 {

class ZARN_KESTRUN_API SfxCueTrack {
public:
    // Null timers: the process's timer service.
    explicit SfxCueTrack(std::shared_ptr<midi_platform::TimerService> timers = nullptr);
    // Shutdown().
    ~SfxCueTrack();
    SfxCueTrack(const SfxCueTrack&) = delete;
    SfxCueTrack& operator=(const SfxCueTrack&) = delete;

    // Null: nothing fires (one warning when something would have).
    void SetCues(std::shared_ptr<SfxCues> cues);
    // Copies the song's effects from the active change log (none when it has
    // no such song). At song load and each reload; the playhead's regions are
    // compared afresh at the next span.
    void LoadSong(const std::string& songNumber);
    // The same with given events.
    void Load(std::vector<CL::Sfx> effects, std::vector<CL::SfxAmbient> regions);
    // The span [from, to) was rendered into the buffer of that fill; its
    // cues wait for it to be heard, each then due at its tick's place in the
    // clock by the span's timing (the default: all at the clock's start).
    void OnSpan(unsigned int from, unsigned int to, std::uint64_t fill, const EventTiming& timing = {});
    // The music played up to the song's end tick and ended there by itself:
    // the effects on that tick, which no span [from, end) holds, are kept
    // with that fill, and the ambient regions still entered end then.
    // Once per time the music ends.
    void OnMusicEnd(unsigned int end, std::uint64_t fill, const EventTiming& timing = {});
    // The buffers up to that fill are heard: their cues become due.
    void Heard(std::uint64_t fill);
    // The music ended by itself and the show goes on to the next song: the
    // cues still pending fire and nothing is stopped; the playhead is in no
    // region. LoadSong follows.
    void HandOver();
    // Pending cues are dropped, the playhead is in no region, and the cues
    // stop everything.
    void Cancel();
    // Cancel, then no cue is called again.
    void Shutdown();

    // Cues not yet called: kept for their buffer, or on the timer.
    std::size_t PendingCount();

private:
    struct Region {
        CL::SfxAmbient event;
        unsigned int start = 0;
        unsigned int end = 0;
    };
    struct Call {
        enum class Kind { Fire, Start, End } kind;
        unsigned int tick = 0;  // where it falls in the span it was collected in
        // Copies: a reload may replace the originals while a cue is pending.
        CL::Sfx effect;  // Fire
        Region region;   // Start, End
    };

    // Under mutex_: appends the calls of the span.
    void Collect_(unsigned int from, unsigned int to, std::vector<Call>& calls);
    // The one-shot effects in [from, to) the manifest knows, as fire calls.
    void CollectFires_(unsigned int from, unsigned int to, std::vector<Call>& calls);
    // Without a sound-effect player: says once that effects are not played.
    void WarnNoCuesOnce_();
    bool Allowed_(const std::string& effectId, SfxCues& cues);
    void Run_(const Call& call, unsigned delayMs, std::uint64_t generation);
    struct Unheard {
        std::uint64_t fill = 0;  // the buffer it was rendered into
        unsigned offsetMs = 0;   // its place in that buffer's clock
        Call call;
    };
    // Under mutex_: keeps the calls until their fill is heard.
    void Keep_(std::vector<Call>& calls, std::uint64_t fill, const EventTiming& timing);
    // Runs the call after the delay (at once for 0), unless cancelled since
    // the generation; no lock held.
    void Dispatch_(const Call& call, unsigned delayMs, std::uint64_t generation);

    std::shared_ptr<midi_platform::TimerService> timers_;
    std::mutex fireMutex_;  // held while a cue is called; taken before mutex_
    std::mutex mutex_;
    std::shared_ptr<SfxCues> cues_;
    std::vector<CL::Sfx> effects_;  // sorted by tick
    std::vector<Region> regions_;  // sorted by start
    std::vector<Region> active_;   // the regions the playhead is in
    bool contiguous_ = false;      // lastTo_ is meaningful
    unsigned int lastTo_ = 0;
    std::uint64_t generation_ = 0;  // bumped by Cancel: older cues are dropped
    std::uint64_t nextTicket_ = 0;
    std::map<std::uint64_t, midi_platform::TimerId> pending_;
    std::deque<Unheard> unheard_;  // in fill order
    bool warnedNoCues_ = false;
    bool shutDown_ = false;
};

}  // namespace ke2
