#pragma once
// The messages the sequencer sends at one MIDI clock. The song streams fill a
// buffer ahead of time on the filling thread; at its clock the playing thread
// sends it to the output ports and hands it back for refilling. Where the
// messages live is the platform buffer's business (MidiBufferWin32).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/showdata/voice_event.h"
#include "midi/Sources/buffers/buffer_waits.h"
#include "midi/Sources/buffers/event_timing.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiBuffer {
public:
    // Program per output port and channel, keyed port << 8 | channel. The
    // datum of the "currentProgramIds" notification points at one of these.
    using ProgramChangeMap = std::map<std::uint16_t, unsigned char>;
    using PluginIds = std::pair<unsigned int, std::vector<unsigned int>>;

    MidiBuffer(unsigned char portCount, const std::string& name);
    virtual ~MidiBuffer();
    MidiBuffer(const MidiBuffer&) = delete;
    MidiBuffer& operator=(const MidiBuffer&) = delete;

    // One message for a port; false, with nothing stored, when the port is full.
    virtual bool AddEventToBuffer(unsigned char port, const zarn_midi::VoiceEvent& event) = 0;
    // One of the data's messages, at its tick: a platform buffer that keeps
    // time plays it at the tick's place in the clock (SetEventTiming); this
    // one adds it as AddEventToBuffer does.
    virtual bool AddEventAtTick(unsigned char port, const zarn_midi::VoiceEvent& event, unsigned int tick);
    // Every filler calls it after its last event.
    virtual void DoneAddingEventsToBuffer() = 0;
    virtual bool GetBufferIsFull(unsigned char port) = 0;
    // The platform's data of a port.
    virtual void* GetPacketDataAtPortIndex(unsigned char port) = 0;
    // Events stored for the port; 0 when none.
    virtual unsigned short GetPortEventCount(unsigned char port);
    // Back to empty for the next fill: has-data, tick, clock number, first and
    // last flags, the all-notes-off request, event counts, program changes,
    // plug-in ids and the event timing. A pending all-CCs-off request
    // survives the refill.
    virtual void Reset();
    virtual void ResetPortEventCounts();
    virtual void SetTickIndex(unsigned int tickIndex);

    // Guards everything but has-data, the time-code values and clocks per
    // click. Recursive, so a filler may hold it around many calls.
    std::recursive_mutex& GetMutex() { return mutex_; }
    std::string GetName() const;
    unsigned char GetPortCount() const { return portCount_; }

    unsigned int GetTickIndex();
    // The span being filled from now on; until the first, everything plays
    // at the clock's start.
    void SetEventTiming(const EventTiming& timing);
    EventTiming GetEventTiming();
    void SetClockNumber(int clockNumber);
    int GetClockNumber();

    void SetClocksPerClick(int clocksPerClick) { clocksPerClick_ = clocksPerClick; }
    // Seconds of one MIDI clock at the tempo: 1 / (clocks per click x bpm / 60).
    double GetClockTimeSeconds(double bpm) const;
    void SetTimeCodeSeconds(double seconds) { timeCodeSeconds_ = seconds; }
    double GetTimeCodeSeconds() const { return timeCodeSeconds_; }
    void SetNextTimeCodeSeconds(double seconds) { nextTimeCodeSeconds_ = seconds; }
    double GetNextTimeCodeSeconds() const { return nextTimeCodeSeconds_; }

    void SetIsFirstBuffer();
    bool GetIsFirstBuffer();
    // True also marks the buffer filled, which ends the run at its clock.
    void SetIsLastBuffer(bool isLast);
    bool GetIsLastBuffer();

    // Requests to silence the ports before this buffer plays. A first buffer
    // of a run ignores them. Each Get returns the request and clears it.
    void SetShouldSendAllNotesOff();
    void SetShouldSendAllCCsOff();
    bool GetShouldSendAllNotesOff();
    bool GetShouldSendAllCCsOff();

    void SetPluginIds(PluginIds&& ids);
    bool GetHasPluginIds() const { return hasPluginIds_; }
    const PluginIds& GetOnDeckPluginIds() const { return onDeckPluginIds_; }

    // The programs this buffer carries, keyed port << 8 | channel.
    ProgramChangeMap GetCurrentProgramChanges();
    // Notifies "currentProgramIds" with the map, on the calling thread and
    // under the buffer lock; nothing when the buffer carries no program change.
    void SendProgramChanges();

    // The hand-off between the filling and the playing thread.
    void SetHasData(bool hasData);
    bool GetHasData();
    // The filling thread: returns once the buffer holds no unplayed data.
    // Always true.
    bool WaitUntilNeedsData();
    // The playing thread: true once the buffer is filled, false when the wait
    // (ReadyForOutputWait(), 1 s) passes first.
    bool WaitUntilReadyForOutput();

protected:
    // The span being filled; with the buffer's lock held.
    const EventTiming& EventTimingLocked() const { return eventTiming_; }
    // Records a program change the platform buffer accepts for a port; other
    // events are left alone.
    void FilterProgramChange(unsigned char port, const zarn_midi::VoiceEvent& event);

private:
    std::recursive_mutex mutex_;
    std::mutex dataReadyMutex_;
    std::condition_variable dataReady_;
    bool hasData_ = false;  // under dataReadyMutex_
    const unsigned char portCount_;
    unsigned int tickIndex_ = 0;
    bool isLastBuffer_ = false;
    bool isFirstBuffer_ = false;
    int clockNumber_ = 0;
    EventTiming eventTiming_;
    std::map<unsigned char, std::uint16_t> portEventCounts_;
    const std::string name_;
    std::atomic<bool> hasPluginIds_{false};
    PluginIds onDeckPluginIds_;
    ProgramChangeMap currentProgramChanges_;
    bool shouldSendAllNotesOff_ = false;
    bool shouldSendAllCCsOff_ = false;
    // Read and written without the buffer lock, from any thread.
    std::atomic<double> timeCodeSeconds_{0.0};
    std::atomic<double> nextTimeCodeSeconds_{0.0};
    std::atomic<int> clocksPerClick_{24};
};
