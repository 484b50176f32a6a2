/*
 * Blocks go through a waiting queue into one list per port, and Finish turns those lists and the
 * markers into the file. Send first moves out what plays before the present moment, then adds the
 * new block, so messages still to come stay in the queue. Times count from startNs_, in
 * microseconds while waiting and in ticks once kept. One mutex guards the queue, the lists and the
 * finished flag; the marker log has its own lock, as it is filled from elsewhere.
 */
#include "engine/play/midi_file_sink.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <utility>

#include "core/Sources/common/file_io.h"
#include "midi/Sources/platform/clock.h"
#include "packaging/Sources/smf/smf_writer.h"

namespace kestrun_play {

namespace {

constexpr std::int64_t kNsPerMicrosecond = 1'000;
// 500'000 microseconds a quarter divided by 500 ticks a quarter: this must change with either
// constant in the header.
constexpr std::uint64_t kMicrosecondsPerTick = 1'000;
// Frames of the waiting queue are microseconds.
constexpr std::uint32_t kFramesPerSecond = 1'000'000;
// The meta event that names a track's output port.
constexpr std::uint8_t kPortMeta = 0x21;

// Rounds to the nearest tick: 1499 microseconds give 1, 1500 give 2.
std::uint32_t TickOfMicroseconds(std::uint64_t microseconds) {
    return static_cast<std::uint32_t>((microseconds + kMicrosecondsPerTick / 2) / kMicrosecondsPerTick);
}

}  // namespace

void MarkerLog::Add(TimedMarker marker) {
    std::lock_guard lock(mutex_);
    markers_.push_back(std::move(marker));
}

// A copy, so the caller can walk it without the lock while markers are still added.
std::vector<TimedMarker> MarkerLog::All() {
    std::lock_guard lock(mutex_);
    return markers_;
}

MidiFileSink::MidiFileSink(std::string path, unsigned ports, std::shared_ptr<MarkerLog> markers)
    : path_(std::move(path)), startNs_(midi_platform::NowNs()), markers_(std::move(markers)),
      ports_(std::max(ports, 1U)) {}

std::uint64_t MidiFileSink::FrameNow() const {
    const std::int64_t since = midi_platform::NowNs() - startNs_;
    return since > 0 ? static_cast<std::uint64_t>(since / kNsPerMicrosecond) : 0;
}

// Runs with mutex_ held. A message exactly at `frame` stays waiting; Finish reads a port's last
// entry as its latest, so entries must be appended in time order.
void MidiFileSink::KeepUntil(std::uint64_t frame) {
    while (!waiting_.Empty() && *waiting_.NextFrame() < frame) {
        const std::uint32_t tick = TickOfMicroseconds(*waiting_.NextFrame());
        const midi_platform::TimedEvent event = waiting_.PopNext();
        if (event.port >= ports_.size()) ports_.resize(event.port + 1U);
        ports_[event.port].push_back({tick, event.message});
    }
}

int MidiFileSink::Prepare(const midi_platform::Block&) { return 0; }
int MidiFileSink::Unprepare(const midi_platform::Block&) { return 0; }

int MidiFileSink::Send(const midi_platform::Block& block, midi_platform::BlockDone onDone) {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return EBADF;
        const std::uint64_t frame = FrameNow();
        // What plays before this block can no longer move: kept, so the queue
        // holds only the last clock's messages.
        KeepUntil(frame);
        const std::int64_t now = midi_platform::NowNs();
        waiting_.AddBlock(block, frame, kFramesPerSecond, now);
        if (markers_) markers_->BlockSent(now);
    }
    // Called after the lock is released, so a callback that sends the next block from here does
    // not deadlock.
    if (onDone) onDone(block);
    return 0;
}

int MidiFileSink::Restart() { return 0; }
void MidiFileSink::Stop() {}
// The object's own address: distinct among live sinks and never zero.
std::uintptr_t MidiFileSink::Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
void MidiFileSink::SetGain(float) {}

void MidiFileSink::Finish() {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    // Set before the write, so a write that throws is not tried again by a second call.
    finished_ = true;
    KeepUntil(UINT64_MAX);
    std::uint32_t end = TickOfMicroseconds(FrameNow());
    // Messages may play after the clock's now: with now at tick 10000 and a last message at 10250,
    // the end moves to 10250, as a track cannot end before its events.
    for (const std::vector<Kept>& port : ports_) {
        if (!port.empty()) end = std::max(end, port.back().tick);
    }

    zarn::packaging::SmfWriter file(kTicksPerQuarter);
    zarn::packaging::SmfTrack& tempo = file.AddTrack();
    tempo.TrackName("Tempo").Tempo(0, kMicrosecondsPerQuarter);
    if (markers_) {
        for (const TimedMarker& marker : markers_->All()) {
            // A bar line worked back from the tempo map may round to just
            // before the first block.
            const std::int64_t since = std::max<std::int64_t>(marker.ns - startNs_, 0);
            const auto microseconds = static_cast<std::uint64_t>(since / kNsPerMicrosecond);
            const std::uint32_t tick = TickOfMicroseconds(microseconds);
            tempo.Marker(tick, marker.text);
            end = std::max(end, tick);
        }
    }
    tempo.EndOfTrack(end);
    for (std::size_t port = 0; port < ports_.size(); ++port) {
        zarn::packaging::SmfTrack& track = file.AddTrack();
        track.TrackName("Port " + std::to_string(port + 1));
        // The name counts from 1, the port byte from 0.
        track.Meta(0, kPortMeta, zarn::packaging::Bytes{static_cast<std::uint8_t>(port)});
        for (const Kept& kept : ports_[port]) {
            track.Channel(kept.tick, kept.message.status, kept.message.data1, kept.message.data2);
        }
        track.EndOfTrack(end);
    }
    const zarn::packaging::Bytes bytes = file.GetBytes();
    zarn::WriteFileAtomically(path_, [&bytes](std::ostream& out) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    });
}

std::string MidiTargetProblem(const std::string& path) {
    if (path.empty()) return "The MIDI file path is empty.";
    struct stat info {};
    if (path.back() == '/' || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
        return "The MIDI file path is a folder: " + path;
    }
    if (::stat(path.c_str(), &info) != 0) {
        // stat follows links and lstat does not: a path only lstat can see is a link whose target
        // is missing.
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return "The MIDI file path is a link to nothing, not a regular file: " + path;
        }
        return "";
    }
    if (S_ISREG(info.st_mode)) return "";
    const char* kind = S_ISFIFO(info.st_mode)   ? "a named pipe (FIFO)"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                       : S_ISCHR(info.st_mode)  ? "a character device"
                       : S_ISBLK(info.st_mode)  ? "a block device"
                                                : "a special file";
    return std::string("The MIDI file path is ") + kind + ", not a regular file: " + path;
}

}  // namespace kestrun_play
