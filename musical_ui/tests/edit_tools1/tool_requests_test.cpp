// What the cut, click and marker tools hand to the editor for the requests
// of their windows, and what the change log then holds.
#include "musical_ui/controllers/Sources/click_tool_controller.h"
#include "musical_ui/controllers/Sources/cut_tool_controller.h"
#include "musical_ui/controllers/Sources/marker_tool_controller.h"
#include "musical_ui/tests/edit_tools1/edit_tools_fixture.h"

namespace zarn::test {
namespace {

using Cut = EditorTool<qt::CutToolController>;
using Click = EditorTool<qt::ClickToolController>;
using Marker = EditorTool<qt::MarkerToolController>;

// The song starts at 2110, inside beat 1 of bar "1" (1920): a request on that
// beat starts at the song's start.
struct RaiseCase {
    const char* name;
    std::function<void(QQmlApplicationEngine*, std::shared_ptr<Interface>, EditRecord&)> request;
    const char* added;
};

class RaiseTable : public EditToolsFixture, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseTable, StartBeforeTheSongStartIsRaised) {
    Load(Log(), 2110);
    ASSERT_EQ(player->GetCurrentStartTickIndex(), 2110u);
    GetParam().request(&qml, player, record);
    EXPECT_EQ(record.lines, (std::vector<std::string>{GetParam().added}));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, RaiseTable,
    ::testing::Values(RaiseCase{"Cut",
                                [](QQmlApplicationEngine* qml, std::shared_ptr<Interface> player, EditRecord& record) {
                                    Cut(qml, player, record).onCutCreationRequest("1", "1", "2", "1");
                                },
                                "add B 2110-3840 0"},
                      RaiseCase{"Click",
                                [](QQmlApplicationEngine* qml, std::shared_ptr<Interface> player, EditRecord& record) {
                                    Click(qml, player, record).onClickCreationRequest("1", 1, "2", 1, 8);
                                },
                                "add L 2110-3840 8"},
                      RaiseCase{"Marker",
                                [](QQmlApplicationEngine* qml, std::shared_ptr<Interface> player, EditRecord& record) {
                                    Marker(qml, player, record).onMarkerCreationRequest("1", 1, "A");
                                },
                                "add E 2110 A"}),
    [](const ::testing::TestParamInfo<RaiseCase>& info) { return std::string(info.param.name); });

TEST_F(EditToolsFixture, MarkerMovedAndRenamedInOneOk) {
    Load(Log().Marker(2400, "A", "1.marker.1"));
    auto markers = player->GetMarkersUnique("1");
    ASSERT_EQ(markers.size(), 1u);
    Marker tool(&qml, player, record);
    tool.onMarkerEdit(markers.front().get());
    tool.ConnectSignals();
    EXPECT_EQ(Prop(tool, "strValue").toString(), "A");
    QSignalSpy updated(&tool, &qt::EditToolController::valuesUpdated);
    tool.onMarkerChangeRequest("2", 3, " B ");
    EXPECT_EQ(record.lines, (std::vector<std::string>{"change E 4800  B  id=1.marker.1"}));
    EXPECT_EQ(Stored('E'), (std::vector<std::string>{"E 4800  B  id=1.marker.1"}));
    EXPECT_EQ(updated.count(), 1);
}

// The move and the rename are one edit: a refused move refuses the rename
// with it, and the marker stays as it was.
TEST_F(EditToolsFixture, RefusedMoveRefusesTheRenameWithIt) {
    Load(Log().Marker(2400, "A", "1.marker.1").Marker(4800, "Z", "1.marker.2"));
    auto markers = player->GetMarkersUnique("1");
    Marker tool(&qml, player, record);
    tool.onMarkerEdit(markers.front().get());
    tool.onMarkerChangeRequest("2", 3, "B");
    EXPECT_EQ(record.lines, (std::vector<std::string>{"refused change E 4800 B id=1.marker.1"}));
    EXPECT_EQ(Stored('E'), (std::vector<std::string>{"E 2400 A id=1.marker.1", "E 4800 Z id=1.marker.2"}));
}

TEST_F(EditToolsFixture, ClickRangeAndValueChangedInOneOk) {
    Load(Log().Click(2400, 4320, 8, "1.click.1"));
    std::unique_ptr<cmn::ZarnEvent> click;
    for (auto& e : player->GetChangeLogPanelEventsForSong("1")) if (e->code() == 'L') click = std::move(e);
    ASSERT_NE(click, nullptr);
    Click tool(&qml, player, record);
    tool.onClickEdit(click.get());
    tool.onClickChangeRequest("1", 2, "3", 1, 4);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"change L 2400-5760 4 id=1.click.1"}));
    EXPECT_EQ(Stored('L'), (std::vector<std::string>{"L 2400-5760 4 id=1.click.1"}));
}

// Without an edit controller OK edits nothing, and the window still closes
// with its closing signal after the request.
TEST_F(EditToolsFixture, WithoutAnEditControllerOkEditsNothing) {
    Load(Log());
    qt::MarkerToolController tool(&qml, player, nullptr, nullptr);
    tool.onMarkerButtonClicked(TL::BarsBeats(2400, "1", 2));
    tool.ConnectSignals();
    QSignalSpy closing(&tool, &qt::MarkerToolController::markerToolClosing);
    QMetaObject::invokeMethod(tool.GetQmlObject(), "accept");
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(Prop(tool, "visible").toBool());
    EXPECT_TRUE(Stored('E').empty());
}

// An empty bar list (no conversion possible) makes no edit.
TEST_F(EditToolsFixture, RequestForABarNotListedMakesNoEdit) {
    Load(Log());
    Cut cut(&qml, player, record);
    cut.onCutCreationRequest("", "", "", "");
    cut.onCutCreationRequest("77", "1", "2", "1");
    EXPECT_TRUE(record.lines.empty());
}

}  // namespace
}  // namespace zarn::test
