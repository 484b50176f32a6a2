#pragma once
// The one process-wide object that tells the GUI where the music is: the
// playhead tick and, whenever they change, bar and beat, marker, song title,
// meter, click resolution, key, transposition, tempo, tempo scale and page,
// plus the flow-control status when the listener reaches it. The engine
// creates it with a tick source and installs it with SetGuiUpdate.
//
// Two threads: "update_generator" wakes "GuiUpdate" once per interval while
// unpaused; "GuiUpdate" runs one update per wake-up (wake-ups that come while
// it is busy are coalesced into one) and sends named events on
// notify::guiDispatcher. Both wait with predicates, so a Quit can never be
// missed.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/timeline/timeline.h"
#include "midi/Sources/position/how_to_play.h"
#include "player_core/Sources/gui_update/future_status_flow_control_updates.h"
#include "zarn_player_core_export.h"

class Player;

namespace gui {

class ZARN_PLAYER_CORE_API GuiUpdate {
public:
    // Writes the playback tick and returns true when there is a new position.
    // Called with the updater's lock held: it must not wait for a thread
    // that may be waiting for the updater.
    using TickSource = std::function<bool(unsigned int*)>;
    // Sleeps for the given milliseconds: the generator's wait between wake-ups.
    using Sleeper = std::function<void(std::uint32_t)>;

    static constexpr std::uint32_t kDefaultIntervalMilliseconds = 33;

    // Starts "GuiUpdate", paused; the sleeper is kit::Sleep. Prints
    // "GUI CREATED".
    GuiUpdate(Player& player, TickSource tickSource);
    GuiUpdate(Player& player, TickSource tickSource, Sleeper sleeper);
    GuiUpdate(const GuiUpdate&) = delete;
    GuiUpdate& operator=(const GuiUpdate&) = delete;

    // Virtual operations in slot order.
    // Quits, so no thread outlives the object.
    virtual ~GuiUpdate();
    virtual void ResetAndSeekToTickIndex(unsigned int tick);
    virtual void Reset();
    // The GUI shows the tick at once; positions the tick source still
    // reports from before the seek are ignored until it catches up.
    virtual void Seek(unsigned int tick);

    // Starts "update_generator" once; does nothing after Quit.
    void StartUpdateGenerator();
    // Seconds between wake-ups, kept in whole milliseconds.
    void SetInterval(double seconds);
    void Pause();
    void Unpause();

    // One update of the "GuiUpdate" thread.
    void SendGuiUpdate();
    // Remembers the tick, then SendGuiUpdate.
    void SendGuiUpdateWithTickIndex(unsigned int tick);
    // Releases a held caesura at the tick first.
    void SendGuiUpdateWithoutCaesura(unsigned int tick);
    // One update that shows the current position: UseCurrentPosition answers
    // true once.
    void UpdateOnce();
    // Reads and clears the flag UpdateOnce sets; for the engine's tick source.
    bool UseCurrentPosition();
    // Sends every value now, changed or not, on the calling thread.
    void UpdateAll();

    unsigned int GetTickIndex();
    std::recursive_mutex& GetMutex() { return mutex_; }
    // A song log was loaded.
    void SetData(const CL::SongLog& songLog, const TL::Timeline& timeline, unsigned int ppqn);
    void AddFutureStatusFlowControl(const std::string& type, int count, unsigned int tick);

    // Both threads end at their next check.
    void PrepareForExit();
    // Ends and joins both threads. Safe to call more than once, and after
    // PrepareForExit.
    void Quit();

protected:
    // Asks the tick source for the position; the GUI tick follows it through
    // the seek filter. Returns the position (the GUI tick when there is none).
    unsigned int AdvanceToCurrentPosition();
    // The seek filter; returns the GUI tick.
    unsigned int SetTickIndex_(unsigned int tick);
    void Sleep();
    bool GetIsPaused() const { return paused_.load(); }

private:
    void RunLoop();
    void UpdateGeneratorRunLoop();
    void RunUpdate_();
    void SendTempo_(const std::string& text);
    bool GetShouldRun() const { return shouldRun_.load(); }
    void SetShouldRun(bool run);
    // Runs a thread body, reporting what escapes it.
    void RunReporting_(void (GuiUpdate::*body)(), int line);

    // Guards the ticks, the flags, the interval, the pending ticks and the
    // position tracker.
    std::recursive_mutex mutex_;
    [[maybe_unused]] Player& player_;  // not read yet: clang warns about an unused private field
    TickSource tickSource_;
    HowToPlay howToPlay_;
    uint32_t tickIndex_ = 0;
    uint32_t previousTickIndex_ = 0;
    bool seekForward_ = false;
    bool seekPending_ = false;
    // Send tempo scale, transposition and marker on the next update even if
    // unchanged.
    bool resend_ = false;
    // The tempo text last sent: a new meter that counts another beat (6/8
    // after 4/4) changes the text while the tempo itself stays.
    std::string tempoShown_;
    bool useCurrentPosition_ = false;
    std::deque<uint32_t> pendingTicks_;

    std::mutex pauseMutex_;
    std::condition_variable pauseCondition_;
    std::mutex updateMutex_;
    std::condition_variable updateCondition_;
    // Under updateMutex_: an update was asked for and not yet started.
    bool updatePending_ = false;

    std::atomic<uint32_t> intervalMilliseconds_{kDefaultIntervalMilliseconds};
    // Written under pauseMutex_ (and, for shouldRun_, updateMutex_ too).
    std::atomic<bool> paused_{true};
    std::atomic<bool> shouldRun_{true};

    FutureStatusFlowControlUpdates statusUpdates_;
    Sleeper sleeper_;

    // Serialises starting and joining the threads.
    std::mutex threadsMutex_;
    bool generatorStarted_ = false;
    std::thread guiThread_;
    std::thread generatorThread_;
};

// The process-wide updater. std::logic_error when none has been installed.
ZARN_PLAYER_CORE_API GuiUpdate& GetGuiUpdate();
// Takes ownership of the new updater and destroys the previous one, if any;
// an empty pointer leaves none installed.
ZARN_PLAYER_CORE_API void SetGuiUpdate(std::unique_ptr<GuiUpdate>&& update);

}  // namespace gui
