#pragma once
// A sink that writes what the show plays to a Standard MIDI File instead of
// sounding it: format 1, a tempo track (with the markers it is given), then a
// track per output port, each named "Port N" and carrying its port event
// (meta 0x21), holding every channel message its port was sent. A message is
// kept at the time it plays, by the rule the FluidSynth render follows (the
// block's clock time plus the record's delta time, an earlier clock's
// messages never after a later clock's), so the file's times are the
// render's. One tempo, 120 bpm at 500 ticks a quarter, makes a tick one
// millisecond of the music as played: holds, vamps and tempo changes are all
// in the times themselves.
//
// Nothing is written until Finish, which writes the file whole through a
// temporary file renamed into place; a sink let go without it writes nothing.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/Sources/fluidsynth/timed_events.h"
#include "midi/Sources/platform/synth_sink.h"

namespace kestrun_play {

// A text for the tempo track at a time of the library clock; the console
// player names each bar as it plays.
struct TimedMarker {
    std::int64_t ns = 0;
    std::string text;
};

// Between the sink and whoever names what plays, on other threads: the
// markers for the file, and when the sink was last sent a block, which is
// when the player's position (the tick of the last block) played.
class MarkerLog {
public:
    void Add(TimedMarker marker);
    std::vector<TimedMarker> All();
    void BlockSent(std::int64_t ns) { lastBlockNs_.store(ns); }
    // The library clock at the last block; 0 before the first.
    std::int64_t LastBlockNs() const { return lastBlockNs_.load(); }

private:
    std::mutex mutex_;
    std::vector<TimedMarker> markers_;
    std::atomic<std::int64_t> lastBlockNs_{0};
};

class MidiFileSink : public midi_platform::SynthSink {
public:
    static constexpr std::uint16_t kTicksPerQuarter = 500;
    static constexpr std::uint32_t kMicrosecondsPerQuarter = 500'000;

    // Starts the file's time at the library clock's now, with a track for
    // each of `ports` output ports (a block for a port past them adds its
    // track). `markers` may be null.
    MidiFileSink(std::string path, unsigned ports, std::shared_ptr<MarkerLog> markers);

    // Writes the file: every message kept, the markers (one before the start
    // at the start), and each track's end at the library clock's now. Throws
    // zarn::FileWriteError naming the path when it cannot be written whole
    // (the target is then as it was); a path that is there and is no regular
    // file is never replaced.
    // Later blocks are refused (EBADF). Once only: a second call does nothing.
    void Finish();

    int Prepare(const midi_platform::Block& block) override;
    int Unprepare(const midi_platform::Block& block) override;
    // Keeps the block's channel messages; records that are no valid channel
    // message (the position callbacks) are left out.
    int Send(const midi_platform::Block& block, midi_platform::BlockDone onDone) override;
    int Restart() override;
    void Stop() override;
    std::uintptr_t Handle() const override;
    // The file holds the messages as sent; a master gain has no message.
    void SetGain(float gain) override;

private:
    struct Kept {
        std::uint32_t tick;
        midi_platform::ChannelMessage message;
    };

    // Moves what plays before `frame` (microseconds since the start) into
    // the ports' tracks.
    void KeepUntil(std::uint64_t frame);
    std::uint64_t FrameNow() const;

    std::mutex mutex_;
    const std::string path_;
    const std::int64_t startNs_;
    std::shared_ptr<MarkerLog> markers_;
    midi_platform::TimedEvents waiting_;
    std::vector<std::vector<Kept>> ports_;
    bool finished_ = false;
};

// Why a MIDI file cannot be written at `path`, in one line naming it: what
// is there is no regular file (a folder, a named pipe, a device). Empty when
// nothing is there yet or a regular file is.
std::string MidiTargetProblem(const std::string& path);

}  // namespace kestrun_play
