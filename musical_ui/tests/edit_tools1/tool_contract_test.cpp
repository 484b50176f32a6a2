// The contract between the tool controllers and their real windows, in the
// real main window: every signature and name the controllers use exists, and
// each tool driven through its window (choosers set, Return pressed) stores
// exactly the expected event through the edit controller.
#include <QMetaObject>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <functional>

#include "musical_ui/tests/edit_tools1/tools_main_window_fixture.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"

namespace zarn::test {
namespace {

// Tests that take one table row per tool, emit the main window's request signal at fixed ticks and
// fetch the resulting tool by its event code. Names are looked up in the Qt meta-objects at run
// time, so a renamed signal, slot or property fails here although the code still compiles. The
// row's function then sets the inputs, Return confirms, and the stored events are read back as
// text and compared. Two further tests follow one marker edit through undo and through a refusal.
// Each test calls OpenWith first, because the window and controller it uses belong to the show
// opened there.
struct ContractCase {
    const char* name;
    unsigned char code;
    const char* request;
    // True when the request carries a start and an end (4800 and 7680), false when it carries the
    // start alone.
    bool range;
    // Full signatures, normalized before the lookup, so spacing in the table does not matter but
    // argument types do.
    std::vector<const char*> windowSignals;
    std::vector<const char*> toolSlots;
    std::vector<const char*> properties;
    // Sets the window's inputs as the operator would.
    std::function<void(QObject* window)> choose;
    // The single expected event in the form Describe writes, for example "L 4800-7680 2".
    const char* stored;
};

void SetIndex(QObject* window, const char* combo, int index) {
    // The name must be the objectName of an existing descendant, since the result of findChild is
    // used directly.
    window->findChild<QObject*>(combo)->setProperty("currentIndex", index);
}

// Writes the code and start, then the end for paired events, then the text of a marker or the
// count of a click. Ids are left out, so a suggested id cannot make a comparison fail.
std::string Describe(const cmn::ZarnEvent& event) {
    std::string text = std::string(1, static_cast<char>(event.code())) + " " + std::to_string(event.start());
    if (event.IsPairedEvent()) text += "-" + std::to_string(event.end());
    if (event.code() == 'E') text += " " + event.value();
    if (event.code() == 'L') text += " " + std::to_string(event.int_value());
    return text;
}

const std::vector<const char*> kBase = {"isEdit", "eventId", "visible"};

// Song "1": bar "1" at 1920, a beat every 480; rows of the bar list from "1".
const ContractCase kContract[] = {
    {"Caesura",
     'N',
     "caesuraButtonPressed",
     false,
     {"changeCaesuraRequest(QVariant,QVariant,qreal)", "createCaesuraRequest(QVariant,QVariant,qreal)",
      "caesuraToolClosing()", "inBarChanged()", "inBeatChanged()"},
     {"onCaesuraChangeRequest(QVariant,QVariant,double)", "onCaesuraCreationRequest(QVariant,QVariant,double)",
      "onCaesuraToolClosing()", "onInBeatInputUpdateRequest(QVariant)", "inBarBeatChanged_()"},
     {"inShift", "inShiftMin", "inShiftMax", "inShiftEnabled", "toolNote", "pauseEnabled"},
     [](QObject* window) {
         // The request at 4800 presets bar "2", beat 3; index 0 moves it to beat 1 of that bar,
         // tick 3840.
         SetIndex(window, "inBeatInput", 0);
         // Lets the signals of the beat change run first, so that the shift set next is the last
         // input.
         QTest::qWait(30);
         // The fraction is there on purpose: 3840 + 100.7 must be stored as the whole tick 3940.
         window->setProperty("inShift", 100.7);
     },
     "N 3940"},
    {"Click",
     'L',
     "clickButtonPressed",
     true,
     {"changeClickRequest(QString,int,QString,int,int)", "createClickRequest(QString,int,QString,int,int)",
      "updateAvailableClicks()", "clickToolClosing()", "inBarChanged()", "inBeatChanged()"},
     {"onClickChangeRequest(QString,int,QString,int,int)", "onClickCreationRequest(QString,int,QString,int,int)",
      "updateClicksModel()", "onClickToolClosing()", "onInBeatInputUpdateRequest(QVariant)",
      "onOutBeatInputUpdateRequest(QVariant)"},
     {"clickCountModel", "clickCountIndex", "intValue"},
     [](QObject* window) { window->setProperty("clickCountIndex", 1); },
     "L 4800-7680 2"},
    {"Cut",
     'B',
     "cutButtonPressed",
     true,
     {"changeCutRequest(QVariant,QVariant,QVariant,QVariant)", "createCutRequest(QVariant,QVariant,QVariant,QVariant)",
      "cutToolClosing()", "inBarChanged()", "inBeatChanged()"},
     {"onCutChangeRequest(QVariant,QVariant,QVariant,QVariant)",
      "onCutCreationRequest(QVariant,QVariant,QVariant,QVariant)", "onCutToolClosing()",
      "onInBeatInputUpdateRequest(QVariant)", "onOutBeatInputUpdateRequest(QVariant)"},
     {},
     [](QObject* window) {
         // Row 2 is bar "3" at 1920 + 2 * 1920 = 5760. The bar goes first because choosing it
         // refills the beat list.
         SetIndex(window, "inBarInput", 2);
         // Index 1 is beat 2, so the start becomes 5760 + 480 = 6240, while the end stays at the
         // requested 7680.
         SetIndex(window, "inBeatInput", 1);
     },
     "B 6240-7680"},
    {"Marker",
     'E',
     "markerButtonPressed",
     false,
     {"changeMarkerRequest(QString,int,QString)", "createMarkerRequest(QString,int,QString)", "markerToolClosing()",
      "inBarChanged()", "inBeatChanged()"},
     {"onMarkerChangeRequest(QString,int,QString)", "onMarkerCreationRequest(QString,int,QString)",
      "onMarkerToolClosing()", "onInBeatInputUpdateRequest(QVariant)"},
     {"strValue"},
     [](QObject* window) { window->setProperty("strValue", "Verse"); },
     "E 4800 Verse"},
};

class ToolContract : public ToolsMainWindowFixture, public ::testing::WithParamInterface<ContractCase> {};

TEST_P(ToolContract, NamesExistAndReturnStoresTheEvent) {
    const ContractCase& c = GetParam();
    OpenWith(Log());
    if (c.range) {
        // Invoking a signal emits it. The call returns false when no method fits the name and
        // arguments, so this also checks the request itself.
        ASSERT_TRUE(QMetaObject::invokeMethod(window, c.request, Q_ARG(int, 4800), Q_ARG(int, 7680)));
    } else {
        ASSERT_TRUE(QMetaObject::invokeMethod(window, c.request, Q_ARG(int, 4800)));
    }
    qt::EditToolController* tool = controller->GetEditTool(c.code);
    ASSERT_NE(tool, nullptr);
    QObject* toolWindow = tool->GetQmlObject();
    ASSERT_NE(toolWindow, nullptr);

    const QMetaObject* windowMeta = toolWindow->metaObject();
    for (const char* signal : c.windowSignals) {
        // A missing name gives -1. EXPECT keeps the loop going, so one run reports all the missing
        // names.
        EXPECT_GE(windowMeta->indexOfSignal(QMetaObject::normalizedSignature(signal)), 0) << signal;
    }
    for (const char* slot : c.toolSlots) {
        EXPECT_GE(tool->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot)), 0) << slot;
    }
    QObject* panel = toolWindow->findChild<QObject*>("barAndBeatPanel");
    ASSERT_NE(panel, nullptr);
    // These signatures are already in normalized form and are looked up as written.
    for (const char* signal : {"inBeatInputUpdateRequest(QVariant)", "outBeatInputUpdateRequest(QVariant)"}) {
        EXPECT_GE(panel->metaObject()->indexOfSignal(signal), 0) << signal;
    }
    // The out choosers must exist in tools without a range too, as this loop runs for every row.
    for (const char* name : {"inBarInput", "inBeatInput", "outBarInput", "outBeatInput"}) {
        QObject* combo = toolWindow->findChild<QObject*>(name);
        ASSERT_NE(combo, nullptr) << name;
        for (const char* property : {"model", "currentIndex", "displayText"}) {
            EXPECT_GE(combo->metaObject()->indexOfProperty(property), 0) << name << "." << property;
        }
    }
    std::vector<const char*> properties = kBase;
    properties.insert(properties.end(), c.properties.begin(), c.properties.end());
    for (const char* property : properties) {
        EXPECT_GE(windowMeta->indexOfProperty(property), 0) << property;
    }

    // The click notice stands over the new click tool until acknowledged.
    if (qt::DialogController* notice = controller->GetMessageDialog()) {
        QMetaObject::invokeMethod(notice->GetQmlObject(), "close");
    }
    // Late signals from opening must run before the inputs are set, or they could overwrite them;
    // the second Settle does the same for the changes those inputs cause.
    Settle();
    c.choose(toolWindow);
    Settle();
    auto* quickWindow = qobject_cast<QQuickWindow*>(toolWindow);
    ASSERT_NE(quickWindow, nullptr);
    quickWindow->requestActivate();
    // Activation is asynchronous, so the test waits for the focus before it sends the key.
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == quickWindow; }, std::chrono::seconds(5)));
    QTest::keyClick(quickWindow, Qt::Key_Return);
    // Checked without another Settle: the controller must have let go of the tool by the time the
    // key has been handled.
    EXPECT_EQ(controller->GetEditTool(c.code), nullptr) << "OK closes the tool";

    std::vector<std::string> stored;
    // Markers have a query of their own; the other kinds come from the panel's events.
    auto events = c.code == 'E' ? Player().GetMarkersUnique("1") : Player().GetChangeLogPanelEventsForSong("1");
    for (const auto& event : events) {
        if (event->code() == c.code) stored.push_back(Describe(*event));
    }
    // Comparing the whole list makes a missing, doubled or different event of this kind fail.
    EXPECT_EQ(stored, (std::vector<std::string>{c.stored}));
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolContract, ::testing::ValuesIn(kContract),
                         [](const ::testing::TestParamInfo<ContractCase>& info) { return std::string(info.param.name); });

// The marker a user edits: moved and renamed in one OK, and one Undo
// restores it.
TEST_F(ToolsMainWindowFixture, MarkerEditedThroughTheEditControllerAndUndone) {
    OpenWith(Log().Marker(4800, "A"));
    auto marker = StoredEvent('E');
    ASSERT_NE(marker, nullptr);
    // The tool gets a raw pointer to this copy, which stays alive until the test ends.
    controller->onEditButton(marker.get());
    QObject* toolWindow = ToolWindow('E');
    ASSERT_NE(toolWindow, nullptr);
    Settle();
    // Beat 1 of bar "2", so the marker moves from 4800 to 3840.
    SetIndex(toolWindow, "inBeatInput", 0);
    toolWindow->setProperty("strValue", "B");
    Settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(toolWindow, "accept"));
    // Read again from the log, since the first copy does not show the edit.
    auto moved = StoredEvent('E');
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->abs_time(), 3840u);
    EXPECT_EQ(moved->value(), "B");
    controller->GetEditController()->UndoRequested();
    auto restored = StoredEvent('E');
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->abs_time(), 4800u);
    EXPECT_EQ(restored->value(), "A");
    // Had the move and the rename been two steps, one would still be left to undo.
    EXPECT_FALSE(Player().GetChangeLogEditor()->CanUndo());
}

// A move the editor refuses refuses the rename made in the same OK: the
// operator reads why, and the marker stays as it was.
TEST_F(ToolsMainWindowFixture, RefusedMoveRefusesTheRenameAndSaysWhy) {
    // "Z" occupies 3840, the tick the edit of "A" will ask for.
    OpenWith(Log().Marker(4800, "A").Marker(3840, "Z"));
    std::unique_ptr<cmn::ZarnEvent> marker;
    for (auto& m : Player().GetMarkersUnique("1")) {
        // Picked by tick because StoredEvent returns whichever marker is listed first.
        if (m->abs_time() == 4800) marker = std::move(m);
    }
    ASSERT_NE(marker, nullptr);
    controller->onEditButton(marker.get());
    // Calls the tool's slot directly with bar "2", beat 1, which is 3840, and the new name "B".
    QMetaObject::invokeMethod(controller->GetEditTool('E'), "onMarkerChangeRequest", Q_ARG(QString, "2"), Q_ARG(int, 1),
                              Q_ARG(QString, "B"));
    ASSERT_NE(controller->GetMessageDialog(), nullptr);
    QObject* message = controller->GetMessageDialog()->GetQmlObject();
    EXPECT_EQ(message->property("title").toString(), "Edit Failed");
    EXPECT_EQ(message->property("text").toString(),
              "The edit could not be completed because: Marker already exists at this tick index.");
    std::vector<std::string> stored;
    for (const auto& m : Player().GetMarkersUnique("1")) stored.push_back(Describe(*m));
    // Sorting removes any dependence on the query's order.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"E 3840 Z", "E 4800 A"}));
}

}  // namespace
}  // namespace zarn::test
