// The OSC cue tool: its shift limits, its presets and what its requests
// store, on the edit tools' show (a beat every 480 ticks, bar "1" at 1920)
// with two destinations.
#include <QSignalSpy>

#include "musical_ui/controllers/Sources/network_list_model.h"
#include "musical_ui/controllers/Sources/osc_tool_controller.h"
#include "musical_ui/tests/edit_tools2/range_tools_fixture.h"

namespace zarn::test {
namespace {

using Osc = RecordedTool<qt::OscToolController>;

CL::NetworkPath Path(const std::string& name, const std::string& id) {
    return CL::NetworkPath(name, id, "127.0.0.1", CL::NetworkMode::udp, 53000);
}

class OscToolTest : public EditToolsFixture {
protected:
    // The log's own destinations are replaced by the two here.
    ChangeLogBuilder Destinations() {
        ChangeLogBuilder log = Log();
        log.Network(Path("QLab", "NETWORK2")).Network(Path("Desk", "NETWORK1"));
        return log;
    }
    void Accept(qt::EditToolController& tool) {
        tool.ConnectSignals();
        ASSERT_TRUE(QMetaObject::invokeMethod(tool.GetQmlObject(), "accept"));
    }
};

TEST_F(OscToolTest, NewCueTakesTheFirstDestinationAndTheUnroundedShift) {
    Load(Destinations());
    Osc tool(&qml, player, record);
    tool.onToolButtonClicked(TL::BarsBeats(2400, "1", 2), player->GetMinStartTickIndex());
    Settle();
    EXPECT_EQ(Prop(tool, "networkCurrentIndex").toInt(), 0);
    EXPECT_EQ(Prop(tool, "inShiftMax").toInt(), 479);
    EXPECT_TRUE(Prop(tool, "inShiftEnabled").toBool());
    tool.GetQmlObject()->setProperty("strValue", "/zarn/volume -6 ");
    tool.GetQmlObject()->setProperty("inShift", 12.6);
    Accept(tool);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"add S 2412 id=1.osc.1"}));
    EXPECT_EQ(StoredCues(*player), (std::vector<std::string>{"S 2412 /zarn/volume -6 |NETWORK2"}));
}

// A cue on the lead-in beat (1920, before the song's start 2110) is placed
// as chosen: only a change that moves it is raised to the start.
TEST_F(OscToolTest, CreationIsNotRaisedButAChangeIs) {
    Load(Destinations().Osc(2400, "NETWORK1", "/go", "c"), 2110);
    Osc create(&qml, player, record);
    create.onToolCreationRequest("1", 1, "/new", "NETWORK2", 5.0);
    auto cue = FirstEvent(*player, 'S');
    ASSERT_NE(cue, nullptr);
    Osc change(&qml, player, record);
    change.onToolEdit(cue.get(), 0);
    change.onToolChangeRequest("1", 1, "/go", "NETWORK1", 10.0);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"add S 1925", "change S 2110 /go|NETWORK1"}));
}

TEST_F(OscToolTest, EditShowsTheCuesBeatShiftTextAndDestination) {
    Load(Destinations().Osc(2437, "NETWORK1", "/zarn/fadeout 3", "cue7"));
    auto cue = FirstEvent(*player, 'S');
    ASSERT_NE(cue, nullptr);
    Osc tool(&qml, player, record);
    QSignalSpy updated(&tool, &qt::EditToolController::valuesUpdated);
    tool.onToolEdit(cue.get(), player->GetMinStartTickIndex());
    // The choosers' own change signals arrive after the preset.
    Settle();
    EXPECT_EQ(Prop(tool, "title").toString(), "Edit OSC Command");
    EXPECT_EQ(ChildProp(tool, "inBeatInput", "displayText").toString(), "2");
    EXPECT_EQ(Prop(tool, "inShift").toDouble(), 37.0);
    EXPECT_EQ(Prop(tool, "inShiftMax").toInt(), 479);
    EXPECT_EQ(Prop(tool, "strValue").toString(), "/zarn/fadeout 3");
    EXPECT_EQ(Prop(tool, "networkCurrentIndex").toInt(), 1);
    EXPECT_EQ(Prop(tool, "eventId").toString(), "cue7");
    Accept(tool);
    EXPECT_EQ(record.lines, (std::vector<std::string>{"change S 2437 id=cue7 /zarn/fadeout 3|NETWORK1"}));
    EXPECT_EQ(StoredCues(*player), (std::vector<std::string>{"S 2437 /zarn/fadeout 3|NETWORK1"}));
    EXPECT_EQ(updated.count(), 1);
}

// What OK stores for a cue's destination when the chooser is left as it
// opened: a missing destination is said and kept (an empty id would make the
// cue a command to this program); a cue without one stays without one.
struct StoredIdCase {
    const char* name;
    const char* stored;
    int shownRow;
    bool said;
    const char* afterOk;
};

void PrintTo(const StoredIdCase& c, std::ostream* os) { *os << c.name; }

class StoredIdTable : public OscToolTest, public ::testing::WithParamInterface<StoredIdCase> {};

TEST_P(StoredIdTable, OkWithTheChooserAsItOpened) {
    const StoredIdCase& c = GetParam();
    Load(Destinations().Osc(2400, c.stored, "/go"));
    auto cue = FirstEvent(*player, 'S');
    Osc tool(&qml, player, record);
    tool.onToolEdit(cue.get(), 0);
    Settle();
    EXPECT_EQ(Prop(tool, "networkCurrentIndex").toInt(), c.shownRow);
    const QString said = Prop(tool, "networkProblem").toString();
    EXPECT_EQ(said.contains(QStringLiteral("(destination id \"%1\")").arg(c.stored)), c.said) << said.toStdString();
    EXPECT_EQ(said.isEmpty(), !c.said);
    Accept(tool);
    EXPECT_EQ(StoredCues(*player), (std::vector<std::string>{std::string("S 2400 /go|") + c.afterOk}));
}

INSTANTIATE_TEST_SUITE_P(Ids, StoredIdTable,
                         ::testing::Values(StoredIdCase{"Missing", "NETWORK9", -1, true, "NETWORK9"},
                                           StoredIdCase{"CommandToThisProgram", "", -1, false, ""},
                                           StoredIdCase{"Listed", "NETWORK1", 1, false, "NETWORK1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A destination chosen for a cue whose own is missing is taken.
TEST_F(OscToolTest, AChosenDestinationReplacesAMissingOne) {
    Load(Destinations().Osc(2400, "NETWORK9", "/go"));
    auto cue = FirstEvent(*player, 'S');
    Osc tool(&qml, player, record);
    tool.onToolEdit(cue.get(), 0);
    Settle();
    tool.GetQmlObject()->setProperty("networkCurrentIndex", 0);
    Accept(tool);
    EXPECT_EQ(StoredCues(*player), (std::vector<std::string>{"S 2400 /go|NETWORK2"}));
}

// The tool lists the destinations of its making; a later change of the log
// shows in the next tool only.
TEST_F(OscToolTest, DestinationsAreACopyTakenWhenTheToolIsMade) {
    Load(Destinations());
    Osc first(&qml, player, record);
    auto networks = player->GetNetworks();
    networks.push_back(Path("Lights", "NETWORK3"));
    player->GetChangeLogEditor()->UpdateNetworks(networks);
    EXPECT_EQ(first.GetNetworkList()->rowCount(), 2);
    Osc next(&qml, player, record);
    ASSERT_EQ(next.GetNetworkList()->rowCount(), 3);
    EXPECT_EQ(next.GetNetworkList()->dataStr(2, "networkId").toString(), "NETWORK3");
}

struct ShiftCase {
    const char* name;
    uint32_t songStart;  // 0: the song's own (1920)
    bool edit;
    int row;        // bar row chosen after the preset, -1: the preset's
    int beatIndex;  // beat index chosen after the preset
    int shiftMin;   // -1000: the lead-in tick's distance from the minimum start
    double shift;
    int shiftMax;
    bool enabled;
};

class ShiftTable : public OscToolTest, public ::testing::WithParamInterface<ShiftCase> {};

// Choosing a beat sets the slider's range and resets the shift to its
// lowest: 0, or on the lead-in beat the minimum start tick's distance from it
// (0 in an edit, so there below zero).
TEST_P(ShiftTable, ChosenBeatSetsTheLimits) {
    const ShiftCase& c = GetParam();
    ChangeLogBuilder log = Destinations();
    log.Osc(4837, "NETWORK1", "/go");
    Load(log, c.songStart);
    const uint32_t minStart = player->GetMinStartTickIndex();
    Osc tool(&qml, player, record);
    auto cue = FirstEvent(*player, 'S');
    if (c.edit) {
        tool.onToolEdit(cue.get(), minStart);
    } else {
        tool.onToolButtonClicked(TL::BarsBeats(4800, "2", 3), minStart);
    }
    tool.ConnectSignals();
    Settle();
    if (c.row >= 0) {
        const int row = c.row == 99 ? tool.GetBarList()->rowCount() - 1 : c.row;
        SetIndex(tool, "inBarInput", row);
        QMetaObject::invokeMethod(Child(tool, "barAndBeatPanel"), "inBeatInputUpdateRequest", Q_ARG(QVariant, row));
        SetIndex(tool, "inBeatInput", c.beatIndex);
        Settle();
    }
    const int leadInDistance = static_cast<int>(c.edit ? 0 : minStart) - 1920;
    EXPECT_EQ(Prop(tool, "inShiftMin").toInt(), c.shiftMin == -1000 ? leadInDistance : c.shiftMin);
    EXPECT_EQ(Prop(tool, "inShift").toDouble(), c.shiftMin == -1000 ? leadInDistance : c.shift);
    EXPECT_EQ(Prop(tool, "inShiftMax").toInt(), c.shiftMax);
    EXPECT_EQ(Prop(tool, "inShiftEnabled").toBool(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Beats, ShiftTable,
    ::testing::Values(ShiftCase{"NewCue", 0, false, -1, 0, 0, 0.0, 479, true},
                      ShiftCase{"EditKeepsTheCuesShift", 0, true, -1, 0, 0, 37.0, 479, true},
                      ShiftCase{"EditThenOtherBeat", 0, true, 1, 0, 0, 0.0, 479, true},
                      ShiftCase{"LastBeat", 0, false, 99, 3, 0, 0.0, 0, false},
                      ShiftCase{"NewCueOnTheLeadIn", 2110, false, 0, 0, -1000, 0.0, 479, true},
                      ShiftCase{"NewCueLeadInThenNextBeat", 2110, false, 0, 1, 0, 0.0, 479, true},
                      ShiftCase{"EditThenTheLeadIn", 2110, true, 0, 0, -1000, 0.0, 479, true}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

// A text whose address lacks its slash would reach a receiver as some other
// address with the rest as arguments, and be dropped there without a word:
// a request that carries one, whatever sent it, stores nothing.
struct RefusedText {
    const char* name;
    const char* text;
};

void PrintTo(const RefusedText& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class RefusedTextTable : public OscToolTest, public ::testing::WithParamInterface<RefusedText> {};

TEST_P(RefusedTextTable, CreationStoresNothing) {
    Load(Destinations());
    Osc tool(&qml, player, record);
    tool.onToolButtonClicked(TL::BarsBeats(2400, "1", 2), player->GetMinStartTickIndex());
    tool.onToolCreationRequest("1", 2, QString::fromUtf8(GetParam().text), "NETWORK2", 0.0);
    EXPECT_EQ(record.lines, std::vector<std::string>{});
    EXPECT_EQ(StoredCues(*player), std::vector<std::string>{});
}

// The stored cue is neither moved nor rewritten.
TEST_P(RefusedTextTable, ChangeLeavesTheCueAsItWas) {
    Load(Destinations().Osc(2437, "NETWORK1", "/zarn/fadeout 3", "cue7"));
    auto cue = FirstEvent(*player, 'S');
    ASSERT_NE(cue, nullptr);
    Osc tool(&qml, player, record);
    QSignalSpy updated(&tool, &qt::EditToolController::valuesUpdated);
    tool.onToolEdit(cue.get(), player->GetMinStartTickIndex());
    tool.onToolChangeRequest("1", 3, QString::fromUtf8(GetParam().text), "NETWORK2", 5.0);
    EXPECT_EQ(record.lines, std::vector<std::string>{});
    EXPECT_EQ(StoredCues(*player), (std::vector<std::string>{"S 2437 /zarn/fadeout 3|NETWORK1"}));
    EXPECT_EQ(updated.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, RefusedTextTable,
                         ::testing::Values(RefusedText{"Words", "no slash here"}, RefusedText{"Empty", ""},
                                           RefusedText{"Blanks", "   "}, RefusedText{"LeadingBlank", " /x"},
                                           RefusedText{"RelativeAddress", "cue/1"},
                                           RefusedText{"SoundEffectNameWithABlank", "/zarn/sfx/Door Slam/play"}),
                         [](const ::testing::TestParamInfo<RefusedText>& info) { return std::string(info.param.name); });

// An edit moved onto the lead-in beat with its negative shift lands on the
// song's start.
TEST_F(OscToolTest, EditOnTheLeadInBeatIsRaisedToTheSongStart) {
    Load(Destinations().Osc(4800, "NETWORK1", "/go"), 2110);
    auto cue = FirstEvent(*player, 'S');
    Osc tool(&qml, player, record);
    tool.onToolEdit(cue.get(), player->GetMinStartTickIndex());
    tool.onToolChangeRequest("1", 1, "/go", "NETWORK1", -1920.0);
    EXPECT_EQ(StoredCues(*player), (std::vector<std::string>{"S 2110 /go|NETWORK1"}));
}

}  // namespace
}  // namespace zarn::test
