// While nothing plays, every way of changing the song or the position shows
// the new place at once: the banner's song, key, tempo, meter and bar|beat
// and the playhead follow the player without a single clock step.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <ostream>

#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"

namespace zarn::test {
namespace {

// What the banner shows for one place of the demo show.
struct Banner {
    QString title;  // a part of the title
    QString key;
    QString tempo;
    QString meter;
    QString measure;
    QString beat;
};

class StoppedDisplayTest : public MainWindowFixture {
public:
    // The table's actions reach the window through these.
    using MainWindowFixture::Emit;
    using MainWindowFixture::Menu;
    using MainWindowFixture::Player;
    QObject* Window() const { return window; }

    void OpenStopped() {
        Open();
        ASSERT_TRUE(DrainBus());
        ASSERT_FALSE(Player().GetIsPlaying());
    }

    QObject* Timeline() const { return qvariant_cast<QObject*>(Property("timelineControl")); }
    QQuickItem* Playhead() const { return qvariant_cast<QQuickItem*>(Timeline()->property("playheadItem")); }
    double PlayheadPosition() const { return Playhead()->property("basePos").toDouble(); }
    // Where the timeline draws the playhead for a tick.
    static double PlayheadPositionOf(unsigned int tick) { return (static_cast<double>(tick) - 8) / 25; }

    bool Shows(const Banner& banner) const {
        return Property("songTitle").toString().contains(banner.title) && Property("key").toString() == banner.key &&
               Property("tempo").toString() == banner.tempo && Property("meter").toString() == banner.meter &&
               Property("measure").toString() == banner.measure && Property("beat").toString() == banner.beat;
    }
    std::string Shown() const {
        std::string text;
        for (const char* name : {"songTitle", "key", "tempo", "meter", "measure", "beat"}) {
            text += std::string(name) + "=" + Property(name).toString().toStdString() + " ";
        }
        return text;
    }

    // The banner and the playhead show the player's place. No clock step:
    // the values come from the action itself. What a transport call sends is
    // on the bus when it returns; only the song end and the fade end, which
    // other threads finish, may need a moment more.
    void ExpectShown(const Banner& banner, bool finishedElsewhere = false) {
        // The updater's thread may still be finishing the last played update:
        // a drain marker could be overwritten, so those cases only wait.
        if (!finishedElsewhere) ASSERT_TRUE(DrainBus());
        EXPECT_TRUE(WaitUntil([&] { return Shows(banner); }, std::chrono::seconds(5))) << Shown();
        const unsigned int tick = Player().GetTickIndex();
        EXPECT_TRUE(WaitUntil([&] { return std::abs(PlayheadPosition() - PlayheadPositionOf(tick)) < 1; },
                              std::chrono::seconds(5)))
            << PlayheadPosition() << " for tick " << tick;
    }

    void JumpToBar(const char* bar) {
        QSignalSpy results(window, SIGNAL(jumpToBarResult(bool)));
        Emit(window, "jumpToBar", "QString", QString(bar));
        ASSERT_EQ(results.count(), 1);
        ASSERT_TRUE(results[0][0].toBool()) << bar;
    }
    void ClickSong(int row) {
        QObject* list = qvariant_cast<QObject*>(qvariant_cast<QObject*>(Property("editPanelControl"))->property("songListControl"));
        ASSERT_TRUE(QMetaObject::invokeMethod(list, "itemClicked", Q_ARG(int, row)));
    }
    // A click on the timeline at the tick's position.
    void ClickTimeline(unsigned int tick) {
        ASSERT_TRUE(QMetaObject::invokeMethod(Timeline(), "timelineClicked", Q_ARG(int, static_cast<int>(tick / 25))));
    }
    // Plays from the tick until the engine stops at the song's end.
    void PlayToTheEnd(unsigned int from) {
        Player().Seek(from);
        Emit(window, "play");
        for (int i = 0; i < 400 && Player().GetCurrentSongNumber() == "1"; ++i) engine.Step(Player(), 4);
        // The output's thread stops the run and loads the next song; the
        // steps after the stop return at once and may end before it has.
        ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "2"; }));
        ASSERT_TRUE(WaitUntil([&] { return Is(PlayerState::Stopped); }));
    }
    void FadeToTheNextSong() {
        Emit(window, "play");
        engine.Step(Player(), 10);
        Emit(window, "fade", "int", 1000);
        engine.Advance(std::chrono::milliseconds(1100));
        ASSERT_TRUE(WaitUntil([&] { return Player().GetCurrentSongNumber() == "2"; }));
    }
};

// The demo show's places the cases land on.
const Banner kBalladStart{"Ballad", "Bb Major", "80.00", "3/4", "0001", "01"};
const Banner kOvertureBar5{"Overture", "D Major", "120.00", "4/4", "005A", "01"};

struct StoppedCase {
    const char* name;
    // Brings the window to the place before the action; may be empty.
    std::function<void(StoppedDisplayTest&)> before;
    std::function<void(StoppedDisplayTest&)> action;
    Banner expected;
    // Finished by the engine's or the fader's thread, after playing.
    bool finishedElsewhere = false;
};

void PrintTo(const StoppedCase& c, std::ostream* out) { *out << c.name; }

class StoppedDisplay : public StoppedDisplayTest, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(StoppedDisplay, TheBannerAndThePlayheadFollowAtOnce) {
    OpenStopped();
    if (GetParam().before) {
        GetParam().before(*this);
        ASSERT_TRUE(DrainBus());
    }
    GetParam().action(*this);
    ASSERT_FALSE(Player().GetIsPlaying());
    ExpectShown(GetParam().expected, GetParam().finishedElsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, StoppedDisplay,
    ::testing::Values(
        StoppedCase{"next_song", nullptr, [](StoppedDisplayTest& t) { t.Emit(t.Window(), "nextSong"); }, kBalladStart},
        StoppedCase{"previous_song", [](StoppedDisplayTest& t) { t.Player().LoadSong("3"); },
                    [](StoppedDisplayTest& t) { t.Emit(t.Window(), "prevSong"); }, kBalladStart},
        StoppedCase{"playlist_click", nullptr, [](StoppedDisplayTest& t) { t.ClickSong(1); }, kBalladStart},
        StoppedCase{"song_end", nullptr, [](StoppedDisplayTest& t) { t.PlayToTheEnd(18720); }, kBalladStart, true},
        StoppedCase{"fade_end", nullptr, [](StoppedDisplayTest& t) { t.FadeToTheNextSong(); }, kBalladStart, true},
        StoppedCase{"jump_to_bar_number", nullptr, [](StoppedDisplayTest& t) { t.JumpToBar("3"); },
                    {"Overture", "D Major", "120.00", "4/4", "0003", "01"}},
        StoppedCase{"jump_to_bar_name", nullptr, [](StoppedDisplayTest& t) { t.JumpToBar("5A"); }, kOvertureBar5},
        // Typed as it comes: the letter in lower case, a space after it.
        StoppedCase{"jump_to_bar_name_as_typed", nullptr, [](StoppedDisplayTest& t) { t.JumpToBar("5a "); },
                    kOvertureBar5},
        StoppedCase{"timeline_click", nullptr, [](StoppedDisplayTest& t) { t.ClickTimeline(9600); }, kOvertureBar5},
        StoppedCase{"next_marker", nullptr, [](StoppedDisplayTest& t) { t.Emit(t.Menu(), "nextMarker"); },
                    kOvertureBar5},
        StoppedCase{"previous_marker", [](StoppedDisplayTest& t) { t.JumpToBar("5A"); },
                    [](StoppedDisplayTest& t) { t.Emit(t.Menu(), "previousMarker"); },
                    {"Overture", "D Major", "120.00", "4/4", "0001", "01"}},
        StoppedCase{"next_bar", nullptr, [](StoppedDisplayTest& t) { t.Emit(t.Menu(), "nextBar"); },
                    {"Overture", "D Major", "120.00", "4/4", "0002", "01"}},
        StoppedCase{"previous_bar", [](StoppedDisplayTest& t) { t.JumpToBar("5A"); },
                    [](StoppedDisplayTest& t) { t.Emit(t.Menu(), "previousBar"); },
                    {"Overture", "D Major", "120.00", "4/4", "0004", "01"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last song played to its end: no song follows, and the banner shows
// where the music stopped, its last bar line, as the playhead does.
TEST_F(StoppedDisplayTest, TheLastSongPlayedToItsEndShowsItsLastBarLine) {
    OpenStopped();
    Player().LoadSong("3");
    ASSERT_TRUE(DrainBus());
    const unsigned int end = Player().GetSongLength("3");
    Player().Seek(end - 960);
    ASSERT_TRUE(DrainBus());
    Emit(window, "play");
    for (int i = 0; i < 400 && !Is(PlayerState::Stopped); ++i) engine.Step(Player(), 4);
    ASSERT_TRUE(WaitUntil([&] { return Is(PlayerState::Stopped); }));
    ASSERT_EQ(Player().GetCurrentSongNumber(), "3");
    EXPECT_TRUE(
        WaitUntil([&] { return Property("measure").toString() == "0010" && Property("beat").toString() == "01"; }))
        << Shown();
}

// A seek into a skip lights Advance and says why: the status comes with the
// position, not with the next clock.
TEST_F(StoppedDisplayTest, ASeekIntoASkipShowsTheSkipBesideTheLitAdvance) {
    OpenStopped();
    Emit(window, "nextSong");
    JumpToBar("6");
    ASSERT_TRUE(DrainBus());
    EXPECT_TRUE(Property("highlightContinueButton").toBool());
    EXPECT_EQ(Property("flowControlLabel").toString(), "Skip");
    JumpToBar("5");
    ASSERT_TRUE(DrainBus());
    EXPECT_FALSE(Property("highlightContinueButton").toBool());
    EXPECT_EQ(Property("flowControlLabel").toString(), "");
}

// The edit tools preset from the playhead: after a click on bar 7 a new
// marker lands in bar 7.
TEST_F(StoppedDisplayTest, TheMarkerToolOpensOnTheBarClickedWhileStopped) {
    OpenStopped();
    ClickTimeline(13440);
    ExpectShown({"Overture", "D Major", "120.00", "4/4", "0007", "01"});
    // The edit bar's button asks the window where a new event goes.
    QVariant range;
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "toolRange", Q_RETURN_ARG(QVariant, range)));
    const int start = range.toMap().value(QStringLiteral("start")).toInt();
    Emit(window, "markerButtonPressed", "int", start);
    ASSERT_NE(controller->GetEditTool('E'), nullptr);
    QObject* tool = controller->GetEditTool('E')->GetQmlObject();
    QObject* bar = tool->findChild<QObject*>(QStringLiteral("inBarInput"));
    ASSERT_NE(bar, nullptr);
    auto* bars = qvariant_cast<QAbstractItemModel*>(bar->property("model"));
    ASSERT_NE(bars, nullptr);
    const QModelIndex shown = bars->index(bar->property("currentIndex").toInt(), 0);
    EXPECT_EQ(bars->data(shown, bars->roleNames().key("bar")).toString(), QStringLiteral("7"));
    QMetaObject::invokeMethod(tool, "close");
}

}  // namespace
}  // namespace zarn::test
