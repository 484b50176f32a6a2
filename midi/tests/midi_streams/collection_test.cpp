// Stream collections: streams built in song order on "run_load_streams"
// while the first songs already play, lookups that wait no longer than
// loading lasts, mutes by track and group, and destruction while loading.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/log_exception.h"
#include "kit/thread_names.h"
#include "midi/Sources/streams/dovetone_midi_stream_collection.h"
#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/Sources/streams/parlune_midi_stream_collection.h"
#include "midi/tests/midi_streams/streams_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace streams_test;
using midi_test::Latch;
using midi_test::Watchdog;

// Holds the loader thread at a chosen song with a latch, so that lookups and destruction are
// tested at a known point instead of by timing. The loader records a song in the LoaderLog before
// it waits; the test waits for that record, acts, and then opens the gate. The log is declared
// ahead of the collection because the loader writes to it until the collection's destructor has
// ended the thread. The later tests use the Parlune and Dovetone collections without a gate. There
// GetStream comes before the track mutes, since it sets the current song they need.
zarn_midi::ShowData ThreeSongShow() {
    return zarn::test::BuildShow("Show",
                                 {SongS({TrackOfS()}, "1"), SongS({TrackOfS()}, "2"), SongS({TrackOfS()}, "10")});
}

// What the loader did, kept apart from the collection so it can be read
// after the collection is gone.
struct LoaderLog {
    // Guards the three fields below while the loader may still write them.
    std::mutex mutex;
    std::vector<std::string> started;
    std::string threadName;
    std::string osThreadName;
    // Set after the gated song is in started, so a test that has waited on it finds that song in
    // the list.
    Latch startedGatedSong;

    std::vector<std::string> Started() {
        std::lock_guard lock(mutex);
        return started;
    }
};

// Builds Parlune streams; the gated song's CreateMidiStream waits on a latch
// until the test (or the destructor) opens it, and the failing song's
// throws once it is through.
class GatedCollection : public MidiStreamCollection {
public:
    GatedCollection(const zarn_midi::ShowData& show, LoaderLog& log, std::string gatedSong,
                    std::string failingSong = "")
        : MidiStreamCollection(show),
          log_(log),
          gatedSong_(std::move(gatedSong)),
          failingSong_(std::move(failingSong)) {
        // Started in the body, once the members are initialized: the new thread calls this class's
        // CreateMidiStream, which reads the log, the song numbers and the gate.
        StartLoadStreamsThread();
    }
    ~GatedCollection() override {
        // The order matters. The stop request comes before the gate opens, so the released loader
        // finds it and begins no further song. The gate opens before the thread is stopped,
        // because a loader still waiting there could never finish. All of it happens here, while
        // the members and the override that the loader uses still exist.
        RequestStopLoading();
        Open();
        StopLoadStreamsThread();
    }
    void Open() {
        // Both the test and the destructor may call this. Counting a std::latch below zero is
        // undefined, so only the first call counts down.
        if (!opened_.exchange(true)) gate_.count_down();
    }

protected:
    MidiStream* CreateMidiStream(const zarn_midi::SongData& song) override {
        {
            // The lock ends with this block, before the wait on the gate; otherwise Started()
            // would block for as long as the gated song is held.
            std::lock_guard lock(log_.mutex);
            log_.started.push_back(song.GetSongNumber());
            log_.threadName = kit::threadNames.GetNameOfCurrentThread();
            // Linux thread names take at most 15 characters and a terminator. "run_load_streams"
            // has 16 characters, so the system's copy loses the final s while the kit's name keeps
            // it.
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            log_.osThreadName = name;
        }
        if (song.GetSongNumber() == gatedSong_) {
            log_.startedGatedSong.Set();
            gate_.wait();
        }
        // Checked after the gate, so a song that is both gated and failing throws only when the
        // test lets it.
        if (song.GetSongNumber() == failingSong_) throw std::runtime_error("song data cannot be played");
        return new ParluneMidiStream(song);
    }

private:
    LoaderLog& log_;
    const std::string gatedSong_;
    const std::string failingSong_;
    std::latch gate_{1};
    std::atomic<bool> opened_{false};
};

TEST(StreamCollection, TheFirstSongPlaysWhileLaterSongsStillLoad) {
    const auto show = ThreeSongShow();
    LoaderLog log;
    // Declared before the collection and so destroyed after it: a destructor that hangs is still
    // within the watchdog's time.
    Watchdog watchdog(30s, "TheFirstSongPlaysWhileLaterSongsStillLoad");
    GatedCollection collection(show, log, "2");
    ASSERT_TRUE(log.startedGatedSong.Wait());

    MidiStream& first = collection.GetStream("1");
    EXPECT_EQ(first.GetSongData().GetSongNumber(), "1");
    // Song 2 is listed although its stream does not exist yet, and 10 is missing: the lookup of
    // song 1 returned with the loader still at the gate.
    EXPECT_EQ(log.Started(), (std::vector<std::string>{"1", "2"}));

    collection.Open();
    EXPECT_EQ(collection.GetStream("10").GetSongData().GetSongNumber(), "10");
    // Songs load in the show's order, which compares numbers as numbers.
    EXPECT_EQ(log.Started(), (std::vector<std::string>{"1", "2", "10"}));
    // Read without the mutex: song 10 is the last to load and its lookup has returned, so the
    // loader writes no more names.
    EXPECT_EQ(log.threadName, "run_load_streams");
    EXPECT_EQ(log.osThreadName, "run_load_stream");
}

TEST(StreamCollection, AnUnknownSongAskedForDuringLoadingFailsWhenLoadingEnds) {
    const auto show = ThreeSongShow();
    LoaderLog log;
    Watchdog watchdog(30s, "AnUnknownSongAskedForDuringLoadingFailsWhenLoadingEnds");
    GatedCollection collection(show, log, "2");
    ASSERT_TRUE(log.startedGatedSong.Wait());

    // The lookup needs its own thread, since it waits for a loader that waits for this thread to
    // open the gate. The lambda returns the address because its deduced return type would
    // otherwise be a MidiStream by value, not a reference.
    auto lookup = std::async(std::launch::async, [&] { return &collection.GetStream("99"); });
    collection.Open();
    try {
        // get() rethrows here what GetStream threw on the other thread.
        lookup.get();
        ADD_FAILURE() << "song 99 was found";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    // The current song changes even when the lookup fails.
    EXPECT_EQ(collection.GetCurrentSongNumber(), "99");
    EXPECT_THROW(collection.GetCurrentStream(), std::out_of_range);
}

// Puts the thread-exception log in a temporary folder for the test.
class ExceptionLogFile {
public:
    ExceptionLogFile() { kit::SetThreadExceptionLogPath(path_); }
    // The body runs before the members are destroyed, so the log path no longer points into the
    // folder when dir_ goes.
    ~ExceptionLogFile() { kit::SetThreadExceptionLogPath(""); }
    std::string Read() const {
        std::ifstream in(path_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    zarn::test::TempDir dir_;
    // Must stay below dir_: members are initialized in declaration order, and this one calls dir_.
    std::string path_ = dir_.file("thread_exceptions.txt");
};

TEST(StreamCollection, ALoaderThatThrowsEndsLoadingAndWakesTheWaiters) {
    const auto show = ThreeSongShow();
    // Outlives the collection, so the path stays set until the loader thread has ended.
    ExceptionLogFile exceptionLog;
    LoaderLog log;
    Watchdog watchdog(30s, "ALoaderThatThrowsEndsLoadingAndWakesTheWaiters");
    // Song 2 is both gated and failing, which holds the exception back until the lookup has been
    // launched.
    GatedCollection collection(show, log, "2", "2");
    ASSERT_TRUE(log.startedGatedSong.Wait());

    auto lookup = std::async(std::launch::async, [&] { return &collection.GetStream("2"); });
    collection.Open();
    EXPECT_THROW(lookup.get(), std::out_of_range);
    // Read as soon as the lookup has failed, so the loader has to write the exception to the log
    // before it wakes the waiters.
    const std::string logged = exceptionLog.Read();
    EXPECT_NE(logged.find("[run_load_streams]"), std::string::npos) << logged;
    EXPECT_NE(logged.find("song data cannot be played"), std::string::npos) << logged;
    EXPECT_THROW(collection.GetStream("10"), std::out_of_range);
    // What was built before the failure stays available.
    EXPECT_EQ(collection.GetStream("1").GetSongData().GetSongNumber(), "1");
    EXPECT_EQ(log.Started(), (std::vector<std::string>{"1", "2"}));
}

TEST(StreamCollection, DestroyingACollectionWhileItLoadsStopsAfterTheStreamBeingBuilt) {
    const auto show = ThreeSongShow();
    LoaderLog log;
    Watchdog watchdog(30s, "DestroyingACollectionWhileItLoadsStopsAfterTheStreamBeingBuilt");
    {
        GatedCollection collection(show, log, "2");
        // Leaving this scope runs the destructor with the loader inside song 2. That stream is
        // still finished, but song 10 is never started.
        ASSERT_TRUE(log.startedGatedSong.Wait());
    }
    EXPECT_EQ(log.Started(), (std::vector<std::string>{"1", "2"}));
}

TEST(StreamCollection, TheProductCollectionsCanBeDestroyedAtOnce) {
    std::vector<SongDef> songs;
    for (int i = 1; i <= 40; ++i) songs.push_back(SongS({TrackOfS(0x00), TrackOfS(0x01)}, std::to_string(i)));
    dt::DovetoneShowDataPackager dovetone;
    dovetone = zarn::test::BuildShow("Many", songs);
    dovetone.SetTrackOrder(dt::TrackOrder::Map{{0x00, 0}, {0x01, 1}});
    Watchdog watchdog(60s, "TheProductCollectionsCanBeDestroyedAtOnce");
    // Where the loader stands when the destructor begins depends on scheduling, so several rounds
    // give it several chances to differ.
    for (int round = 0; round < 5; ++round) {
        { ParluneMidiStreamCollection collection(dovetone); }
        { DovetoneMidiStreamCollection collection(dovetone); }
    }
    // And with a song asked for first.
    ParluneMidiStreamCollection parlune(dovetone);
    EXPECT_EQ(parlune.GetStream("3").GetSongData().GetSongNumber(), "3");
    DovetoneMidiStreamCollection dovetoneCollection(dovetone);
    // The loader may still be building streams when the trim is set. Song 40 is the last in order,
    // so its lookup then waits for the whole show.
    dovetoneCollection.SetTrackTrim(0x01, 30);
    EXPECT_EQ(dovetoneCollection.GetStream("40").GetSongData().GetSongNumber(), "40");
}

TEST(StreamCollection, GetStreamHandsOutTheDataProgramsAndNoMutes) {
    const auto show = zarn::test::BuildShow(
        "Show", {SongS({{.id = 0x00, .events = {Ev(0, 0xC0, 5), Ev(480, 0xC0, 7)}}, TrackOfS(0x01)}, "1")});
    ParluneMidiStreamCollection collection(show);
    MidiStream& stream = collection.GetStream("1");
    BufferSteps buffer;
    stream.SetUserProgramChange(0x01, 20);
    stream.Seek(0);
    stream.EnqueueEvents(960, 0, *buffer, false);
    // Empties the buffer, so the last check sees only what is enqueued after the second GetStream.
    buffer.Take();
    collection.MuteTrack(0x00);
    EXPECT_EQ(stream.GetMutedTracks(), (std::set<unsigned short>{0x00}));
    // The enqueue to 960 passed the program change at 480, hence 7 for track 0x00. Track 0x01
    // reports the data's 5, not the user's 20.
    EXPECT_EQ(stream.GetCurrentProgramChangesByTrackId(), (MidiStream::ProgramChanges{{0x00, 7}, {0x01, 5}}));

    MidiStream& again = collection.GetStream("1");
    // The same object is handed out again and reset, so a reference kept from an earlier call sees
    // its mutes and programs change too.
    EXPECT_EQ(&again, &stream);
    EXPECT_TRUE(again.GetMutedTracks().empty());
    EXPECT_EQ(again.GetCurrentProgramChangesByTrackId(), (MidiStream::ProgramChanges{{0x00, 5}, {0x01, 5}}));
    // The user program is gone: the data's program of track 0x01 is sent again.
    again.Seek(0);
    again.EnqueueEvents(1, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "C0 05 00, C1 05 00, 91 3C 64");
}

struct BeforeGetStreamCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. It takes the
    // base class, so one case serves both collections.
    void (*operation)(MidiStreamCollection&);
};

class StreamCollectionWithoutCurrentSong : public ::testing::TestWithParam<BeforeGetStreamCase> {};

TEST_P(StreamCollectionWithoutCurrentSong, TrackMutesRaiseOutOfRange) {
    const auto dovetone = DovetoneShow();
    ParluneMidiStreamCollection parlune(dovetone);
    DovetoneMidiStreamCollection dovetoneCollection(dovetone);
    // The casts give both pointers one type, without which the element type of the braced list
    // could not be deduced.
    for (MidiStreamCollection* collection :
         {static_cast<MidiStreamCollection*>(&parlune), static_cast<MidiStreamCollection*>(&dovetoneCollection)}) {
        EXPECT_THROW(GetParam().operation(*collection), std::out_of_range);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, StreamCollectionWithoutCurrentSong,
    ::testing::Values(BeforeGetStreamCase{"MuteTrack", [](MidiStreamCollection& c) { c.MuteTrack(3); }},
                      BeforeGetStreamCase{"UnmuteTrack", [](MidiStreamCollection& c) { c.UnmuteTrack(3); }},
                      BeforeGetStreamCase{"UnmuteAll", [](MidiStreamCollection& c) { c.UnmuteAll(); }},
                      BeforeGetStreamCase{"SetMutedTracks",
                                          [](MidiStreamCollection& c) {
                                              c.SetMutedTracks({{3, true}});
                                          }},
                      BeforeGetStreamCase{"GetCurrentStream", [](MidiStreamCollection& c) { c.GetCurrentStream(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DovetoneStreamCollection, AMutedTrackStaysMutedInEverySong) {
    const auto show = DovetoneShow();
    DovetoneMidiStreamCollection collection(show);
    MidiStream& first = collection.GetStream("1");
    EXPECT_TRUE(first.GetCurrentProgramChangesByTrackId().empty());
    collection.MuteTrack(12);
    EXPECT_EQ(first.GetMutedTracks(), (std::set<unsigned short>{12}));

    MidiStream& second = collection.GetStream("2");
    EXPECT_EQ(second.GetMutedTracks(), (std::set<unsigned short>{12}));
    BufferSteps buffer;
    second.Seek(0);
    second.EnqueueEvents(480, 0, *buffer, false);
    // Tracks 3 and 5 play their notes; 12 is silent.
    EXPECT_EQ(buffer.Take(), "93 33 64, 95 35 64");

    collection.UnmuteTrack(12);
    EXPECT_TRUE(collection.GetMutedTracks().empty());
    // Track 12 was muted while song 1 was current and unmuted while song 2 was, so song 1 must not
    // come back with the old mute.
    EXPECT_TRUE(collection.GetStream("1").GetMutedTracks().empty());
    collection.MuteTrack(3);
    collection.UnmuteAll();
    EXPECT_TRUE(collection.GetStream("2").GetMutedTracks().empty());
}

TEST(DovetoneStreamCollection, MuteGroupMutesEveryTrackOfTheGroupAndAnUnknownGroupChangesNothing) {
    const auto show = DovetoneShow();
    DovetoneMidiStreamCollection collection(show);
    MidiStream& stream = collection.GetStream("1");
    collection.MuteTrack(12);

    // Track 12 is already muted, so the checks below would show a failed group call that had
    // cleared or added anything.
    EXPECT_THROW(collection.MuteGroup(9), std::out_of_range);
    EXPECT_THROW(collection.UnmuteGroup(9), std::out_of_range);
    EXPECT_EQ(collection.GetMutedTracks(), (std::set<unsigned short>{12}));
    EXPECT_EQ(stream.GetMutedTracks(), (std::set<unsigned short>{12}));

    collection.MuteGroup(1);
    // Group 1 holds tracks 3 and 5, which join the 12 muted singly. Unmuting group 2 then takes 12
    // out again, however it came to be muted.
    EXPECT_EQ(collection.GetMutedTracks(), (std::set<unsigned short>{3, 5, 12}));
    EXPECT_EQ(stream.GetMutedTracks(), (std::set<unsigned short>{3, 5, 12}));
    collection.UnmuteGroup(2);
    EXPECT_EQ(collection.GetMutedTracks(), (std::set<unsigned short>{3, 5}));
    EXPECT_EQ(stream.GetMutedTracks(), (std::set<unsigned short>{3, 5}));
}

TEST(ParluneStreamCollection, GroupsAreNotMutedByAParluneCollection) {
    const auto show = DovetoneShow();
    ParluneMidiStreamCollection collection(show);
    MidiStream& stream = collection.GetStream("1");
    // The show does have a group 1, as the Dovetone test above uses it; here the call neither
    // throws nor mutes.
    collection.MuteGroup(1);
    EXPECT_TRUE(stream.GetMutedTracks().empty());
}

TEST(DovetoneStreamCollection, TrimsReachEveryStreamOfTheCollection) {
    const auto show = DovetoneShow();
    DovetoneMidiStreamCollection collection(show);
    collection.SetAllTracksTrim({{3, 100}, {5, 100}, {12, 100}});
    MidiStream& stream = collection.GetStream("2");
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(1, 0, *buffer, false);
    buffer.Take();
    collection.SetTrackTrim(5, 200);
    // Covers tick 1 alone, where song 2 has no events, so the new trim of track 5 is the only
    // message: controller 7 on its channel, with 200 cut to 7F.
    stream.EnqueueEvents(2, 0, *buffer, false);
    // No volume in track 5's state: its trim, capped at 127, is sent.
    EXPECT_EQ(buffer.Take(), "B5 07 7F");
}

}  // namespace
