// A show's OSC cues go out once, when their music is heard: played through
// the real window and engine on the held clock, around the operator's Pause,
// Stop and jumps, a pause cue, loops and a burst of cues at one position.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"
#include "musical_ui/tests/osc_program/osc_fixture.h"

namespace zarn::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned int kBeat = 480;
constexpr unsigned int kClock = kBeat / 24;
// The cue under test, on the first song's second bar.
constexpr unsigned int kCueAt = 4 * kBeat;
constexpr const char* kGo = "/cue/1/go";
// A beat after the cue: shows that playback went on past it.
constexpr const char* kLater = "/cue/2/go";

struct CueAt {
    unsigned int offset;  // ticks after the song's start
    std::string networkId;  // "DESK" (the receiver) or "" (this program)
    std::string text;
};

class HeardCues : public OscFixture {
protected:
    // The cues and loops of the first song, saved as a new change-log
    // version, which the window loads as the newest; OSC listens on oscPort.
    void OpenWith(const std::vector<CueAt>& cues,
                  const std::function<void(CL::Editor&, unsigned int start, const std::string& song)>& more = nullptr) {
        ASSERT_TRUE(receiver.bound);
        ASSERT_NO_FATAL_FAILURE(
            SaveLogWithDesk(receiver.Port(), [&](CL::Editor& editor, const std::string& first, unsigned int at) {
                song = first;
                start = at;
                ASSERT_EQ(editor.GetTicksPerQuarterNote(), kBeat);
                int id = 0;
                for (const CueAt& cue : cues) {
                    editor.AddEvent(CL::Osc(start + cue.offset, song + ".osc." + std::to_string(++id),
                                            CL::OscProperties(cue.text, cue.networkId)));
                }
                if (more) more(editor, start, song);
            }));
        ASSERT_NO_FATAL_FAILURE(OpenListening());
        ASSERT_EQ(Player().GetCurrentSongNumber(), song);
    }

    // The GUI thread runs a moment, and what arrived is kept.
    void Settle(std::chrono::milliseconds time) {
        Process(time);
        Collect();
    }
    void Collect() {
        for (QByteArray& datagram : receiver.Take()) got.push_back(std::move(datagram));
    }
    int Arrived(const char* text) const {
        return static_cast<int>(std::count(got.begin(), got.end(), osc::OscUdpClient::TextToPacket(text)));
    }

    // Steps the held clock, one clock at a time with a moment for the
    // window, until the music heard reaches the tick (ticks after the song's
    // start).
    void PlayUntilHeard(unsigned int offset) {
        for (int i = 0; i < 2000 && Player().Engine().GetHeardTick() < start + offset; ++i) {
            engine.Step(Player());
            Settle(std::chrono::milliseconds(2));
        }
        ASSERT_GE(Player().Engine().GetHeardTick(), start + offset) << "playback did not get there";
    }

    // Starts playback as the operator does, from wherever it stands.
    void PressPlay() {
        Emit(window, "play");
        ASSERT_TRUE(Is(PlayerState::Playing));
    }

    // The OSC rows of the Event List, top to bottom, by what they show.
    std::vector<std::string> Listed() const {
        std::vector<std::string> texts;
        auto* model = qvariant_cast<QAbstractItemModel*>(Property("eventListModel"));
        if (!model) return texts;
        const int typeRole = model->roleNames().key("type", -1);
        const int shownRole = model->roleNames().key("count", -1);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (model->data(index, typeRole).toString() != QStringLiteral("OSC")) continue;
            texts.push_back(model->data(index, shownRole).toString().toStdString());
        }
        return texts;
    }

    // Plays from where the show stands until `count` cues arrived: their
    // texts (among `texts`) in the order they arrived. No clock is stepped
    // once the first has arrived, so cues heard together all come without
    // another clock, however long a busy machine takes to send them.
    void PlayThroughTheCues(const std::vector<std::string>& texts, std::size_t count, std::vector<std::string>* order) {
        PressPlay();
        ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt - kClock));
        Settle(std::chrono::milliseconds(100));
        ASSERT_TRUE(got.empty()) << "sent before the music was heard";
        std::size_t arrived = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (arrived < count && Clock::now() < deadline) {
            if (arrived == 0 && Player().Engine().GetHeardTick() < start + kCueAt + kBeat) engine.Step(Player());
            const auto stepped = Clock::now();
            while (Clock::now() - stepped < std::chrono::milliseconds(20)) {
                Process(std::chrono::milliseconds(1));
                for (QByteArray& datagram : receiver.Take()) {
                    order->push_back(TextOf(texts, datagram));
                    ++arrived;
                }
            }
        }
        // Anything sent twice would come now.
        Settle(std::chrono::milliseconds(100));
        for (const QByteArray& datagram : got) order->push_back(TextOf(texts, datagram));
        got.clear();
    }

    static std::string TextOf(const std::vector<std::string>& texts, const QByteArray& datagram) {
        for (const std::string& text : texts) {
            if (osc::OscUdpClient::TextToPacket(QString::fromStdString(text)) == datagram) return text;
        }
        return "?";
    }

    void StopAndSettle() {
        QMetaObject::invokeMethod(window, "stop");
        Settle(std::chrono::milliseconds(50));
        ASSERT_TRUE(Is(PlayerState::Stopped));
    }

    CueReceiver receiver;
    std::vector<QByteArray> got;
    std::string song;
    unsigned int start = 0;
};

// A scripted hold: "/zarn/pause" to this program and a GO to the desk at one
// position. The show pauses there, the GO goes once, and Play goes on.
TEST_F(HeardCues, PlayAfterAPauseCueGoesOnAndSendsNothingAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({{kCueAt, "", "/zarn/pause"}, {kCueAt, "DESK", kGo}, {kCueAt + kBeat, "DESK", kLater}}));
    PressPlay();
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt - 2 * kClock));
    // Rendered ahead, not yet heard: nothing goes, however long that takes.
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), 0);
    EXPECT_TRUE(Is(PlayerState::Playing));
    for (int i = 0; i < 10 && !Is(PlayerState::Paused); ++i) {
        engine.Step(Player());
        Settle(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(Is(PlayerState::Paused)) << "the pause cue did not pause the show";
    Settle(std::chrono::milliseconds(200));
    EXPECT_EQ(Arrived(kGo), 1);

    PressPlay();
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt + kBeat + kClock));
    Settle(std::chrono::milliseconds(300));
    EXPECT_TRUE(Is(PlayerState::Playing)) << "the pause cue paused the show again";
    EXPECT_EQ(Arrived(kGo), 1);
    EXPECT_EQ(Arrived(kLater), 1);
}

struct PauseCase {
    const char* name;
    int clocksFromCue;  // where the operator pauses: clocks after the cue's clock
    int arrivedWhilePaused;
};

class OperatorPause : public HeardCues, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(OperatorPause, TheCueArrivesOnceOverThePauseAndThePlay) {
    const PauseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWith({{kCueAt, "DESK", kGo}, {kCueAt + 2 * kBeat, "DESK", kLater}}));
    PressPlay();
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(static_cast<unsigned int>(static_cast<int>(kCueAt) +
                                                                     c.clocksFromCue * static_cast<int>(kClock))));
    Settle(std::chrono::milliseconds(50));
    Emit(window, "pause");
    ASSERT_TRUE(Is(PlayerState::Paused));
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), c.arrivedWhilePaused);

    Emit(window, "pause");
    ASSERT_TRUE(Is(PlayerState::Playing));
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt + 2 * kBeat + kClock));
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), 1);
    EXPECT_EQ(Arrived(kLater), 1);
}

INSTANTIATE_TEST_SUITE_P(Cues, OperatorPause,
                         ::testing::Values(PauseCase{"ThreeClocksBefore", -3, 0}, PauseCase{"OneClockBefore", -1, 0},
                                           PauseCase{"AtTheCue", 0, 1}, PauseCase{"ABeatAfter", 24, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
    const char* name;
    std::function<void(QObject* window, QObject* menu)> move;
    // After the move: play on (pressing Play when the move halted the show)
    // until past the cue, and how often it arrived in all.
    bool playOn;
    int arrivedInAll;
};

class MoveWhileOnItsWay : public HeardCues, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveWhileOnItsWay, TheCueIsNotSentForMusicNotHeard) {
    const MoveCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWith({{kCueAt, "DESK", kGo}}));
    PressPlay();
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt - 2 * kClock));
    c.move(window, Menu());
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), 0) << "sent for music that was not heard";
    if (c.playOn) {
        if (!Is(PlayerState::Playing)) PressPlay();
        ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt + kBeat));
        Settle(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(Arrived(kGo), c.arrivedInAll);
}

INSTANTIATE_TEST_SUITE_P(
    Cues, MoveWhileOnItsWay,
    ::testing::Values(
        MoveCase{"PreviousBar", [](QObject*, QObject* menu) { QMetaObject::invokeMethod(menu, "previousBar"); }, true, 1},
        MoveCase{"Stop", [](QObject* window, QObject*) { QMetaObject::invokeMethod(window, "stop"); }, true, 1},
        MoveCase{"NextSong", [](QObject* window, QObject*) { QMetaObject::invokeMethod(window, "nextSong"); }, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Cues heard together leave in the order the Event List shows them (by
// position, and at one position newest first, as the editor places them),
// and together: a show controller that gets a "stop" and a "go" at one bar
// gets them in the order listed, on every play.
struct TogetherCase {
    const char* name;
    std::vector<CueAt> cues;  // in the order they are made
    int plays;
};

class HeardTogether : public HeardCues, public ::testing::WithParamInterface<TogetherCase> {};

TEST_P(HeardTogether, TheyLeaveOnceInListOrderOnEveryPlay) {
    const TogetherCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWith(c.cues));
    const std::vector<std::string> listed = Listed();
    std::vector<std::string> made;
    for (const CueAt& cue : c.cues) made.push_back(cue.text);
    ASSERT_TRUE(std::is_permutation(listed.begin(), listed.end(), made.begin(), made.end()))
        << "the Event List does not show the cues";
    for (int play = 1; play <= c.plays; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        // All of them, and with no clock stepped after the first (how soon
        // after each other is the benchmark's to measure).
        std::vector<std::string> order;
        ASSERT_NO_FATAL_FAILURE(PlayThroughTheCues(made, made.size(), &order));
        EXPECT_EQ(order, listed);
        ASSERT_NO_FATAL_FAILURE(StopAndSettle());
    }
}

std::vector<CueAt> Burst(int count) {
    std::vector<CueAt> cues;
    for (int i = 1; i <= count; ++i) cues.push_back({kCueAt, "DESK", "/cue/" + std::to_string(i) + "/go"});
    return cues;
}

INSTANTIATE_TEST_SUITE_P(
    Cues, HeardTogether,
    ::testing::Values(TogetherCase{"TwelveAtOnePosition", Burst(12), 5},
                      // Made out of tick order, all within one clock.
                      TogetherCase{"NeighbouringTicksInOneClock",
                                   {{kCueAt + 13, "DESK", "/c"},
                                    {kCueAt + 1, "DESK", "/b"},
                                    {kCueAt + kClock - 1, "DESK", "/d"},
                                    {kCueAt, "DESK", "/a/go"},
                                    {kCueAt + 13, "DESK", "/c/then"},
                                    {kCueAt, "DESK", "/a/stop"}},
                                   2}),
    [](const auto& info) { return std::string(info.param.name); });

// Undo and Redo of an edit made in the window give back the Event List's
// order at the cues' position, and the cues go out in it: a "stop" deleted
// and brought back by Undo still goes after the "go" it was listed under.
struct UndoCase {
    const char* name;
    const char* edited;  // the cue the operator edits
    const char* newText;  // its new text in the OSC tool; none: deleted
    std::vector<std::string> afterEdit;  // the Event List after the edit (and after Redo)
};

class UndoneEdits : public HeardCues, public ::testing::WithParamInterface<UndoCase> {
protected:
    int RowOf(const std::string& text) const {
        auto* model = qvariant_cast<QAbstractItemModel*>(Property("eventListModel"));
        if (!model) return -1;
        const int typeRole = model->roleNames().key("type", -1);
        const int shownRole = model->roleNames().key("count", -1);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (model->data(index, typeRole).toString() == QStringLiteral("OSC") &&
                model->data(index, shownRole).toString().toStdString() == text) {
                return row;
            }
        }
        return -1;
    }

    // The edit as the operator makes it: the cue's row, then the edit bar's
    // Delete, or its Edit, the new text typed into the OSC tool and OK.
    void Edit(WindowEditSteps& steps, const UndoCase& c) {
        const int row = RowOf(c.edited);
        ASSERT_GE(row, 0) << c.edited;
        steps.SelectEventRow(row);
        if (c.newText == nullptr) {
            steps.ClickBar("deleteButtonControl");
            return;
        }
        steps.ClickBar("editButtonControl");
        qt::EditToolController* tool = controller->GetEditTool('S');
        ASSERT_NE(tool, nullptr) << "Edit opened no OSC tool";
        auto* toolWindow = qobject_cast<QQuickWindow*>(tool->GetQmlObject());
        ASSERT_NE(toolWindow, nullptr);
        QObject* field = ItemIn(toolWindow, "commandInput");
        ASSERT_NE(field, nullptr);
        auto* editor = qobject_cast<QQuickItem*>(field->property("field").value<QObject*>());
        ASSERT_NE(editor, nullptr);
        toolWindow->requestActivate();
        ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == toolWindow; }, std::chrono::seconds(5)));
        editor->forceActiveFocus();
        QTest::keySequence(toolWindow, QKeySequence::SelectAll);
        QTest::keyClick(toolWindow, Qt::Key_Backspace);
        for (const char* ch = c.newText; *ch != '\0'; ++ch) QTest::keyClick(toolWindow, *ch);
        ASSERT_EQ(editor->property("text").toString().toStdString(), c.newText);
        QMetaObject::invokeMethod(ItemIn(toolWindow, "okButton"), "clicked");
        ASSERT_EQ(controller->GetEditTool('S'), nullptr) << "OK did not close the tool";
    }

    // The list shows `expected`, and a play sends the cues in that order.
    void ExpectListedAndSent(const std::vector<std::string>& expected, const std::vector<std::string>& texts) {
        DrainBus();
        EXPECT_EQ(Listed(), expected);
        std::vector<std::string> order;
        ASSERT_NO_FATAL_FAILURE(PlayThroughTheCues(texts, expected.size(), &order));
        EXPECT_EQ(order, expected);
        ASSERT_NO_FATAL_FAILURE(StopAndSettle());
    }
};

TEST_P(UndoneEdits, UndoAndRedoKeepTheListedOrderAndTheOrderSent) {
    const UndoCase& c = GetParam();
    // Made last first: the editor lists a new cue above those on its position.
    ASSERT_NO_FATAL_FAILURE(OpenWith({{kCueAt, "DESK", "/cue/third"}, {kCueAt, "DESK", "/cue/stop-old"},
                                      {kCueAt, "DESK", "/cue/go-next"}}));
    const std::vector<std::string> before = {"/cue/go-next", "/cue/stop-old", "/cue/third"};
    ASSERT_EQ(Listed(), before);
    std::vector<std::string> texts = before;
    if (c.newText != nullptr) texts.push_back(c.newText);
    WindowEditSteps steps(window, controller);

    ASSERT_NO_FATAL_FAILURE(Edit(steps, c));
    DrainBus();
    ASSERT_EQ(Listed(), c.afterEdit) << "the edit";
    {
        SCOPED_TRACE("undo");
        steps.ClickBar("undoButtonControl");
        ASSERT_NO_FATAL_FAILURE(ExpectListedAndSent(before, texts));
    }
    {
        SCOPED_TRACE("redo");
        steps.ClickBar("redoButtonControl");
        ASSERT_NO_FATAL_FAILURE(ExpectListedAndSent(c.afterEdit, texts));
    }
    {
        SCOPED_TRACE("undo again");
        steps.ClickBar("undoButtonControl");
        ASSERT_NO_FATAL_FAILURE(ExpectListedAndSent(before, texts));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cues, UndoneEdits,
    ::testing::Values(UndoCase{"DeleteTheLowerOfTwo", "/cue/stop-old", nullptr, {"/cue/go-next", "/cue/third"}},
                      UndoCase{"DeleteTheLast", "/cue/third", nullptr, {"/cue/go-next", "/cue/stop-old"}},
                      UndoCase{"NewTextInTheMiddle",
                               "/cue/stop-old",
                               "/cue/stop-all",
                               {"/cue/go-next", "/cue/stop-all", "/cue/third"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every pass of a loop is music heard again: the cue goes on each one.
struct LoopCase {
    const char* name;
    std::function<void(CL::Editor&, unsigned int start, const std::string& song)> loop;
};

class LoopPasses : public HeardCues, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopPasses, TheCueGoesOnEveryPass) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({{kCueAt, "DESK", kGo}, {kCueAt + 4 * kBeat, "DESK", kLater}},
                                     GetParam().loop));
    PressPlay();
    for (int i = 0; i < 1000 && Arrived(kLater) == 0; ++i) {
        engine.Step(Player());
        Settle(std::chrono::milliseconds(2));
    }
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kLater), 1) << "playback did not leave the loop";
    EXPECT_EQ(Arrived(kGo), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cues, LoopPasses,
    ::testing::Values(LoopCase{"Repeat",
                               [](CL::Editor& editor, unsigned int start, const std::string& song) {
                                   editor.AddEvent(CL::Repeat(start + kCueAt - kBeat, start + kCueAt + 2 * kBeat,
                                                              song + ".repeat.1", 2));
                               }},
                      LoopCase{"Vamp",
                               [](CL::Editor& editor, unsigned int start, const std::string& song) {
                                   editor.AddEvent(CL::Vamp(start + kCueAt - kBeat, start + kCueAt + 2 * kBeat,
                                                            song + ".vamp.1", 2));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// The operator halts the show in the moment after a cue's music was heard,
// before the window had handled the cue: it was heard, so it goes out then,
// once, and Play does not send it again from wherever playback goes on.
struct HaltCase {
    const char* name;
    const char* signal;  // the window's button
    int arrivedInAll;  // after Play and playing on past the cue
};

class HaltJustAfterTheCue : public HeardCues, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(HaltJustAfterTheCue, TheHeardCueGoesOutOnceAndNotAgainAtPlay) {
    const HaltCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWith({{kCueAt, "DESK", kGo}}));
    PressPlay();
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt - kClock));
    Settle(std::chrono::milliseconds(100));
    ASSERT_EQ(Arrived(kGo), 0);
    // The cue's clock, and the halt before the window runs again.
    engine.Step(Player());
    ASSERT_GE(Player().Engine().GetHeardTick(), start + kCueAt);
    Emit(window, c.signal);
    ASSERT_FALSE(Is(PlayerState::Playing));
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), 1) << "a cue whose music was heard was held back";

    PressPlay();
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), 1) << "Play sent the cue again before its music";
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt + kBeat));
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), c.arrivedInAll);
}

INSTANTIATE_TEST_SUITE_P(Cues, HaltJustAfterTheCue,
                         ::testing::Values(HaltCase{"Pause", "pause", 1}, HaltCase{"Stop", "stop", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A cue in the last clock before a caesura goes out as the music reaches
// it, while the show holds there, not when the director releases the hold;
// also when the window is busy (drawing) while the music stops.
TEST_F(HeardCues, ACueJustBeforeACaesuraGoesOutWhileTheShowHolds) {
    ASSERT_NO_FATAL_FAILURE(OpenWith({{kCueAt, "DESK", kGo}, {kCueAt + kBeat, "DESK", kLater}},
                                     [](CL::Editor& editor, unsigned int start, const std::string&) {
                                         editor.AddEvent(CL::Caesura(start + kCueAt + kClock, "", 1));
                                     }));
    PressPlay();
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt - kClock));
    Settle(std::chrono::milliseconds(100));
    ASSERT_EQ(Arrived(kGo), 0);
    // The hold is set on the output's own thread a moment after its last
    // clock; the window is not run meanwhile.
    for (int i = 0; i < 40 && !Is(PlayerState::Paused); ++i) {
        engine.Step(Player());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(Is(PlayerState::Paused)) << "the show did not hold at the caesura";
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), 1) << "the cue before the caesura waited for its release";

    Emit(window, "continueFlow");
    ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(kCueAt + kBeat + kClock));
    Settle(std::chrono::milliseconds(300));
    EXPECT_EQ(Arrived(kGo), 1);
    EXPECT_EQ(Arrived(kLater), 1);
}

// A cue on the song's last bar line, where the playhead rests after the
// song has played to its end: it goes out once each time the music ends
// there by itself, after the cue a beat before, and not when the operator
// stops first.
struct LastBarCase {
    const char* name;
    int plays;        // plays from a few beats before the end
    bool stopBefore;  // Stop in the last clocks before the end
    std::vector<std::string> arrived;
};

class CueOnTheLastBarLine : public HeardCues, public ::testing::WithParamInterface<LastBarCase> {};

TEST_P(CueOnTheLastBarLine, GoesOutWhenTheSongEndsThere) {
    const LastBarCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWith({}, [this](CL::Editor& editor, unsigned int, const std::string& first) {
        editor.AddEvent(CL::Osc(firstSongEnd - kBeat, first + ".osc.1", CL::OscProperties(kGo, "DESK")));
        editor.AddEvent(CL::Osc(firstSongEnd, first + ".osc.2", CL::OscProperties("/cue/blackout", "DESK")));
    }));
    const unsigned int end = firstSongEnd;
    ASSERT_EQ(Player().GetSongLength(song), end);
    for (int play = 1; play <= c.plays; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        // The end of a song moves the show on to the next one.
        if (Player().GetCurrentSongNumber() != song) {
            Emit(window, "prevSong");
            Settle(std::chrono::milliseconds(50));
            ASSERT_EQ(Player().GetCurrentSongNumber(), song);
        }
        // Past the caesura of the last bar but one.
        Player().Seek(end - 3 * kBeat);
        Settle(std::chrono::milliseconds(50));
        PressPlay();
        if (c.stopBefore) {
            ASSERT_NO_FATAL_FAILURE(PlayUntilHeard(end - start - 2 * kClock));
            Emit(window, "stop");
        } else {
            for (int i = 0; i < 400 && !Is(PlayerState::Stopped); ++i) {
                engine.Step(Player());
                Settle(std::chrono::milliseconds(2));
            }
            ASSERT_TRUE(Is(PlayerState::Stopped)) << "the song did not end";
        }
        Settle(std::chrono::milliseconds(300));
        ASSERT_TRUE(Is(PlayerState::Stopped));
    }
    std::vector<std::string> order;
    for (const QByteArray& datagram : got) {
        order.push_back(datagram == osc::OscUdpClient::TextToPacket(kGo) ? kGo
                        : datagram == osc::OscUdpClient::TextToPacket("/cue/blackout") ? "/cue/blackout"
                                                                                      : "?");
    }
    EXPECT_EQ(order, c.arrived);
}

INSTANTIATE_TEST_SUITE_P(
    Cues, CueOnTheLastBarLine,
    ::testing::Values(LastBarCase{"PlayedToTheEnd", 1, false, {kGo, "/cue/blackout"}},
                      LastBarCase{"PlayedToTheEndTwice", 2, false, {kGo, "/cue/blackout", kGo, "/cue/blackout"}},
                      LastBarCase{"StoppedBeforeTheEnd", 1, true, {kGo}}),
    [](const auto& info) { return std::string(info.param.name); });

// A command to this program on the first song's last bar line acts for that
// song: the end already went on to the next song, so nextsong takes no other
// and a move of the playhead moves nothing; play and prevsong act on the
// show as it stands. A volume command after it, at the same position, shows
// that the command has been handled.
struct LastBarCommandCase {
    const char* name;
    const char* command;
    int songAfter;  // 0: the first song, 1: the one after it
    PlayerState state;
};

class CommandOnTheLastBarLine : public HeardCues, public ::testing::WithParamInterface<LastBarCommandCase> {};

TEST_P(CommandOnTheLastBarLine, ActsForTheSongThatEnded) {
    const LastBarCommandCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenWith({}, [this, &c](CL::Editor& editor, unsigned int, const std::string& first) {
        editor.AddEvent(CL::Osc(firstSongEnd, first + ".osc.1", CL::OscProperties(c.command, "")));
        editor.AddEvent(CL::Osc(firstSongEnd, first + ".osc.2", CL::OscProperties("/zarn/volume -6", "")));
    }));
    std::vector<std::string> songs;
    for (const auto& [number, name] : Player().GetSongNamesBySongNumber()) songs.push_back(number);
    ASSERT_GE(songs.size(), 3U);
    ASSERT_EQ(songs.front(), song);
    ASSERT_NEAR(Player().GetVolume(), 1.0, 1e-6);

    // Past the caesura of the last bar but one.
    Player().Seek(firstSongEnd - 3 * kBeat);
    Settle(std::chrono::milliseconds(50));
    // Every song the window takes from here on, in order: the end and a
    // command may change the song between two looks at the player.
    std::vector<std::string> loaded;
    QObject::connect(controller.get(), &qt::MusicalMainController::SongLoaded, controller.get(),
                     [&loaded](const QString& number) { loaded.push_back(number.toStdString()); });
    PressPlay();
    // The volume command comes after the one under test: once it acted, so
    // did the end and the command.
    const auto volumeSet = [this] { return std::abs(Player().GetVolume() - 0.501) <= 0.01; };
    for (int i = 0; i < 400 && !volumeSet(); ++i) {
        engine.Step(Player());
        Settle(std::chrono::milliseconds(2));
    }
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!volumeSet() && Clock::now() < deadline) Process(std::chrono::milliseconds(5));
    ASSERT_TRUE(volumeSet()) << "the commands never arrived (volume " << Player().GetVolume() << ")";

    // The end went on to the next song, and only a command that takes a
    // song took another after it. The window hears of each song change on
    // the GUI bus, a moment after the player made it.
    ASSERT_TRUE(DrainBus());
    Settle(std::chrono::milliseconds(50));
    const std::string expected = songs[static_cast<std::size_t>(c.songAfter)];
    std::vector<std::string> changes{songs[1]};
    if (expected != songs[1]) changes.push_back(expected);
    EXPECT_EQ(loaded, changes) << "the songs the window took after the end";
    EXPECT_EQ(Player().GetCurrentSongNumber(), expected);
    EXPECT_TRUE(Is(c.state)) << "state " << static_cast<int>(Player().GetState());
    if (c.state == PlayerState::Stopped) {
        EXPECT_EQ(Player().GetTickIndex(), Player().GetSongStartTickIndex(expected)) << "the playhead moved";
    }
    if (!Is(PlayerState::Stopped)) StopAndSettle();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandOnTheLastBarLine,
    ::testing::Values(LastBarCommandCase{"NextSongTakesNoOther", "/zarn/nextsong", 1, PlayerState::Stopped},
                      LastBarCommandCase{"NextBarMovesNothing", "/zarn/nextbar", 1, PlayerState::Stopped},
                      LastBarCommandCase{"StopLeavesTheNextSongReady", "/zarn/stop", 1, PlayerState::Stopped},
                      LastBarCommandCase{"PlayPlaysTheNextSong", "/zarn/play", 1, PlayerState::Playing},
                      LastBarCommandCase{"PrevSongGoesBackToIt", "/zarn/prevsong", 0, PlayerState::Stopped}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
