/*
 * Keeps the ring filled from a thread of its own: the loop parks until playback is armed, waits
 * until its buffer needs data, refills it through the output and moves on. Join sets the exit flag
 * first and then opens both waits, since the loop looks at the flag after each.
 */
#include "midi/Sources/output/midi_queue_thread.h"

#include <exception>
#include <mutex>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/cout_buffer.h"
#include "midi/Sources/buffers/midi_buffer.h"
#include "midi/Sources/output/midi_output.h"
#include "midi/Sources/output/midi_thread_manager.h"
#include "midi/Sources/platform/backend.h"

MidiQueueThread::MidiQueueThread(MidiOutput& output, MidiThreadManager& manager)
    : output_(output), manager_(manager), thread_([this] { Run(); }) {}

MidiQueueThread::~MidiQueueThread() { Join(); }

void MidiQueueThread::Join() {
    if (joined_) return;
    Exit();
    {
        // Wakes the thread when it waits for this buffer to be played.
        MidiBuffer& buffer = output_.GetFillBuffer();
        std::lock_guard lock(buffer.GetMutex());
        buffer.SetHasData(false);
    }
    manager_.Release();
    if (thread_.joinable()) thread_.join();
    joined_ = true;
}

void MidiQueueThread::Run() {
    // Refilling must keep up with the clock.
    if (const int error = midi_platform::SetCurrentThreadPriorityHighest(); error != 0) {
        kit::CoutBuffer() << "Unable to SetThreadPriority of midi clock. dwError = " << error << kit::endl;
    }
    midi_platform::SetCurrentThreadName("midi_queue_run");
    // The handlers sit outside the loop, so an exception from a fill ends the thread instead of
    // being retried.
    try {
        Loop();
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
    // A disarm waits for the thread to park: an ended thread counts as parked.
    manager_.AnnounceIdle();
}

void MidiQueueThread::Loop() {
    while (ShouldRun()) {
        output_.QueueWaitForPlayback(*this);
        if (!ShouldRun()) return;
        MidiBuffer& buffer = output_.GetFillBuffer();
        buffer.WaitUntilNeedsData();
        if (!ShouldRun()) return;
        // A disarm during the wait leaves the buffer unfilled and the index unmoved; the loop goes
        // back to park.
        if (!output_.PlaybackIsActive()) continue;
        output_.DoFillMidiBufferCallback(buffer, false);
        // Moves only after the fill, so while the thread waits, GetFillBuffer gives Join the very
        // buffer it waits on.
        output_.IncrementFillBufferIndex();
    }
}
