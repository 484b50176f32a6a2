// One OK of a tool is one change, judged whole: the event is made over the
// range the tool showed, or refused with its reason in the window ("Edit
// Failed", naming what it would overlap), never cut back to fit among the
// events already there. Driven through the real windows in the main window,
// for every kind of ranged event that can meet another.
#include <QMetaObject>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/tests/edit_tools1/tools_main_window_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

// Song "1": bar b beat k at 1920 b + 480 (k - 1); the existing events lie
// over 3|03 to 5|03.
constexpr uint32_t k3_03 = 6720;
constexpr uint32_t k5_03 = 10560;

std::string RangeOf(const cmn::ZarnEvent& event) {
    return std::string(1, static_cast<char>(event.code())) + " " + std::to_string(event.start()) + "-" +
           std::to_string(event.end());
}

struct WholeCase {
    const char* name;
    unsigned char code;
    const char* button;
    std::function<void(ChangeLogBuilder&)> existing;
    // The range the edit bar hands the new tool.
    uint32_t start;
    uint32_t end;
    // The song's events of the kinds involved after OK, and the message
    // ("" for none).
    std::vector<std::string> stored;
    const char* message;
};

const WholeCase kCases[] = {
    // The director's case: -1 over the whole song beside +2 over 3|03-5|03
    // was stored as 1|01-3|03.
    {"TranspositionOverAnother", 'C', "transposeButtonPressed",
     [](ChangeLogBuilder& log) { log.Transpose(k3_03, k5_03, 2); }, 1920, 17280, {"C 6720-10560"},
     "The edit could not be made on this song. This transposition (0001|01 to 0009|01) would overlap the "
     "transposition from 0003|03 to 0005|03, and two transpositions cannot share a beat. Nothing was changed: "
     "choose a range beside that transposition, or change or delete it first."},
    {"TranspositionBesideAnother", 'C', "transposeButtonPressed",
     [](ChangeLogBuilder& log) { log.Transpose(k3_03, k5_03, 2); }, 1920, k3_03, {"C 1920-6720", "C 6720-10560"},
     ""},
    {"TempoScaleIntoAnother", 'D', "tempoButtonPressed",
     [](ChangeLogBuilder& log) { log.TempoScale(k3_03, k5_03, 1.25); }, 1920, 7680, {"D 6720-10560"},
     "This tempo scale (0001|01 to 0004|01) would overlap the tempo scale from 0003|03 to 0005|03"},
    {"VampOutOfAnother", '@', "vampButtonPressed", [](ChangeLogBuilder& log) { log.Vamp(k3_03, k5_03, 2); },
     7680, 13440, {"@ 6720-10560"},
     "This vamp (0004|01 to 0007|01) would overlap the vamp from 0003|03 to 0005|03"},
    {"RepeatAcrossAnother", 'A', "repeatButtonPressed", [](ChangeLogBuilder& log) { log.Repeat(k3_03, k5_03, 2); },
     1920, 7680, {"A 6720-10560"},
     "This repeat (0001|01 to 0004|01) would reach across the start or end of the repeat from 0003|03 to "
     "0005|03. Nothing was changed: choose a range inside that repeat, one that holds it whole, or one beside it."},
    {"CutIntoAnother", 'B', "cutButtonPressed", [](ChangeLogBuilder& log) { log.Cut(k3_03, k5_03); }, 1920, 7680,
     {"B 6720-10560"}, "This cut (0001|01 to 0004|01) would overlap the cut from 0003|03 to 0005|03"},
    {"ClickOverAnother", 'L', "clickButtonPressed", [](ChangeLogBuilder& log) { log.Click(k3_03, k5_03, 8); }, 1920,
     17280, {"L 6720-10560"}, "This click (0001|01 to 0009|01) would overlap the click from 0003|03 to 0005|03"},
    // A ranged event reaching into a cut was cut back to the cut's start.
    {"TranspositionIntoACut", 'C', "transposeButtonPressed", [](ChangeLogBuilder& log) { log.Cut(k3_03, k5_03); },
     1920, 7680, {"B 6720-10560"},
     "This transposition (0001|01 to 0004|01) would reach across the start or end of the cut from 0003|03 to "
     "0005|03"},
};

class WholeEdit : public ToolsMainWindowFixture, public ::testing::WithParamInterface<WholeCase> {
protected:
    std::vector<std::string> StoredOf(const std::set<unsigned char>& codes) {
        std::vector<std::string> stored;
        for (const auto& event : Player().GetChangeLogPanelEventsForSong("1")) {
            if (codes.contains(event->code())) stored.push_back(RangeOf(*event));
        }
        return stored;
    }

    // The message window's text once it is shown; "" when none is.
    QString ShownMessage() {
        qt::DialogController* dialog = controller->GetMessageDialog();
        if (dialog == nullptr || !dialog->GetQmlObject()->property("visible").toBool()) return {};
        EXPECT_EQ(dialog->GetQmlObject()->property("title").toString(), "Edit Failed");
        return dialog->GetQmlObject()->property("text").toString();
    }

    void CloseMessage() {
        if (qt::DialogController* dialog = controller->GetMessageDialog()) {
            QMetaObject::invokeMethod(dialog->GetQmlObject(), "close");
        }
        Settle();
    }

    // The event's tool with its out point moved to a row of the bar and beat
    // choosers, then OK.
    void EditOut(cmn::ZarnEvent& event, int barRow, int beatRow) {
        controller->onEditButton(&event);
        QObject* tool = ToolWindow(event.code());
        ASSERT_NE(tool, nullptr);
        Settle();
        tool->findChild<QObject*>("outBarInput")->setProperty("currentIndex", barRow);
        Settle();
        tool->findChild<QObject*>("outBeatInput")->setProperty("currentIndex", beatRow);
        PressReturn(event.code());
    }

    // Return in the tool's window, as the operator presses OK.
    void PressReturn(unsigned char code) {
        auto* window = qobject_cast<QQuickWindow*>(ToolWindow(code));
        ASSERT_NE(window, nullptr);
        Settle();
        window->requestActivate();
        ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == window; }, std::chrono::seconds(5)));
        QTest::keyClick(window, Qt::Key_Return);
        Settle();
    }
};

TEST_P(WholeEdit, ANewEventIsMadeAsShownOrRefusedWithItsReason) {
    const WholeCase& c = GetParam();
    ChangeLogBuilder log = Log();
    c.existing(log);
    OpenWith(log);
    ASSERT_TRUE(QMetaObject::invokeMethod(window, c.button, Q_ARG(int, static_cast<int>(c.start)),
                                          Q_ARG(int, static_cast<int>(c.end))));
    ASSERT_NE(controller->GetEditTool(c.code), nullptr);
    // The click tool opens with a notice over it.
    CloseMessage();
    PressReturn(c.code);
    const QString message = ShownMessage();
    if (std::string(c.message).empty()) {
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    } else {
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
    }
    EXPECT_EQ(StoredOf({c.code, 'B'}), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeEdit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

// An existing transposition widened in its window over its neighbour: the
// change is refused whole, and both stay as they were; one narrowed up to the
// neighbour is made as shown.
TEST_F(WholeEdit, AChangedEventIsMadeAsShownOrRefusedWithItsReason) {
    OpenWith(Log().Transpose(1920, 3840, -1).Transpose(k3_03, k5_03, 2));
    auto first = StoredEvent('C');
    ASSERT_NE(first, nullptr);
    // Out at bar 9 beat 1 (the rows run from bar 1): over the neighbour.
    ASSERT_NO_FATAL_FAILURE(EditOut(*first, 8, 0));
    EXPECT_TRUE(ShownMessage().contains("This transposition (0001|01 to 0009|01) would overlap the transposition "
                                        "from 0003|03 to 0005|03"))
        << ShownMessage().toStdString();
    EXPECT_EQ(StoredOf({'C'}), (std::vector<std::string>{"C 1920-3840", "C 6720-10560"}));
    CloseMessage();

    // Out at 3|03, where the neighbour starts.
    ASSERT_NO_FATAL_FAILURE(EditOut(*first, 2, 2));
    EXPECT_EQ(ShownMessage(), QString());
    EXPECT_EQ(StoredOf({'C'}), (std::vector<std::string>{"C 1920-6720", "C 6720-10560"}));
}

}  // namespace
}  // namespace zarn::test
