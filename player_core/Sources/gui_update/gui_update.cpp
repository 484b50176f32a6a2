/*
 * Carries the playback position from the tick source to the GUI listeners. The generator thread
 * only sets a request flag at each interval; the other thread turns a request into one round that
 * reads the position, advances the tracker and sends what changed. Position, tracker and seek
 * flags share a recursive mutex, held through a round except while target-tempo listeners run.
 * Flow-control statuses have a queue with its own lock, emptied up to the round's tick after the
 * other notices. Shutdown clears the run flag, wakes both waits and then joins.
 */
#include "player_core/Sources/gui_update/gui_update.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/cout_buffer.h"
#include "kit/sleep.h"
#include "kit/thread_names.h"
#include "player_core/Sources/player/player.h"

namespace gui {

namespace {

// The unit's path inside the source tree, without the build machine's prefix.
std::string UnitSourcePath() {
    constexpr std::string_view file = __FILE__;
    constexpr std::string_view unit = "player_core/Sources/gui_update";
    // Keeps just the matched directory: a path ending in
    // player_core/Sources/gui_update/gui_update.cpp yields player_core/Sources/gui_update. Without
    // a match the whole path is returned.
    const auto at = file.rfind(unit);
    return std::string(at == std::string_view::npos ? file : file.substr(at, unit.size()));
}

void Print(const char* text) {
    kit::CoutBuffer out;
    out << text << kit::endl;
}

}  // namespace

GuiUpdate::GuiUpdate(Player& player, TickSource tickSource)
    : GuiUpdate(player, std::move(tickSource), &kit::Sleep) {}

// An empty sleeper is replaced by kit::Sleep, so Sleep can call it without a check.
GuiUpdate::GuiUpdate(Player& player, TickSource tickSource, Sleeper sleeper)
    : player_(player),
      tickSource_(std::move(tickSource)),
      howToPlay_(player.GetUserControls()),
      sleeper_(sleeper ? std::move(sleeper) : Sleeper(&kit::Sleep)) {
    // Started last, once every member exists.
    guiThread_ = std::thread([this] { RunReporting_(&GuiUpdate::RunLoop, __LINE__); });
    Print("GUI CREATED");
}

GuiUpdate::~GuiUpdate() {
    Print("GUI DESTROYING...");
    // Joins the threads before the members they use are destroyed; a std::thread destroyed while
    // still joinable would end the process.
    Quit();
    Print("GUI DESTROYED!");
}

void GuiUpdate::StartUpdateGenerator() {
    std::lock_guard lock(threadsMutex_);
    // Quit clears the run flag before it takes threadsMutex_. So either this test sees the flag
    // cleared, or the new thread is stored before Quit looks for threads to join.
    if (generatorStarted_ || !GetShouldRun()) return;
    generatorThread_ = std::thread([this] { RunReporting_(&GuiUpdate::UpdateGeneratorRunLoop, __LINE__); });
    // Set after the thread exists: if its construction throws, a later call can try again.
    generatorStarted_ = true;
}

// Rounds to whole milliseconds, so 0.0333 becomes 33 and 0.0004 becomes 0. Negative values and NaN
// fail both tests and give 0. Large values are capped first because converting a double beyond the
// range of uint32_t is undefined.
void GuiUpdate::SetInterval(double seconds) {
    const double milliseconds = std::round(seconds * 1000.0);
    uint32_t value = 0;
    if (milliseconds >= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
        value = std::numeric_limits<uint32_t>::max();
    } else if (milliseconds > 0.0) {
        value = static_cast<uint32_t>(milliseconds);
    }
    intervalMilliseconds_.store(value);
}

// Holds back only the generator, from its next check on. Updates requested through SendGuiUpdate
// still run.
void GuiUpdate::Pause() {
    std::lock_guard lock(pauseMutex_);
    paused_.store(true);
}

void GuiUpdate::Unpause() {
    {
        std::lock_guard lock(pauseMutex_);
        if (!paused_.load()) return;
        // Changed under the mutex the generator waits with, so the change cannot fall between its
        // test and its sleep and be missed.
        paused_.store(false);
    }
    pauseCondition_.notify_all();
}

void GuiUpdate::SendGuiUpdate() {
    {
        std::lock_guard lock(updateMutex_);
        // The flag keeps the request when the thread is busy and no one is waiting for the
        // notification; the next wait then returns at once.
        updatePending_ = true;
    }
    updateCondition_.notify_one();
}

void GuiUpdate::SendGuiUpdateWithTickIndex(unsigned int tick) {
    {
        std::lock_guard lock(mutex_);
        pendingTicks_.push_back(tick);
    }
    SendGuiUpdate();
}

void GuiUpdate::SendGuiUpdateWithoutCaesura(unsigned int tick) {
    // Released before the wake-up, because SendUntil sends nothing but "Caesura" at the held tick.
    statusUpdates_.ClearCaesura(tick);
    SendGuiUpdateWithTickIndex(tick);
}

void GuiUpdate::UpdateOnce() {
    {
        std::lock_guard lock(mutex_);
        useCurrentPosition_ = true;
    }
    SendGuiUpdate();
}

bool GuiUpdate::UseCurrentPosition() {
    std::lock_guard lock(mutex_);
    // Read and cleared in one step under the lock, so one UpdateOnce is answered with true once.
    return std::exchange(useCurrentPosition_, false);
}

unsigned int GuiUpdate::GetTickIndex() {
    std::lock_guard lock(mutex_);
    return tickIndex_;
}

void GuiUpdate::SetData(const CL::SongLog& songLog, const TL::Timeline& timeline, unsigned int ppqn) {
    std::lock_guard lock(mutex_);
    howToPlay_.SetData(songLog, timeline, ppqn);
}

void GuiUpdate::AddFutureStatusFlowControl(const std::string& type, int count, unsigned int tick) {
    // Does not take mutex_, so a status can be queued without waiting for a round in progress.
    statusUpdates_.AddFutureStatusFlowControl(type, count, tick);
}

void GuiUpdate::Seek(unsigned int tick) {
    std::lock_guard lock(mutex_);
    seekPending_ = true;
    resend_ = true;
    // Direction and old position are taken before tickIndex_ is overwritten; SetTickIndex_ needs
    // both to tell old positions from new ones.
    seekForward_ = tickIndex_ < tick;
    previousTickIndex_ = tickIndex_;
    tickIndex_ = tick;
    howToPlay_.Seek(tick);
    statusUpdates_.ClearFutureUpdates();
}

// Leaves the queued statuses and the position tracker as they are. Clearing seekPending_ lets the
// next source position through unfiltered.
void GuiUpdate::Reset() {
    std::lock_guard lock(mutex_);
    tickIndex_ = 0;
    previousTickIndex_ = 0;
    seekForward_ = false;
    seekPending_ = false;
    resend_ = false;
    useCurrentPosition_ = false;
    pendingTicks_.clear();
}

void GuiUpdate::ResetAndSeekToTickIndex(unsigned int tick) {
    Reset();
    std::lock_guard lock(mutex_);
    tickIndex_ = tick;
    howToPlay_.Seek(tick);
    // Sent before the hold is released, so a caesura held at this tick is shown once more.
    // ClearCaesura(0) then ends the hold without removing queued statuses.
    statusUpdates_.SendUntil(tick);
    statusUpdates_.ClearCaesura(0);
    pendingTicks_.clear();
    resend_ = true;
}

unsigned int GuiUpdate::AdvanceToCurrentPosition() {
    unsigned int tick = 0;
    // Callers hold mutex_ here, as the tick source's contract says. With no new position the
    // tracker does not move and the GUI tick is returned; otherwise the result is the source's own
    // tick, not the filtered one.
    if (!tickSource_(&tick)) return GetTickIndex();
    SetTickIndex_(tick);
    std::lock_guard lock(mutex_);
    howToPlay_.AdvanceToTickIndex(tick);
    return tick;
}

// After a seek from 1000 to 5000, a source tick of 1010 is dropped and 5003 is accepted. After a
// seek from 5000 to 1000, 5010 is dropped and 1003 is accepted. The first accepted tick ends the
// filtering.
unsigned int GuiUpdate::SetTickIndex_(unsigned int tick) {
    std::lock_guard lock(mutex_);
    if (!seekPending_) {
        tickIndex_ = tick;
    } else if (seekForward_ ? tick >= tickIndex_ : tick <= previousTickIndex_) {
        // The source has caught up with the seek.
        tickIndex_ = tick;
        seekPending_ = false;
    }
    return tickIndex_;
}

// The interval is read for each sleep, so a change applies from the next one. Nothing here
// interrupts a sleep, so the join in Quit can last until the current one ends.
void GuiUpdate::Sleep() { sleeper_(intervalMilliseconds_.load()); }

void GuiUpdate::UpdateAll() {
    unsigned int current = 0;
    {
        // One lock from reading the position to the last notice: a round of
        // the updater's thread that read an older position cannot show it
        // after this one (see RunUpdate_).
        std::lock_guard lock(mutex_);
        current = AdvanceToCurrentPosition();
        HowToPlay& h = howToPlay_;
        notify::GuiDispatcher& bus = notify::guiDispatcher;
        bus.SendPlayhead(static_cast<int>(current));
        h.SetMarkerUpdated(false);
        if (h.UpdateMarker()) {
            bus.SendMarker(h.GetMarkerTickIndex(), h.GetMarkerString());
        } else {
            // An empty text replaces the marker shown before when none applies.
            bus.SendMarker(current, "");
        }
        bus.SendSongTitle(h.GetSongTitle());
        bus.SendBarBeat(h.GetBarString());
        bus.SendMeter(h.GetMeterString());
        bus.SendStatusClickResolution(h.GetNotated32PerClick());
        bus.SendKey(h.GetKeyString());
        bus.SendTransposition(h.GetTranspositionValue());
        // Goes through SendTempo_ so that tempoShown_ matches what the listeners last received.
        SendTempo_(h.GetTempoString());
        bus.SendTempoScale(h.GetTempoScaleString());
        bus.SendStatusTargetTempo(h.GetTempoInteger());
        bus.SendPageNum(h.GetPageNumberValue());
    }
    statusUpdates_.SendUntil(current);
}

void GuiUpdate::PrepareForExit() { SetShouldRun(false); }

// Do not call this from another thread while holding mutex_, which GetMutex hands out: the
// "GuiUpdate" thread may need it to finish its round, and the join would then wait forever.
void GuiUpdate::Quit() {
    SetShouldRun(false);
    Unpause();
    SendGuiUpdate();
    std::lock_guard lock(threadsMutex_);
    for (std::thread* thread : {&guiThread_, &generatorThread_}) {
        // Skips a generator that was not started and threads that an earlier call joined or
        // detached.
        if (!thread->joinable()) continue;
        // A thread cannot join itself; it ends on its own at its next check.
        if (thread->get_id() == std::this_thread::get_id()) {
            thread->detach();
        } else {
            thread->join();
        }
    }
}

void GuiUpdate::SetShouldRun(bool run) {
    shouldRun_.store(run);
    // Taking each mutex orders the change after a waiter's last look at the
    // flag, so no waiter can go to sleep having missed it.
    { std::lock_guard lock(pauseMutex_); }
    { std::lock_guard lock(updateMutex_); }
    pauseCondition_.notify_all();
    updateCondition_.notify_all();
}

// An exception that leaves a std::thread's function ends the process, so it is logged here
// instead. The loop is not restarted: that thread ends.
void GuiUpdate::RunReporting_(void (GuiUpdate::*body)(), int line) {
    try {
        (this->*body)();
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), UnitSourcePath(), line);
    } catch (...) {
        ZarnLogException("Unknown exception.", UnitSourcePath(), line);
    }
}

void GuiUpdate::UpdateGeneratorRunLoop() {
    kit::threadNames.SetNameOfCurrentThread("update_generator");
    while (true) {
        {
            std::unique_lock lock(pauseMutex_);
            // The run flag is part of the condition so that a paused generator can still end.
            pauseCondition_.wait(lock, [this] { return !paused_.load() || !GetShouldRun(); });
        }
        if (!GetShouldRun()) return;
        SendGuiUpdate();
        Sleep();
    }
}

void GuiUpdate::RunLoop() {
    kit::threadNames.SetNameOfCurrentThread("GuiUpdate");
    while (true) {
        {
            std::unique_lock lock(updateMutex_);
            updateCondition_.wait(lock, [this] { return updatePending_ || !GetShouldRun(); });
            // Ending comes before a pending request, which is then not served.
            if (!GetShouldRun()) return;
            // Every request made until now is served by this one update.
            updatePending_ = false;
        }
        // Runs without updateMutex_, so callers of SendGuiUpdate do not wait for the round; a
        // request made meanwhile leads to another one.
        RunUpdate_();
    }
}

void GuiUpdate::SendTempo_(const std::string& text) {
    tempoShown_ = text;
    notify::guiDispatcher.SendTempo(text);
}

// Must be entered without mutex_ held: the mutex is recursive, and the single unlock around the
// target-tempo callback would not release an outer hold.
void GuiUpdate::RunUpdate_() {
    unsigned int current = 0;
    {
        // Held from reading the position to sending it. Unlocked in between,
        // a transport call could show its new place (a seek, a song change)
        // and this round then overwrite it with the place it had read before:
        // a stopped window would keep the old playhead and bar.
        std::unique_lock lock(mutex_);
        current = AdvanceToCurrentPosition();
        HowToPlay& h = howToPlay_;
        notify::GuiDispatcher& bus = notify::guiDispatcher;
        // The target tempo goes to synchronous listeners with the updater
        // unlocked, so they may call back into it.
        auto reportTargetTempo = [&] {
            // Copied before the unlock, since the tracker may change while the listeners run. They
            // receive a pointer to this local, valid only during the call.
            double tempo = h.GetTempoDouble();
            lock.unlock();
            notify::callbackDispatcher.Notify(notify::names::reportTargetTempo, &tempo);
            lock.lock();
        };

        bus.SendPlayhead(static_cast<int>(current));
        if (h.GetSendMarkerAndSongTitle()) {
            if (h.UpdateMarker()) {
                bus.SendMarker(h.GetMarkerTickIndex(), h.GetMarkerString());
            } else {
                bus.SendMarker(current, "");
            }
            bus.SendSongTitle(h.GetSongTitle());
        }
        // After a seek the round that advances from the target finds no
        // change there, yet the window still shows the place before the
        // jump: what stands at the target is sent again.
        const bool resend = std::exchange(resend_, false);
        if (h.UpdateBar() || resend) bus.SendBarBeat(h.GetBarString());
        const bool meter = h.UpdateMeter() || resend;
        // Called ahead of the branch so that it also runs in rounds where the meter already brings
        // the click resolution along.
        const bool click = h.UpdateClick();
        if (meter) {
            bus.SendMeter(h.GetMeterString());
            bus.SendStatusClickResolution(h.GetNotated32PerClick());
        } else if (click) {
            bus.SendStatusClickResolution(h.GetNotated32PerClick());
        }
        if (h.UpdateTransposition()) {
            bus.SendTransposition(h.GetTranspositionValue());
            bus.SendKey(h.GetKeyString());
        } else {
            if (h.UpdateKey() || resend) bus.SendKey(h.GetKeyString());
            if (resend) bus.SendTransposition(h.GetTranspositionValue());
        }
        // Compares the text only when a meter is sent: a changed beat unit can alter it while
        // UpdateTempo reports no change.
        const bool tempoInNewBeat = meter && h.GetTempoString() != tempoShown_;
        if (h.UpdateTempoScale()) {
            bus.SendTempoScale(h.GetTempoScaleString());
            SendTempo_(h.GetTempoString());
            reportTargetTempo();
        } else if (h.UpdateTempo() || tempoInNewBeat) {
            SendTempo_(h.GetTempoString());
            reportTargetTempo();
            // The scale is sent in whichever branch is taken, so a resend round delivers it once.
            if (resend) bus.SendTempoScale(h.GetTempoScaleString());
        } else if (resend) {
            bus.SendTempoScale(h.GetTempoScaleString());
        }
        if (h.UpdateMarker()) {
            bus.SendMarker(h.GetMarkerTickIndex(), h.GetMarkerString());
        } else if (resend) {
            bus.SendMarker(current, "");
        }
        // A resend alone sends a page only if the song has page numbers.
        if (h.UpdatePageNumber() || (resend && h.HasPageNumbers())) bus.SendPageNum(h.GetPageNumberValue());
    }
    // Runs after mutex_ is released; the status queue has its own lock.
    statusUpdates_.SendUntil(current);
}

}  // namespace gui
