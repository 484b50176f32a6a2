// Player handles: made and driven on the controller's thread (direct calls)
// and from another thread (queued, answered while the controller's loop runs).
#include "sfx/Sources/cross_platform/sfx_player.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <future>
#include <thread>

#include "sfx/Sources/cross_platform/sfx_exception.h"
#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "sfx/Sources/cross_platform/sfx_player_controller.h"
#include "sfx/tests/sfx_controller/controller_test_kit.h"

namespace {

using zarn::audio::SfxException;
using zarn::audio::SfxPlayer;
using zarn::audio::SfxPlayerConnectionMediator;
using zarn::audio::SfxPlayerController;
using zarn::audio::SfxPlayerControllerImpl;
using zarn::audio::SfxPlayerImpl;
using zarn::audio::SfxPlayerInterface;
using zarn::audio::USER_PROVIDED;
using zarn::audio::sfx::SfxDto;
using zarn::audio::test::ControllerTest;
using zarn::audio::test::LogCapture;
using zarn::audio::test::Output;
using zarn::audio::test::Record;
using zarn::audio::test::WaitFor;
using zarn::sfx::ActiveAudioListModel;

// Makes player handles from event records and checks each call against the controller's own
// player, which IdOf looks up by event id. A handle holds no playback of its own: its commands and
// queries act on that player, and a failure in the controller comes back as an exception to
// whoever called the handle. Tests that count players take the count before making a handle,
// because the loaded definitions already have players. The text below is what a caller sees when a
// lookup by player id or a search for a reader finds nothing.
constexpr const char* kInvalidKey = "invalid unordered_map<K, T> key";

// A user-provided record names its effect by file path. Nothing has preloaded this path, so no
// reader exists for it and making a handle from the record has to fail.
SfxDto UserRecordWithoutReader() {
    return SfxDto::builder().eventId("user.1").name("User").effectId("/nowhere/user.wav").type(USER_PROVIDED).build();
}

TEST_F(ControllerTest, OnTheControllersThreadAHandleHasItsPlayerBeforeItsConstructorReturns) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    // The spy counts only what is emitted after it is attached, and the signal comes while the
    // handle is being constructed, so it has to exist first.
    QSignalSpy ready(SfxPlayerConnectionMediator::instance(), &SfxPlayerConnectionMediator::onSfxIsReady);
    const size_t before = PlayerIds().size();

    SfxPlayer handle(Record("proxy.1", "Proxy", "door"));
    ASSERT_EQ(PlayerIds().size(), before + 1) << "no event was processed in between";
    const uint64_t id = IdOf("proxy.1");
    ASSERT_EQ(ready.count(), 1) << "the reader existed";
    // The signal carries the effect id, not the event id "proxy.1".
    EXPECT_EQ(ready[0][0].toString(), "door");

    EXPECT_EQ(handle.GetDuration(), controller_->GetDuration(id));
    EXPECT_NEAR(handle.GetDuration(), 0.5f, 0.01f);
    EXPECT_EQ(&handle.SfxData(), *controller_->SfxData(id)) << "the controller player's own record";
    // A player that has not started counts as done, so Done alone does not tell whether anything
    // was played.
    EXPECT_TRUE(handle.Done());
    handle.SetVolume(0.25f);
    EXPECT_EQ(handle.Volume(), 0.25f);
    EXPECT_EQ(controller_->Volume(id), 0.25f);
    // The copy lies at another address and still matches, so records are compared by value.
    EXPECT_TRUE(handle.PlaysSameSfx(SfxDto(handle.SfxData())));
    handle.SetPan(0.1f);
    // Same event, name and effect, but without the volume and pan set above: matching ids are not
    // enough.
    EXPECT_FALSE(handle.PlaysSameSfx(Record("proxy.1", "Proxy", "door")));
}

TEST_F(ControllerTest, AHandlePlaysFadesAndStopsItsPlayer) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    SfxPlayer handle(Record("proxy.1", "Proxy", "door"));
    const uint64_t id = IdOf("proxy.1");
    std::vector<std::pair<float, unsigned int>> fades;
    const QObject scope;  // ends the connection with the test
    // The signal belongs to the concrete player, hence the cast from the interface. Listening
    // there shows that a fade got through the handle and the controller to the player itself.
    QObject::connect(dynamic_cast<SfxPlayerImpl*>(*controller_->GetPlayer(id)), &SfxPlayerImpl::fadeRequested, &scope,
                     [&](float volume, unsigned int duration, bool) { fades.emplace_back(volume, duration); });
    // Attached before Play so that the first position is recorded; the check on the front entry
    // depends on it.
    const auto progress = RecordProgress(id);
    // The effect lasts half a second and could end before the fade is sent. Holding the output at
    // its end keeps the playback alive until Stop.
    Output().HoldAtEnd(true);

    handle.Play(0.7);  // the fraction is not passed on
    EXPECT_TRUE(list_->isPlaying(id));
    ASSERT_TRUE(WaitFor([&] { return !progress->empty() && progress->back() > 0.99; }));
    // Had 0.7 been used as the starting point, the first position would not lie below it.
    EXPECT_LT(progress->front(), 0.7);

    // Drops whatever starting the playback may have requested, so the front entry can only come
    // from the FadeTo that follows.
    fades.clear();
    handle.FadeTo(0.25f, 800);
    // No waiting here: on this thread the request reaches the player before FadeTo returns.
    ASSERT_FALSE(fades.empty());
    EXPECT_EQ(fades.front(), std::make_pair(0.25f, 800u));

    handle.Stop(true);
    EXPECT_TRUE(WaitFor([&] { return handle.Done() && !list_->contains(id); }));
}

TEST_F(ControllerTest, AMovedFromHandleHasNoPlayer) {
    SfxPlayer first(Record("proxy.1", "Proxy", "door"));
    SfxPlayer second(std::move(first));
    EXPECT_EQ(second.Volume(), 1.0f);
    // Each call gets its own try block, so one that fails to throw is reported by its index, for
    // example 5 for Volume, and the rest still run. WaitUntilDone is among them: without a player
    // it must throw and not block.
    const std::function<void()> calls[] = {
        [&] { first.Play(0.0); },
        [&] { first.Stop(true); },
        [&] { first.Stop(); },
        [&] { first.SetOutputDevice(L"device"); },
        [&] { first.SetVolume(0.5f); },
        [&] { first.Volume(); },
        [&] { first.SetReverb(0.5f); },
        [&] { first.SetPan(0.5f); },
        [&] { first.SetSfxPath("x"); },
        [&] { first.ReplaceSfxData(SfxDto()); },
        [&] { first.GetDuration(); },
        [&] { first.FadeTo(0.5f, 10); },
        [&] { first.Done(); },
        [&] { first.WaitUntilDone(); },
        [&] { first.PlaysSameSfx(SfxDto()); },
        [&] { first.SfxData(); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        try {
            calls[i]();
            ADD_FAILURE() << "call " << i << " did not throw";
        } catch (const SfxException& error) {
            EXPECT_STREQ(error.what(), "No SFX Implementation Available") << "call " << i;
        }
    }
    SfxPlayer third(Record("proxy.3", "Proxy", "door"));
    third = std::move(second);
    EXPECT_EQ(third.Volume(), 1.0f);

    // The factory hands over a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    const std::unique_ptr<SfxPlayerInterface> made(zarn::audio::sfx::GetSfxPlayer(Record("proxy.4", "Four", "door")));
    ASSERT_NE(dynamic_cast<SfxPlayer*>(made.get()), nullptr);
    EXPECT_EQ(made->SfxData().eventId(), "proxy.4");
}

// Uses no fixture, because the point is to begin without a controller; the application and the
// effect data are therefore set up by hand.
TEST(SfxPlayerWithoutController, FailsAndUsesUpOneId) {
    zarn::audio::test::EnsureApplication();
    zarn::test::StockManifest manifest;
    manifest.Sfx("door", "Door", "door.sfx");
    zarn::test::SfxDataScope data(manifest);
    try {
        SfxPlayer handle(Record("proxy.1", "Proxy", "door"));
        ADD_FAILURE() << "a handle was made without a controller";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No sound effect player controller registered");
    }

    // Set before the controller is made, so that it works with the fake output and not a real
    // device.
    SfxPlayerControllerImpl::SetAudioBackend(Output().Backend());
    SfxPlayerController controller;  // no repository
    SfxPlayer handle(Record("proxy.2", "Proxy", "door"));
    // Ids count up from 0. The failed attempt above took 0 and left no player behind, so the
    // second handle's player has id 1.
    EXPECT_THROW(controller.GetPlayer(0), std::out_of_range);
    ASSERT_TRUE(controller.GetPlayer(1).has_value());
    EXPECT_EQ((*controller.GetPlayer(1))->SfxData().eventId(), "proxy.2");

    LogCapture log;
    // Asking for a reload with no repository must end in a log entry. The capture is already
    // running at this point, so the entry cannot be missed.
    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    EXPECT_TRUE(WaitFor([&] { return log.Contains("Null pointer for sfx repository"); }));
}

TEST_F(ControllerTest, FailuresOnTheControllersThreadReachTheHandlesCaller) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const size_t before = PlayerIds().size();
    try {
        SfxPlayer handle(UserRecordWithoutReader());
        ADD_FAILURE() << "made without a reader";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), kInvalidKey);
    }
    EXPECT_EQ(PlayerIds().size(), before) << "a refused request leaves no player";

    // An id already taken: the promise carries the refusal.
    const uint64_t taken = IdOf("sfx.001");
    // A promise cannot be copied, but a queued signal copies its arguments; sharing the promise
    // lets the same request work directly and across threads.
    auto created = std::make_shared<std::promise<void>>();
    auto answer = created->get_future();
    // Sent through the mediator because a handle is given its id and has no way to ask for one
    // that is taken.
    emit SfxPlayerConnectionMediator::instance()->createSfxPlayer(taken, Record("dup", "Dup", "door"), created);
    // A zero wait proves the answer came within the emit, and keeps get() from blocking the very
    // thread that would have to answer.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    try {
        answer.get();
        ADD_FAILURE() << "a duplicate id was accepted";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Duplicate sound effect player id");
    }
    // The refusal must leave the first owner of the id in place.
    EXPECT_EQ((*controller_->SfxData(taken))->eventId(), "sfx.001");

    // A handle whose player a reload pruned: queries fail, commands are logged.
    SfxPlayer stray(Record("stray", "Stray", "door"));
    // The reload drops players whose event is not among the definitions: "stray" goes, while the
    // players counted in before stay.
    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    ASSERT_TRUE(WaitFor([&] { return PlayerIds().size() == before; }));
    // The handle still has its id, so the lookup in the controller fails. That differs from a
    // moved-from handle, which throws SfxException.
    EXPECT_THROW(stray.Volume(), std::out_of_range);
    EXPECT_THROW(stray.Done(), std::out_of_range);
    EXPECT_NO_THROW(stray.Play(0.0));
}

TEST_F(ControllerTest, AHandleOnAnotherThreadIsAnsweredByTheControllersLoop) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const size_t before = PlayerIds().size();
    auto stray = std::make_unique<SfxPlayer>(Record("stray", "Stray", "door"));
    SfxPlayerConnectionMediator::instance()->onSoundEffectsChanged();
    ASSERT_TRUE(WaitFor([&] { return PlayerIds().size() == before; })) << "the stray player was not pruned";

    // The starting values are ones the final checks reject, so a step that was skipped shows up as
    // a failure.
    struct Outcome {
        float volume = -1.0f;
        bool done = false;
        std::string createError;
        std::string queryError;
    };
    std::promise<Outcome> result;
    std::future<Outcome> outcome = result.get_future();
    std::thread worker([&] {
        Outcome o;
        try {
            SfxPlayer handle(Record("thread.1", "Threaded", "door"));
            handle.SetVolume(0.5f);
            o.volume = handle.Volume();
            o.done = handle.Done();
        } catch (const std::exception& error) {
            o.createError = std::string("unexpected: ") + error.what();
        }
        try {
            SfxPlayer refused(UserRecordWithoutReader());
        } catch (const std::out_of_range& error) {
            // Appended, not assigned, so an unexpected error from the first block stays visible in
            // the comparison.
            o.createError += error.what();
        }
        try {
            stray->Volume();
        } catch (const std::out_of_range& error) {
            o.queryError = error.what();
        }
        result.set_value(o);
    });
    // WaitFor runs this thread's event loop, which the worker needs for its answers. Calling get()
    // or join() here first would deadlock, each thread waiting for the other.
    const bool answered =
        WaitFor([&] { return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    // Joining a blocked worker would hang the test, and destroying a thread that is still joinable
    // ends the process at once, so it is detached before failing.
    if (!answered) {
        worker.detach();  // blocked for good; the process ends with the failure
        FAIL() << "the other thread was never answered";
    }
    worker.join();
    const Outcome o = outcome.get();
    EXPECT_EQ(o.volume, 0.5f);
    EXPECT_TRUE(o.done);
    EXPECT_EQ(o.createError, kInvalidKey);
    EXPECT_EQ(o.queryError, kInvalidKey);
    // The worker's handle was destroyed at the end of its block, yet the player is still found:
    // the controller's player outlives the handle.
    EXPECT_EQ(controller_->Volume(IdOf("thread.1")), 0.5f);
}

TEST_F(ControllerTest, TheMediatorRelaysRequestsAndAnnouncements) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    SfxPlayerConnectionMediator* mediator = SfxPlayerConnectionMediator::instance();
    const uint64_t id = IdOf("sfx.001");

    std::promise<zarn::audio::SfxRepository*> repository;
    // A plain pointer to a local promise is enough here because the answer is given before the
    // call returns.
    mediator->onActiveSfxRepositoryRequested(&repository);
    EXPECT_EQ(repository.get_future().get(), repository_);

    auto list = std::make_shared<std::promise<std::shared_ptr<ActiveAudioListModel>>>();
    impl_->onActiveAudioListRequested(list);
    EXPECT_EQ(list->get_future().get(), list_);

    std::vector<double> jumps;
    const QObject scope;  // ends the connection with the test
    QObject::connect(dynamic_cast<SfxPlayerImpl*>(*controller_->GetPlayer(id)), &SfxPlayerImpl::jumpToPosition, &scope,
                     [&](double position) { jumps.push_back(position); });
    mediator->onSetPosition(id, 0.25);
    mediator->onSetPosition(9999, 0.5);  // no such player: ignored
    // Comparing the whole list checks the position, that it arrived once, and that the unknown id
    // reached nobody.
    EXPECT_EQ(jumps, std::vector<double>{0.25});

    QSignalSpy fades(mediator, &SfxPlayerConnectionMediator::fadeRequested);
    mediator->onFadeRequested(id, 0.5, 100);
    ASSERT_EQ(fades.count(), 1);
    // The arguments are id, volume and duration, so index 2 is the 100 passed above.
    EXPECT_EQ(fades[0][2].toUInt(), 100u);

    const std::string wav = EffectPath("relayed.wav");
    emit mediator->preloadCustomAudio(QString::fromStdString(wav));
    // Preloading creates a reader stored under the file path, which is what a user-provided record
    // needs before a handle can be made from it.
    EXPECT_NE(Reader(wav), nullptr);
}

}  // namespace

namespace {

TEST_F(ControllerTest, HandleForAnEffectNotYetLoadedReadsTheManifestsFile) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    const size_t before = PlayerIds().size();
    // In the manifest, not among the loaded definitions: no reader yet.
    SfxPlayer rain(Record("handle.rain", "Rain", "rain"));
    const uint64_t id = IdOf("handle.rain");
    // The record was made with the effect id "rain"; creating the player filled in the path of the
    // file the manifest lists for it.
    const std::string path = (*controller_->SfxData(id))->effectPath();
    EXPECT_NE(path, "rain");
    EXPECT_EQ(path.substr(path.size() - std::string("rain.sfx").size()), "rain.sfx") << path;

    // Unknown to the manifest: refused, never opened as a path.
    for (const std::string effectId : {"../../etc/passwd", "nowhere"}) {
        try {
            SfxPlayer handle(Record("handle.x", "X", effectId));
            ADD_FAILURE() << effectId << " was accepted";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), kInvalidKey);
        }
    }
    // The one extra player is rain's; the two refused ids add none.
    EXPECT_EQ(PlayerIds().size(), before + 1) << "a refused request leaves no player";
}

}  // namespace
