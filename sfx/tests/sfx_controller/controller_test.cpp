// The player controller as the engine, the list views and the mediator see
// it: played by event id, by number and by list row, refreshed and pruned
// by reloads. One test per process (the controller is a singleton).
#include "sfx/Sources/cross_platform/sfx_player_controller_impl.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "sfx/Sources/cross_platform/sfx_player.h"
#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "sfx/tests/sfx_controller/controller_test_kit.h"

namespace {

using zarn::audio::SfxPlayerConnectionMediator;
using zarn::audio::SfxPlayerImpl;
using zarn::audio::sfx::SfxDto;
using zarn::audio::test::ControllerTest;
using zarn::audio::test::LogCapture;
using zarn::audio::test::Output;
using zarn::audio::test::Record;
using zarn::audio::test::WaitFor;
using zarn::sfx::ActiveAudioListModel;

// The text of std::unordered_map::at in Microsoft's standard library. Comparing it shows that a
// failed lookup, and no other out_of_range, reached the caller.
constexpr const char* kInvalidKey = "invalid unordered_map<K, T> key";

// Turns the exception into text so that one EXPECT_EQ covers both the type and the message. A call
// that does not throw gives a text no test expects; an exception of another type passes through
// and fails the test.
template <typename Call>
std::string OutOfRangeText(Call&& call) {
    try {
        call();
    } catch (const std::out_of_range& error) {
        return error.what();
    }
    return "no std::out_of_range";
}

TEST_F(ControllerTest, FirstPlayByEventIdLoadsAndLaterPlaysTheLoadedPlayer) {
    LogCapture log;
    QSignalSpy playing(SfxPlayerConnectionMediator::instance(), &SfxPlayerConnectionMediator::playingSfx);
    // 0 is also a real player id, as the four-record test below shows, so the return value alone
    // does not mean failure; the log line and the empty list do.
    EXPECT_EQ(controller_->play("sfx.001"), 0u);
    EXPECT_TRUE(log.Contains("Invalid request from OSC: cannot play sound effect player with event id sfx.001"));
    EXPECT_EQ(list_->rowCount(), 0);

    ASSERT_TRUE(WaitFor([&] { return impl_->GetPlayer("sfx.001").has_value(); })) << "the load never ran";
    const uint64_t id = IdOf("sfx.001");
    ASSERT_TRUE(WaitFor([&] { return Reader("door") && Reader("door")->Duration() > 0.0f; }));

    // Held at its end, the playback does not finish, and its row stays in the list for the checks.
    Output().HoldAtEnd(true);
    EXPECT_EQ(controller_->play("sfx.001"), id);
    ASSERT_EQ(list_->rowCount(), 1);
    const QModelIndex row = list_->index(0);
    EXPECT_EQ(row.data(ActiveAudioListModel::IdRole).toULongLong(), id);
    EXPECT_EQ(row.data(ActiveAudioListModel::NameRole), "Door");
    EXPECT_EQ(row.data(ActiveAudioListModel::PathRole).toString().toStdString(), EffectPath("door.sfx"));
    EXPECT_NEAR(row.data(ActiveAudioListModel::DurationRole).toDouble(), 0.5, 0.01);
    EXPECT_TRUE(list_->isPlaying(id));
    // The spy has watched since before the first play, so a count of 1 also shows that the failed
    // attempt was not relayed.
    ASSERT_EQ(playing.count(), 1) << "relayed by the mediator";
    EXPECT_EQ(playing[0][0].toULongLong(), id);
    EXPECT_EQ(playing[0][1].toString(), "sfx.001");
    EXPECT_TRUE(WaitFor([] { return Output().SinksStarted() == 1; }));
}

class FourRecords : public ControllerTest {
protected:
    // Four event ids over two effects: the added records reuse "door" and "bell", so players are
    // told apart by event id and not by effect.
    std::vector<SfxDto> Records() const override {
        std::vector<SfxDto> records = ControllerTest::Records();
        records.push_back(Record("sfx.003", "Door again", "door"));
        records.push_back(Record("sfx.004", "Bell again", "bell"));
        return records;
    }
};

TEST_F(FourRecords, NumbersNamePlayersWhenNoNameOrEventIdMatches) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    // The literal numbers below rely on these ids: 3 exists and 9 does not.
    ASSERT_EQ(PlayerIds(), (std::vector<uint64_t>{0, 1, 2, 3}));
    LogCapture log;

    EXPECT_EQ(controller_->play("3"), 3u);
    EXPECT_TRUE(list_->isPlaying(3));
    EXPECT_EQ(list_->rowCount(), 1);
    EXPECT_EQ(controller_->play("Bell"), IdOf("sfx.002")) << "names match too";

    EXPECT_EQ(OutOfRangeText([&] { controller_->play("9"); }), kInvalidKey);
    EXPECT_EQ(OutOfRangeText([&] { controller_->stop("9"); }), kInvalidKey);
    // This is above the 64-bit maximum of about 1.8e19, so reading the number fails before any
    // lookup, and the text is not compared with kInvalidKey.
    EXPECT_THROW(controller_->play("99999999999999999999999"), std::out_of_range) << "beyond 64 bits";

    // Neither a name nor a number, and not a wildcard: the request is logged and nothing is
    // thrown, unlike the unknown number 9.
    controller_->stop("*");
    EXPECT_TRUE(log.Contains("Invalid request from OSC: cannot stop sound effect player with id *"));
}

TEST_F(ControllerTest, APausedRowResumesWhereItStopped) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const uint64_t id = IdOf("sfx.002");
    // Puts in a row that is not playing and stands at 0.4, without any playback behind it, as if
    // it had been paused.
    ASSERT_TRUE(list_->addOrPlayTrack(id, "Bell", "bell", 1.0, 0.5, 0.4, false, false));
    // Connected before the play, or the first position, which tells where playback began, could be
    // missed.
    const auto progress = RecordProgress(id);
    Output().HoldAtEnd(true);

    EXPECT_TRUE(controller_->play(id));
    EXPECT_TRUE(list_->isPlaying(id));
    ASSERT_TRUE(WaitFor([&] { return !progress->empty() && progress->back() > 0.99; }));
    EXPECT_GE(progress->front(), 0.4) << "the playback started at the paused position";
}

TEST_F(ControllerTest, PlayingARowThatPlaysRestartsIt) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const uint64_t id = IdOf("sfx.001");
    Output().HoldAtEnd(true);
    ASSERT_TRUE(controller_->play(id));
    // The second play must meet a row that still plays: the first playback is at its end but held
    // there.
    ASSERT_TRUE(WaitFor([] { return Output().SinksAtEnd() == 1; }));

    // Recorded from here on, so the front value belongs to the new playback; one that went on from
    // the old position would start near 1.
    const auto progress = RecordProgress(id);
    ASSERT_TRUE(controller_->play(id));
    // The cut-off playback ends while its row is held; 10 ms later the row shows playing.
    ASSERT_TRUE(WaitFor([] { return Output().SinksAtEnd() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return list_->contains(id) && list_->isPlaying(id); }));
    EXPECT_EQ(list_->rowCount(), 1);
    ASSERT_FALSE(progress->empty());
    EXPECT_LT(progress->front(), 0.5) << "the new playback started from the beginning";

    // The hold is gone: the end of the new playback removes the row.
    Output().HoldAtEnd(false);
    EXPECT_TRUE(WaitFor([&] { return !list_->contains(id); }));
}

// The row is held for a moment while a restart begins; a Stop in that moment
// ends the new playback before the row shows it. The row then goes as that of
// any finished playback, and never shows a silent effect as playing.
TEST_F(ControllerTest, AStopJustAfterARestartLeavesNoPlayingRow) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const uint64_t id = IdOf("sfx.001");
    Output().HoldAtEnd(true);
    ASSERT_TRUE(controller_->play(id));
    ASSERT_TRUE(WaitFor([] { return Output().SinksAtEnd() == 1; }));

    // No wait stands between these two calls, so the stop arrives while the row is still held for
    // the restart.
    ASSERT_TRUE(controller_->play(id));
    controller_->stop(id);
    // Done before this thread runs the restart's moment out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sleeping delivers no queued Qt calls to this thread, so the delayed step of the restart
    // cannot run before the playback is done. A wait that runs an event loop could let it through
    // and miss the case.
    while (!controller_->Done(id) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(controller_->Done(id));
    EXPECT_TRUE(WaitFor([&] { return !list_->contains(id); }))
        << "the stopped effect's row stays, playing: " << list_->isPlaying(id);
}

TEST_F(ControllerTest, APinnedRowOutlivesItsPlaybackUntilUnpinned) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const uint64_t id = IdOf("sfx.001");
    const uint64_t other = IdOf("sfx.002");
    Output().HoldAtEnd(true);
    ASSERT_TRUE(controller_->play(id));
    // The unpinned second row is the control: once it has gone, the end of a playback is known to
    // remove rows.
    ASSERT_TRUE(controller_->play(other));
    list_->setData(id, true, ActiveAudioListModel::IsPinnedRole);

    Output().HoldAtEnd(false);
    ASSERT_TRUE(WaitFor([&] { return !list_->contains(other) && !list_->isPlaying(id); }));
    EXPECT_TRUE(list_->contains(id)) << "pinned rows stay";
    // The row may stop showing as playing before the player is done, and unpinning removes the row
    // of a finished player, so both are awaited first.
    ASSERT_TRUE(WaitFor([&] { return controller_->Done(id); }));

    list_->setData(id, false, ActiveAudioListModel::IsPinnedRole);
    EXPECT_TRUE(WaitFor([&] { return !list_->contains(id); })) << "an unpinned row of a finished player goes";
}

TEST_F(ControllerTest, TheListsPlayAndStopRequestsReachThePlayers) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const uint64_t id = IdOf("sfx.001");
    Output().HoldAtEnd(true);
    emit list_->playTrack(id);
    // Checked without waiting: the request is handled inside the emit.
    EXPECT_TRUE(list_->isPlaying(id));
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() == 1; }));
    emit list_->stopTrack(id, true);
    EXPECT_TRUE(WaitFor([&] { return !list_->contains(id) && controller_->Done(id); }));
    emit list_->playTrack(12345);  // no such player: logged, nothing thrown
}

TEST_F(ControllerTest, AReloadKeepsOnePlayerPerDefinition) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const uint64_t bell = IdOf("sfx.002");
    // A second player of the same definition and one of no definition.
    zarn::audio::SfxPlayer twin(Record("sfx.001", "Door", "door"));
    zarn::audio::SfxPlayer stray(Record("stray", "Stray", "door"));
    // Two loaded players plus the two built here: creating an SfxPlayer registers a player with
    // the controller.
    ASSERT_EQ(PlayerIds().size(), 4u);

    // sfx.002 now plays the door; the bell player goes while it plays.
    Output().HoldAtEnd(true);
    ASSERT_TRUE(controller_->play(bell));
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() == 1; }));
    // The event id stays and only the effect changes from bell to door, so the old player no
    // longer matches its definition and must be replaced.
    repository_->Update(std::string("sfx.002"), Record("sfx.002", "Bell", "door"));

    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    // Four become two: one of the two sfx.001 players, the stray and the old bell go, and a new
    // player for sfx.002 comes. The count alone could hide a wrong pair, so the event ids are
    // counted next.
    ASSERT_TRUE(WaitFor([&] { return PlayerIds().size() == 2; })) << PlayerIds().size();
    std::map<std::string, int> perEvent;
    for (const uint64_t id : PlayerIds()) ++perEvent[(*controller_->SfxData(id))->eventId()];
    EXPECT_EQ(perEvent, (std::map<std::string, int>{{"sfx.001", 1}, {"sfx.002", 1}}));
    EXPECT_THROW(controller_->GetPlayer(bell), std::out_of_range);

    // The pruned player was stopped, so its row goes; the index finds the new player.
    EXPECT_TRUE(WaitFor([&] { return !list_->contains(bell); }));
    const uint64_t newBell = IdOf("sfx.002");
    EXPECT_EQ((*controller_->SfxData(newBell))->effectId(), "door");
    std::vector<unsigned int> fades;
    // Declared after fades, so it is destroyed first and the lambda cannot write to a dead vector.
    const QObject scope;  // ends the connection with the test
    QObject::connect(dynamic_cast<SfxPlayerImpl*>(*controller_->GetPlayer(newBell)), &SfxPlayerImpl::fadeRequested,
                     &scope, [&](float, unsigned int duration, bool) { fades.push_back(duration); });
    // FadeTo finds its player through the event id index; an entry still naming the pruned player
    // would throw here.
    EXPECT_NO_THROW(controller_->FadeTo("sfx.002", 0.5f, 300.0f));
    EXPECT_EQ(fades, std::vector<unsigned int>{300});

    // Definitions removed from the repository take their players and index entries along.
    repository_->Delete(std::string("sfx.002"));
    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    ASSERT_TRUE(WaitFor([&] { return PlayerIds().size() == 1; }));
    EXPECT_EQ(OutOfRangeText([&] { controller_->FadeTo("sfx.002", 0.5f, 10.0f); }), kInvalidKey);
}

TEST_F(ControllerTest, AReloadDropsOnlyUnusedReadersOfSfxFiles) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const std::string intro = EffectPath("door.sfx");  // preloaded by path, no definition's effect id
    controller_->PreloadFile(intro);
    ASSERT_NE(Reader(intro), nullptr);
    const auto* door = Reader("door");

    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    ASSERT_TRUE(WaitFor([&] { return Reader(intro) == nullptr; }));
    EXPECT_EQ(Reader("door"), door) << "an effect id without the suffix stays";
}

TEST_F(ControllerTest, FadeToTruncatesTheDurationToWholeMilliseconds) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    auto* bell = dynamic_cast<SfxPlayerImpl*>(*controller_->GetPlayer("sfx.002"));
    ASSERT_NE(bell, nullptr);
    std::vector<std::pair<float, unsigned int>> fades;
    const QObject scope;  // ends the connection with the test
    QObject::connect(bell, &SfxPlayerImpl::fadeRequested, &scope,
                     [&](float volume, unsigned int duration, bool) { fades.emplace_back(volume, duration); });
    // Fractions are cut, not rounded: 1500.9 gives 1500. Negative values become 0, and 1e12
    // becomes 2^32 - 1, the largest 32-bit value. Both need a clamp before the cast, since
    // converting a float that the unsigned type cannot hold is undefined in C++.
    const struct {
        float durationMs;
        unsigned int expected;
    } cases[] = {{1500.9f, 1500}, {0.4f, 0}, {-20.0f, 0}, {1e12f, 4294967295u}};
    for (const auto& c : cases) controller_->FadeTo("sfx.002", 0.5f, c.durationMs);
    ASSERT_EQ(fades.size(), std::size(cases));
    for (size_t i = 0; i < fades.size(); ++i) {
        EXPECT_EQ(fades[i].first, 0.5f);
        EXPECT_EQ(fades[i].second, cases[i].expected) << cases[i].durationMs;
    }
    EXPECT_EQ(OutOfRangeText([&] { controller_->FadeTo("nope", 0.5f, 10.0f); }), kInvalidKey);
}

TEST_F(ControllerTest, UnknownPlayerIdsFailWithTheMapTextExceptForSetPosition) {
    const uint64_t none = 777;
    const std::function<void()> calls[] = {
        [&] { controller_->play(none); },
        [&] { controller_->stop(none); },
        [&] { controller_->GetDuration(none); },
        [&] { controller_->SetOutputDevice(none, L"device"); },
        [&] { controller_->SetVolume(none, 0.5f); },
        [&] { controller_->Volume(none); },
        [&] { controller_->SetReverb(none, 0.5f); },
        [&] { controller_->SetPan(none, 0.5f); },
        [&] { controller_->SetSfxPath(none, "x"); },
        [&] { controller_->Done(none); },
        [&] { controller_->WaitUntilDone(none); },
        [&] { controller_->PlaysSameSfx(none, SfxDto()); },
        [&] { controller_->SfxData(none); },
        [&] { controller_->GetPlayer(none); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(OutOfRangeText(calls[i]), kInvalidKey) << "call " << i;
    EXPECT_NO_THROW(controller_->SetPosition(none, 0.5));
    // By event id, an unknown player gives an empty optional; by number, as in the list above, it
    // throws.
    EXPECT_FALSE(controller_->GetPlayer("nope").has_value());
}

TEST_F(ControllerTest, QueuedSlotsNeverThrow) {
    // Each would fail as a direct call; reached as a slot it is logged.
    LogCapture log;
    // Qt does not support exceptions that leave a slot called from its event loop, so these
    // handlers must catch their own.
    EXPECT_NO_THROW(impl_->onPlayerDone("gone"));
    EXPECT_NO_THROW(impl_->onIsPinnedChanged(404, false));
    EXPECT_NO_THROW(impl_->onStopSfx(404, true));
    EXPECT_NO_THROW(impl_->onSetVolume(404, 1.0f));
    EXPECT_NO_THROW(impl_->restart(404));
    // suspendRemoval answers true when it can set a hold, so one left over from the failed restart
    // would make it false.
    EXPECT_TRUE(list_->suspendRemoval(404)) << "a failed restart leaves no hold";
    auto volume = std::make_shared<std::promise<float>>();
    auto answer = volume->get_future();
    EXPECT_NO_THROW(impl_->onVolume(404, volume));
    // The test still owns the promise, so if the slot had only logged the failure, get() would
    // wait forever instead of reporting a broken promise.
    EXPECT_THROW(answer.get(), std::out_of_range) << "the query carries the failure";
    EXPECT_TRUE(log.Contains(kInvalidKey));
}

TEST_F(ControllerTest, ReloadWithoutRecordsPrunesEveryPlayer) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    repository_->Delete(std::string("sfx.001"));
    repository_->Delete(std::string("sfx.002"));
    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    // An empty repository must still count as a reload; treating no records as nothing to do would
    // leave both old players in place.
    EXPECT_TRUE(WaitFor([&] { return PlayerIds().empty(); }));
    EXPECT_EQ(controller_->play("sfx.001"), 0u) << "an empty map starts another load, which finds nothing";
}

}  // namespace
