// Audio files the user supplies: reuse of idle players made for the same
// parameters, stopping by parameters, and preloading.
#include <gtest/gtest.h>

#include <QAudioDecoder>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "sfx/Sources/cross_platform/custom_audio_parameters.h"
#include "sfx/Sources/cross_platform/sfx_player_connection_mediator.h"
#include "sfx/tests/sfx_controller/controller_test_kit.h"

namespace {

using zarn::audio::CustomAudioParameters;
using zarn::audio::SfxPlayerConnectionMediator;
using zarn::audio::SfxPlayerControllerImpl;
using zarn::audio::SfxPlayerImpl;
using zarn::audio::test::ControllerTest;
using zarn::audio::test::Output;
using zarn::audio::test::WaitFor;
using zarn::sfx::ActiveAudioListModel;

// Most tests follow one pattern: play once, wait until the row leaves the list, which shows the
// player is idle, then hold the sinks at their end and play again so that the new row stays for
// inspection.
class CustomAudioTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // A skip or failed assertion in the base SetUp returns only from that function. Without
        // this check the lines below would go on with no effect folder set.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!QAudioDecoder().isSupported()) GTEST_SKIP() << "no audio decoder backend on this machine";
        wav_ = EffectPath("intro.wav");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test opens it.
        std::ofstream(wav_, std::ios::binary) << zarn::audio::test::ToneWav();
    }

    // The default volume 0.5 is exact as a float, so two equal requests really compare equal; 0.1
    // is not, which one test below relies on. The fade-out is a parameter because it also tells
    // sounds apart.
    CustomAudioParameters Parameters(double volume = 0.5, uint32_t fadeOut = 0) const {
        return CustomAudioParameters::builder()
            .name("Intro")
            .file(QString::fromStdString(wav_))
            .repeats(0)
            .volume(volume)
            .reverb(0.0)
            .pan(0.5)
            .fadeOut(fadeOut)
            .build();
    }

    // Decodes the file ahead of playing, as the engine does.
    void Preload() {
        controller_->PreloadFile(wav_);
        // The reader can be missing at first and then have no length yet, so both are checked. A
        // failure returns only from this helper, hence the ASSERT_NO_FATAL_FAILURE around its
        // calls.
        ASSERT_TRUE(WaitFor([&] { return Reader(wav_) && Reader(wav_)->Duration() > 0.0f; }))
            << "the file was not decoded";
    }

    std::vector<uint64_t> RowIds() const {
        std::vector<uint64_t> ids;
        for (int row = 0; row < list_->rowCount(); ++row) {
            ids.push_back(list_->index(row).data(ActiveAudioListModel::IdRole).toULongLong());
        }
        return ids;
    }

    QString RowName(uint64_t id) const {
        for (int row = 0; row < list_->rowCount(); ++row) {
            const QModelIndex at = list_->index(row);
            if (at.data(ActiveAudioListModel::IdRole).toULongLong() == id) {
                return at.data(ActiveAudioListModel::NameRole).toString();
            }
        }
        // A marker instead of an empty string, so a missing row cannot pass for a track with a
        // blank name.
        return "<no row>";
    }

    std::string wav_;
};

TEST_F(CustomAudioTest, EqualRequestsWhileTheFirstPlaysMakeTwoPlayers) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    QSignalSpy playing(impl_, &SfxPlayerControllerImpl::playingSfx);
    // Keeps the half-second sounds from finishing, so neither row can vanish before it is checked.
    Output().HoldAtEnd(true);
    controller_->play(Parameters());
    controller_->play(Parameters());

    const std::vector<uint64_t> ids = RowIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    for (const uint64_t id : ids) {
        // A new player is listed under its file path; the given name "Intro" shows up only when
        // the player is started again, as the next test checks.
        EXPECT_EQ(RowName(id).toStdString(), wav_) << "a new player's row shows the file";
        EXPECT_TRUE(list_->isPlaying(id));
        EXPECT_EQ((*controller_->SfxData(id))->type(), zarn::audio::USER_PROVIDED);
    }
    EXPECT_NEAR(list_->index(0).data(ActiveAudioListModel::DurationRole).toDouble(), 0.5, 0.01);
    EXPECT_EQ(playing.count(), 0) << "new players are not announced";
    EXPECT_TRUE(WaitFor([] { return Output().SinksAtEnd() == 2; }));
}

TEST_F(CustomAudioTest, AfterTheSoundEndsEqualParametersRestartTheIdlePlayer) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    controller_->play(Parameters());
    ASSERT_EQ(RowIds().size(), 1u);
    const uint64_t id = RowIds()[0];
    ASSERT_TRUE(WaitFor([&] { return list_->rowCount() == 0; })) << "the sound never ended";

    // Created after the first play, so it counts the restart alone.
    QSignalSpy playing(SfxPlayerConnectionMediator::instance(), &SfxPlayerConnectionMediator::playingSfx);
    Output().HoldAtEnd(true);
    controller_->play(Parameters());
    EXPECT_EQ(RowIds(), std::vector<uint64_t>{id});
    EXPECT_EQ(RowName(id), "Intro");
    ASSERT_EQ(playing.count(), 1);
    EXPECT_EQ(playing[0][0].toULongLong(), id);
    const QString eventId = playing[0][1].toString();
    // This is the form QUuid::toString() gives by default: braces and lower-case hex digits. The
    // player's own data must then carry the same event id as the signal.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$")
                    .match(eventId)
                    .hasMatch())
        << eventId.toStdString();
    EXPECT_EQ((*controller_->SfxData(id))->eventId(), eventId.toStdString());
}

TEST_F(CustomAudioTest, ALevelFloatCannotHoldNeverMatchesYetStopStopsIt) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    controller_->play(Parameters(0.1));
    const uint64_t first = RowIds().at(0);
    ASSERT_TRUE(WaitFor([&] { return list_->rowCount() == 0; }));

    Output().HoldAtEnd(true);
    controller_->play(Parameters(0.1));
    const std::vector<uint64_t> ids = RowIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_NE(ids[0], first) << "0.1 as float is not 0.1: the idle player was not reused";

    // A stop before the playback has started is not heard by it.
    ASSERT_TRUE(WaitFor([] { return Output().SinksStarted() == 2; }));
    // Slot 0 counts for the idle player and slot 1 for the playing one. The vector is declared
    // before scope and so outlives the connections that write to it.
    std::vector<int> stops(2, 0);
    const QObject scope;  // ends the connections with the test
    const uint64_t players[] = {first, ids[0]};
    for (size_t i = 0; i < 2; ++i) {
        // The lookup returns an interface, while connect needs the concrete class that declares
        // the signal.
        QObject::connect(dynamic_cast<SfxPlayerImpl*>(*controller_->GetPlayer(players[i])), &SfxPlayerImpl::cancelSfx,
                         &scope, [&stops, i](bool) { ++stops[i]; });
    }
    controller_->stop(Parameters(0.1, 5));
    EXPECT_EQ(stops, (std::vector<int>{0, 0})) << "another fade-out is another sound";
    controller_->stop(Parameters(0.1));
    // The idle player is told as well, and 0.1 matches here although play() did not reuse the
    // player for it: stopping and reusing do not match the volume alike.
    EXPECT_EQ(stops, (std::vector<int>{1, 1}));
    EXPECT_TRUE(WaitFor([&] { return list_->rowCount() == 0; })) << "the playing one stopped";
}

TEST_F(CustomAudioTest, ACustomPlayerStartedByIdShowsItsFilesLength) {
    ASSERT_NO_FATAL_FAILURE(Preload());
    controller_->play(Parameters());
    const uint64_t id = RowIds().at(0);
    ASSERT_TRUE(WaitFor([&] { return list_->rowCount() == 0; }));

    Output().HoldAtEnd(true);
    // No parameters are passed this time, so the name and length in the row have to come from what
    // the player already holds.
    EXPECT_TRUE(controller_->play(id));
    ASSERT_EQ(RowIds(), std::vector<uint64_t>{id});
    EXPECT_NEAR(list_->index(0).data(ActiveAudioListModel::DurationRole).toDouble(), 0.5, 0.01);
    EXPECT_EQ(RowName(id), "Intro");
}

TEST_F(CustomAudioTest, PreloadingAStockFileAnnouncesItOnce) {
    const std::filesystem::path folder = EffectFolder();
    std::filesystem::copy_file(folder / "door.sfx", folder / "intro.sfx");
    // The relative name below is resolved against the working directory. The change affects the
    // whole process, which is acceptable because each test has a process of its own.
    std::filesystem::current_path(folder);
    QSignalSpy ready(impl_, &SfxPlayerControllerImpl::sfxIsReady);

    controller_->PreloadFile("intro.sfx");
    const auto* reader = Reader("intro.sfx");
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(WaitFor([&] { return ready.count() >= 1; }));
    EXPECT_EQ(ready[0][0].toString(), "intro.sfx");

    controller_->PreloadFile("intro.sfx");
    // The same reader pointer shows that the second request did not replace the first one's
    // reader.
    EXPECT_EQ(Reader("intro.sfx"), reader) << "preloaded once";
    // Gives a second signal time to arrive; an immediate check would pass even if one were still
    // queued.
    QTest::qWait(50);
    EXPECT_EQ(ready.count(), 1);
}

TEST_F(CustomAudioTest, AFileThatCannotBeDecodedIsReportedOnce) {
    const std::string broken = EffectPath("broken.wav");
    std::ofstream(broken, std::ios::binary) << "RIFF this is no audio at all";
    // One case is refused for its location, the other fails while decoding. Only the start of each
    // message is compared, since the decoder supplies the rest of the second.
    const struct {
        std::string path;
        QString message;  // the start of it
    } cases[] = {
        {"http://127.0.0.1:9/remote.wav", "Unsupported audio file location: http://127.0.0.1:9/remote.wav"},
        {broken, "Error decoding audio file: "},
    };
    QSignalSpy errors(SfxPlayerConnectionMediator::instance(), &SfxPlayerConnectionMediator::soundEffectError);
    for (const auto& c : cases) {
        errors.clear();
        controller_->PreloadFile(c.path);
        ASSERT_TRUE(WaitFor([&] { return errors.count() >= 1; })) << c.path;
        QTest::qWait(50);
        ASSERT_EQ(errors.count(), 1) << c.path;
        EXPECT_EQ(errors[0][0].toString(), "warning");
        EXPECT_TRUE(errors[0][1].toString().startsWith(c.message)) << errors[0][1].toString().toStdString();
        // The signal carries the same text twice, as its second and third argument.
        EXPECT_EQ(errors[0][2].toString(), errors[0][1].toString());
    }
}

}  // namespace
