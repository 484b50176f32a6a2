// The range and OSC cue tools in the real main window: every signature and
// name their controllers use exists on their real windows, and each tool,
// opened for a new and for an existing event and driven through its window
// (choosers, count field or command text, Return), stores exactly the
// expected event through the edit controller.
#include <QFont>
#include <QFontMetricsF>
#include <QMetaObject>
#include <QQuickItem>
#include <QTest>
#include <functional>

#include "core/Sources/changelog/network_path.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/tests/edit_tools1/tools_main_window_fixture.h"
#include "zarn_osc/Sources/cue_text.h"

namespace zarn::test {
namespace {

using Drive = std::function<void(QQuickWindow*)>;

struct ContractCase {
    const char* name;
    unsigned char code;
    const char* button;
    bool range;
    std::vector<const char*> windowSignals;
    std::vector<const char*> toolSlots;
    std::vector<const char*> properties;
    // The existing event of the edit path.
    std::function<void(ChangeLogBuilder&)> existing;
    Drive driveNew;
    const char* storedNew;
    Drive driveEdit;
    const char* storedEdit;
};

QObject* Find(QObject* window, const char* name) { return window->findChild<QObject*>(name); }

// Types into the count or command field as the operator does: the field has
// the focus and its text selected, so typing replaces it.
Drive Type(const char* fieldName, const char* text) {
    return [fieldName, text](QQuickWindow* window) {
        QObject* holder = Find(window, fieldName);
        ASSERT_NE(holder, nullptr) << fieldName;
        QObject* input = holder->findChild<QObject*>("field");
        auto* editor = qobject_cast<QQuickItem*>((input ? input : holder)->property("field").value<QObject*>());
        ASSERT_NE(editor, nullptr) << fieldName;
        editor->forceActiveFocus();
        // The field selects its text once focus has settled.
        QTest::qWait(30);
        EXPECT_EQ(editor->property("selectedText"), editor->property("text"));
        for (const char* ch = text; *ch != '\0'; ++ch) QTest::keyClick(window, *ch);
    };
}

Drive Choose(const char* combo, int index) {
    return [combo, index](QQuickWindow* window) { Find(window, combo)->setProperty("currentIndex", index); };
}

Drive Nothing() {
    return [](QQuickWindow*) {};
}

std::string Describe(const cmn::ZarnEvent& event) {
    std::string text = std::string(1, static_cast<char>(event.code())) + " " + std::to_string(event.start());
    if (event.IsPairedEvent()) text += "-" + std::to_string(event.end());
    if (event.code() == 'D') return text + " " + event.value();
    if (event.code() == 'S') {
        const CL::OscProperties p = event.osc_properties();
        return text + " " + p.Message() + "|" + p.NetworkId();
    }
    return text + " " + std::to_string(event.int_value());
}

std::vector<const char*> RangeSignals(const char* create, const char* change, const char* closing) {
    static std::vector<std::string> keep;
    keep.push_back(std::string(change) + "(QString,int,QString,int,int)");
    const char* changeSignature = keep.back().c_str();
    keep.push_back(std::string(create) + "(QString,int,QString,int,int)");
    return {changeSignature, keep.back().c_str(), closing, "inBarChanged()", "inBeatChanged()"};
}

// Song "1": bar "1" at 1920, a beat every 480. New events come from the edit
// bar's range 4800 (bar "2" beat 3) to 7680 (bar "4" beat 1).
const ContractCase kContract[] = {
    {"Skip", 'M', "skipButtonPressed", true,
     {"changeSkipRequest(QVariant,QVariant,QVariant,QVariant)",
      "createSkipRequest(QVariant,QVariant,QVariant,QVariant)", "skipToolClosing()", "inBarChanged()",
      "inBeatChanged()"},
     {"onSkipChangeRequest(QVariant,QVariant,QVariant,QVariant)",
      "onSkipCreationRequest(QVariant,QVariant,QVariant,QVariant)", "onSkipToolClosing()",
      "onSkipButtonClicked(TL::BarsBeats,TL::BarsBeats)", "onSkipEdit(cmn::ZarnEvent*)"},
     {},
     [](ChangeLogBuilder& log) { log.Fermata(2400, 4800); },
     Nothing(), "M 4800-7680 0",
     Choose("inBarInput", 1), "M 4320-4800 0"},
    {"Vamp", '@', "vampButtonPressed", true,
     RangeSignals("createVampRequest", "changeVampRequest", "vampToolClosing()"),
     {"onVampChangeRequest(QString,int,QString,int,int)", "onVampCreationRequest(QString,int,QString,int,int)",
      "onVampToolClosing()", "onVampButtonClicked(TL::BarsBeats,TL::BarsBeats)", "onVampEdit(cmn::ZarnEvent*)"},
     {"intValue", "value"},
     [](ChangeLogBuilder& log) { log.Vamp(2400, 4800, 3); },
     [](QQuickWindow* window) {
         QObject* count = Find(window, "vampCountInput");
         for (int i = 0; i < 3; ++i) QMetaObject::invokeMethod(count, "incrementValue");
     },
     "@ 4800-7680 3",
     Type("vampCountInput", "5"), "@ 2400-4800 5"},
    {"Transpose", 'C', "transposeButtonPressed", true,
     RangeSignals("createTransposeRequest", "changeTransposeRequest", "transposeToolClosing()"),
     {"onTransposeChangeRequest(QString,int,QString,int,int)",
      "onTransposeCreationRequest(QString,int,QString,int,int)", "onTransposeToolClosing()",
      "onTransposeButtonClicked(TL::BarsBeats,TL::BarsBeats)", "onTransposeEdit(cmn::ZarnEvent*)"},
     {"intValue", "value"},
     [](ChangeLogBuilder& log) { log.Transpose(2400, 4800, 3); },
     Type("transposeHalfStepsInput", "-2"), "C 4800-7680 -2",
     Type("transposeHalfStepsInput", "-9"), "C 2400-4800 -6"},
    // An unchanged OK rewrites 1.05 as 1.05, not as 1.04.
    {"Tempo", 'D', "tempoButtonPressed", true,
     RangeSignals("createTempoRequest", "changeTempoRequest", "tempoToolClosing()"),
     {"onTempoChangeRequest(QString,int,QString,int,int)", "onTempoCreationRequest(QString,int,QString,int,int)",
      "onTempoToolClosing()", "onTempoButtonClicked(TL::BarsBeats,TL::BarsBeats)", "onTempoEdit(cmn::ZarnEvent*)"},
     {"intValue", "value"},
     [](ChangeLogBuilder& log) { log.TempoScale(2400, 4800, 1.05); },
     Type("tempoScaleInput", "125"), "D 4800-7680 125.00%",
     Nothing(), "D 2400-4800 105.00%"},
    {"Repeat", 'A', "repeatButtonPressed", true,
     RangeSignals("createRepeatRequest", "changeRepeatRequest", "repeatToolClosing()"),
     {"onRepeatChangeRequest(QString,int,QString,int,int)", "onRepeatCreationRequest(QString,int,QString,int,int)",
      "onRepeatToolClosing()", "onRepeatButtonClicked(TL::BarsBeats,TL::BarsBeats)",
      "onRepeatEdit(cmn::ZarnEvent*)"},
     {"intValue", "value"},
     [](ChangeLogBuilder& log) { log.Repeat(2400, 4800, 2); },
     Type("repeatCountInput", "4"), "A 4800-7680 4",
     Type("repeatCountInput", "750"), "A 2400-4800 500"},
    {"Osc", 'S', "oscButtonPressed", false,
     {"changeRequest(QString,int,QString,QString,qreal)", "createRequest(QString,int,QString,QString,qreal)",
      "toolClosing()", "inBarChanged()", "inBeatChanged()"},
     {"onToolChangeRequest(QString,int,QString,QString,double)",
      "onToolCreationRequest(QString,int,QString,QString,double)", "onToolClosing()",
      "onToolButtonClicked(TL::BarsBeats,uint32_t)", "onToolEdit(cmn::ZarnEvent*,uint32_t)"},
     {"strValue", "networkModel", "networkCurrentIndex", "inShift", "inShiftMin", "inShiftMax", "inShiftEnabled"},
     [](ChangeLogBuilder& log) { log.Osc(4837, "NETWORK1", "/go"); },
     [](QQuickWindow* window) {
         Type("commandInput", "/zarn/volume -6")(window);
         window->setProperty("inShift", 12.6);
     },
     "S 4812 /zarn/volume -6|NETWORK2",
     Type("commandInput", "/stop"), "S 4837 /stop|NETWORK1"},
};

// The destinations the OSC cues choose between.
ChangeLogBuilder WithTwoDestinations(ChangeLogBuilder log) {
    log.Network(CL::NetworkPath("QLab", "NETWORK2", "127.0.0.1", CL::NetworkMode::udp, 53000))
        .Network(CL::NetworkPath("Kestrun", "NETWORK1", "127.0.0.1", CL::NetworkMode::udp, 55037));
    return log;
}

class ToolContract2 : public ToolsMainWindowFixture, public ::testing::WithParamInterface<ContractCase> {
protected:
    ChangeLogBuilder Destinations() { return WithTwoDestinations(Log()); }

    void CheckNames(qt::EditToolController* tool) {
        const ContractCase& c = GetParam();
        QObject* window = tool->GetQmlObject();
        for (const char* signal : c.windowSignals) {
            EXPECT_GE(window->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal)), 0) << signal;
        }
        for (const char* slot : c.toolSlots) {
            EXPECT_GE(tool->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot)), 0) << slot;
        }
        for (const char* slot : {"onInBeatInputUpdateRequest(QVariant)", "onOutBeatInputUpdateRequest(QVariant)",
                                 "inBarBeatChanged_()"}) {
            EXPECT_GE(tool->metaObject()->indexOfSlot(slot), 0) << slot;
        }
        QObject* panel = Find(window, "barAndBeatPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->metaObject()->indexOfSignal("inBeatInputUpdateRequest(QVariant)"), 0);
        EXPECT_GE(panel->metaObject()->indexOfSignal("outBeatInputUpdateRequest(QVariant)"), 0);
        for (const char* name : {"inBarInput", "inBeatInput", "outBarInput", "outBeatInput"}) {
            ASSERT_NE(Find(window, name), nullptr) << name;
        }
        std::vector<const char*> properties = {"isEdit", "eventId", "visible"};
        properties.insert(properties.end(), c.properties.begin(), c.properties.end());
        for (const char* property : properties) {
            EXPECT_GE(window->metaObject()->indexOfProperty(property), 0) << property;
        }
    }

    // Drives the window, presses Return and reads what the song holds.
    std::vector<std::string> DriveAndReturn(qt::EditToolController* tool, const Drive& drive) {
        auto* window = qobject_cast<QQuickWindow*>(tool->GetQmlObject());
        EXPECT_NE(window, nullptr);
        if (!window) return {};
        Settle();
        window->requestActivate();
        EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == window; }, std::chrono::seconds(5)));
        drive(window);
        Settle();
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(controller->GetEditTool(GetParam().code), nullptr) << "OK closes the tool";
        std::vector<std::string> stored;
        for (const auto& event : Player().GetChangeLogPanelEventsForSong("1")) {
            if (event->code() == GetParam().code) stored.push_back(Describe(*event));
        }
        return stored;
    }

    // True when the tool's valuesUpdated() reaches the main window's refresh.
    bool RefreshConnected(qt::EditToolController* tool) {
        return QObject::disconnect(tool, &qt::EditToolController::valuesUpdated, controller.get(),
                                   &qt::MusicalMainController::onEditValueUpdated);
    }
};

TEST_P(ToolContract2, NewEventThroughTheWindow) {
    const ContractCase& c = GetParam();
    OpenWith(Destinations());
    if (c.range) {
        ASSERT_TRUE(QMetaObject::invokeMethod(window, c.button, Q_ARG(int, 4800), Q_ARG(int, 7680)));
    } else {
        ASSERT_TRUE(QMetaObject::invokeMethod(window, c.button, Q_ARG(int, 4800)));
    }
    qt::EditToolController* tool = controller->GetEditTool(c.code);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Announced(), (std::vector<std::string>{std::string(c.name) + "Tool"}));
    CheckNames(tool);
    EXPECT_FALSE(RefreshConnected(tool));
    EXPECT_EQ(DriveAndReturn(tool, c.driveNew), (std::vector<std::string>{c.storedNew}));
}

TEST_P(ToolContract2, ExistingEventThroughTheWindow) {
    const ContractCase& c = GetParam();
    ChangeLogBuilder log = Destinations();
    c.existing(log);
    OpenWith(log);
    auto event = StoredEvent(static_cast<char>(c.code));
    ASSERT_NE(event, nullptr);
    controller->onEditButton(event.get());
    qt::EditToolController* tool = controller->GetEditTool(c.code);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Announced(), (std::vector<std::string>{std::string(c.name) + "Tool"}));
    EXPECT_TRUE(tool->GetQmlObject()->property("isEdit").toBool());
    const std::vector<std::string> stored = DriveAndReturn(tool, c.driveEdit);
    EXPECT_EQ(stored, (std::vector<std::string>{c.storedEdit}));
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolContract2, ::testing::ValuesIn(kContract),
                         [](const ::testing::TestParamInfo<ContractCase>& info) { return std::string(info.param.name); });

// The OSC cue tool's command field as the operator types into it: a text no
// receiver would take shows its reason under the field, greys OK and Return
// passes it by, leaving the tool open until the text is mended.
struct CommandCase {
    const char* name;
    const char* typed;
    bool refused;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

// The main window with the OSC cue tool driven through its window.
class OscToolWindow : public ToolsMainWindowFixture {
protected:
    ChangeLogBuilder Destinations() { return WithTwoDestinations(Log()); }

    // The tool's window, shown, active and with the command field focused.
    QQuickWindow* ActiveToolWindow() {
        auto* tool = qobject_cast<QQuickWindow*>(ToolWindow('S'));
        EXPECT_NE(tool, nullptr);
        if (!tool) return nullptr;
        Settle();
        tool->requestActivate();
        EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == tool; }, std::chrono::seconds(5)));
        return tool;
    }

    // The tool opened by Edit on the show's one stored cue, whose text is
    // `text`.
    QQuickWindow* OpenOnStoredCue(const char* text) {
        ChangeLogBuilder log = Destinations();
        log.Osc(4837, "NETWORK1", text);
        OpenWith(log);
        auto cue = StoredEvent('S');
        EXPECT_NE(cue, nullptr);
        if (!cue) return nullptr;
        controller->onEditButton(cue.get());
        return ActiveToolWindow();
    }

    static QQuickItem* Editor(QQuickWindow* tool) {
        QObject* field = Find(tool, "commandInput");
        return field ? qobject_cast<QQuickItem*>(field->property("field").value<QObject*>()) : nullptr;
    }

    // Replaces the whole command text by typing, as the operator does.
    static void Retype(QQuickWindow* tool, const QString& text) {
        QQuickItem* editor = Editor(tool);
        ASSERT_NE(editor, nullptr);
        editor->forceActiveFocus();
        QTest::keySequence(tool, QKeySequence::SelectAll);
        QTest::keyClick(tool, Qt::Key_Backspace);
        ASSERT_EQ(editor->property("text").toString().toStdString(), "");
        for (const QChar ch : text) QTest::keyClick(tool, ch.toLatin1());
        ASSERT_EQ(editor->property("text").toString().toStdString(), text.toStdString());
    }

    // The reason line's text, "(no reason line)" without one.
    static std::string Reason(QQuickWindow* tool) {
        QObject* line = Find(tool, "commandProblemText");
        return line ? line->property("text").toString().toStdString() : "(no reason line)";
    }

    static bool OkEnabled(QQuickWindow* tool) {
        QObject* buttons = Find(tool, "editButtons");
        QObject* ok = buttons ? buttons->findChild<QObject*>("okButton") : nullptr;
        return ok && ok->property("enabled").toBool();
    }

    std::vector<std::string> StoredCues() {
        std::vector<std::string> out;
        for (const auto& event : Player().GetChangeLogPanelEventsForSong("1")) {
            if (event->code() == 'S') out.push_back(Describe(*event));
        }
        return out;
    }

    // Return on a refused text: the window stays up, showing why.
    void ExpectReturnRefused(QQuickWindow* tool, const std::vector<std::string>& stored) {
        QTest::keyClick(tool, Qt::Key_Return);
        Settle();
        ASSERT_NE(ToolWindow('S'), nullptr) << "Return closed the tool";
        EXPECT_TRUE(tool->isVisible());
        EXPECT_EQ(StoredCues(), stored);
    }
};

class OscCommandField : public OscToolWindow, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(OscCommandField, NewCueRefusesATextThatIsNoAddress) {
    const CommandCase& c = GetParam();
    const QString typed = QString::fromUtf8(c.typed);
    OpenWith(Destinations());
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "oscButtonPressed", Q_ARG(int, 4800)));
    QQuickWindow* tool = ActiveToolWindow();
    ASSERT_NE(tool, nullptr);
    // A sendable text first, so each case also shows the reason coming back.
    ASSERT_NO_FATAL_FAILURE(Retype(tool, QStringLiteral("/a")));
    EXPECT_EQ(Reason(tool), "");
    EXPECT_TRUE(OkEnabled(tool));
    ASSERT_NO_FATAL_FAILURE(Retype(tool, typed));
    EXPECT_EQ(Reason(tool), osc::CueTextProblem(typed).toStdString());
    EXPECT_EQ(Reason(tool).empty(), !c.refused);
    EXPECT_EQ(OkEnabled(tool), !c.refused);
    QString sent = typed;
    if (c.refused) {
        ASSERT_NO_FATAL_FAILURE(ExpectReturnRefused(tool, {}));
        sent = QStringLiteral("/cue/9 1");
        ASSERT_NO_FATAL_FAILURE(Retype(tool, sent));
        EXPECT_EQ(Reason(tool), "");
        EXPECT_TRUE(OkEnabled(tool));
    }
    QTest::keyClick(tool, Qt::Key_Return);
    Settle();
    EXPECT_EQ(controller->GetEditTool('S'), nullptr) << "OK closes the tool";
    EXPECT_EQ(StoredCues(), (std::vector<std::string>{"S 4800 " + sent.toStdString() + "|NETWORK2"}));
}

INSTANTIATE_TEST_SUITE_P(Texts, OscCommandField,
                         ::testing::Values(CommandCase{"Words", "no slash here", true},
                                           CommandCase{"Empty", "", true},
                                           CommandCase{"LeadingBlank", " /x", true},
                                           CommandCase{"RelativeAddress", "cue/1", true},
                                           CommandCase{"Address", "/cue/2/go", false},
                                           CommandCase{"AddressAndArguments", "/zarn/fadeto -6 2000", false}),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Under the command field the tool says what a text with arguments goes out
// as: the address ends at the first blank, and what follows is sent as
// arguments. Such a text is legitimate, so OK stays lit and stores it as
// typed; a refused text keeps its reason there instead.
struct SendsCase {
    const char* name;
    const char* typed;
    const char* sends;   // the line under the field; empty: none shows
    const char* reason;  // empty: the text is taken
};

void PrintTo(const SendsCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class OscCommandSends : public OscToolWindow, public ::testing::WithParamInterface<SendsCase> {
protected:
    static std::string Sends(QQuickWindow* tool) {
        auto* line = qobject_cast<QQuickItem*>(Find(tool, "commandSendsText"));
        if (!line) return "(no sends line)";
        return line->isVisible() ? line->property("text").toString().toStdString() : "";
    }
    // The lines quote the operator's text: drawn as typed, markup in it is
    // neither formatting nor swallowed (a "<" would cut the line short).
    static void ExpectDrawnAsTyped(QQuickWindow* tool, const char* name) {
        auto* line = qobject_cast<QQuickItem*>(Find(tool, name));
        ASSERT_NE(line, nullptr) << name;
        if (!line->isVisible() || line->property("lineCount").toInt() != 1) return;
        const QFontMetricsF metrics(line->property("font").value<QFont>());
        EXPECT_NEAR(line->property("contentWidth").toReal(),
                    metrics.horizontalAdvance(line->property("text").toString()), 2.0)
            << name << " is not drawn as its text: " << line->property("text").toString().toStdString();
    }
};

TEST_P(OscCommandSends, TheLineUnderTheFieldSaysWhatGoesOut) {
    const SendsCase& c = GetParam();
    OpenWith(Destinations());
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "oscButtonPressed", Q_ARG(int, 4800)));
    QQuickWindow* tool = ActiveToolWindow();
    ASSERT_NE(tool, nullptr);
    // A text with an argument first, so each case also shows the line change.
    ASSERT_NO_FATAL_FAILURE(Retype(tool, QStringLiteral("/x 1")));
    EXPECT_EQ(Sends(tool), "Sends /x with the argument 1 (integer)");
    ASSERT_NO_FATAL_FAILURE(Retype(tool, QString::fromUtf8(c.typed)));
    EXPECT_EQ(Sends(tool), c.sends);
    EXPECT_EQ(Reason(tool), c.reason);
    ExpectDrawnAsTyped(tool, "commandSendsText");
    ExpectDrawnAsTyped(tool, "commandProblemText");
    const bool refused = *c.reason != '\0';
    EXPECT_EQ(OkEnabled(tool), !refused);
    if (refused) {
        ASSERT_NO_FATAL_FAILURE(ExpectReturnRefused(tool, {}));
        return;
    }
    QTest::keyClick(tool, Qt::Key_Return);
    Settle();
    EXPECT_EQ(controller->GetEditTool('S'), nullptr) << "OK closes the tool";
    EXPECT_EQ(StoredCues(), (std::vector<std::string>{"S 4800 " + std::string(c.typed) + "|NETWORK2"}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OscCommandSends,
    ::testing::Values(
        SendsCase{"BlankInTheAddress", "/cue/Door Slam/go", "Sends /cue/Door with the argument \"Slam/go\" (text)", ""},
        SendsCase{"Numbers", "/cue/fade 3 0.5", "Sends /cue/fade with the arguments 3 (integer) and 0.5 (float)", ""},
        SendsCase{"Markup", "/n <b>x</b> 5<6", "Sends /n with the arguments \"<b>x</b>\" (text) and \"5<6\" (text)", ""},
        SendsCase{"MarkupInARefusedText", "<b>go</b>", "",
                  "An OSC command starts with \"/\", as in \"/cue/1/go\"; \"<b>go</b>\" does not."},
        SendsCase{"NoArguments", "/cue/2/go", "", ""},
        SendsCase{"TrailingBlank", "/cue/2/go ", "", ""},
        SendsCase{"RefusedEffectName", "/zarn/sfx/Door Slam/play", "",
                  "A sound effect's name cannot hold a blank: the address ends at the first blank, so "
                  "\"/zarn/sfx/Door Slam/play\" would go out as \"/zarn/sfx/Door\"."}),
    [](const ::testing::TestParamInfo<SendsCase>& info) { return std::string(info.param.name); });

// A stored cue with arguments opens saying what it goes out as.
TEST_F(OscCommandSends, StoredCueWithArgumentsOpensSayingWhatGoesOut) {
    QQuickWindow* tool = OpenOnStoredCue("/cue/Door Slam/go");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Sends(tool), "Sends /cue/Door with the argument \"Slam/go\" (text)");
    EXPECT_TRUE(OkEnabled(tool));
}

// A stored cue whose text cannot be sent opens with the reason shown and OK
// grey; once the text is mended, OK stores it.
TEST_F(OscCommandField, StoredTextThatIsNoAddressOpensRefused) {
    QQuickWindow* tool = OpenOnStoredCue("no slash here");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Reason(tool), osc::CueTextProblem(QStringLiteral("no slash here")).toStdString());
    EXPECT_FALSE(Reason(tool).empty());
    EXPECT_FALSE(OkEnabled(tool));
    ASSERT_NO_FATAL_FAILURE(ExpectReturnRefused(tool, {"S 4837 no slash here|NETWORK1"}));
    ASSERT_NO_FATAL_FAILURE(Retype(tool, QStringLiteral("/no/slash here")));
    EXPECT_TRUE(OkEnabled(tool));
    QTest::keyClick(tool, Qt::Key_Return);
    Settle();
    EXPECT_EQ(controller->GetEditTool('S'), nullptr) << "OK closes the tool";
    EXPECT_EQ(StoredCues(), (std::vector<std::string>{"S 4837 /no/slash here|NETWORK1"}));
}

// The edit paths refresh the edit views on valuesUpdated(); new range and
// cue tools do not.
TEST_F(ToolsMainWindowFixture, OnlyTheEditPathRefreshesOnValuesUpdated) {
    OpenWith(Log().Vamp(2400, 4800, 3));
    auto vamp = StoredEvent('@');
    controller->onEditButton(vamp.get());
    EXPECT_TRUE(QObject::disconnect(controller->GetEditTool('@'), &qt::EditToolController::valuesUpdated,
                                    controller.get(), &qt::MusicalMainController::onEditValueUpdated));
    controller->onVampButton(4800, 7680);
    EXPECT_FALSE(QObject::disconnect(controller->GetEditTool('@'), &qt::EditToolController::valuesUpdated,
                                     controller.get(), &qt::MusicalMainController::onEditValueUpdated));
}

// With no selection the edit bar passes the playhead for both ends: in and
// out show the same bar and beat.
TEST_F(ToolsMainWindowFixture, VampAtThePlayheadHasEqualEnds) {
    OpenWith(Log());
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "vampButtonPressed", Q_ARG(int, 4800), Q_ARG(int, 4800)));
    QObject* toolWindow = ToolWindow('@');
    ASSERT_NE(toolWindow, nullptr);
    Settle();
    EXPECT_EQ(Find(toolWindow, "inBarInput")->property("displayText").toString(), "2");
    EXPECT_EQ(Find(toolWindow, "outBarInput")->property("displayText").toString(), "2");
    EXPECT_EQ(Find(toolWindow, "inBeatInput")->property("displayText").toString(), "3");
    EXPECT_EQ(Find(toolWindow, "outBeatInput")->property("displayText").toString(), "3");
    EXPECT_EQ(toolWindow->property("value").toString(), QStringLiteral("\u221e"));
}

}  // namespace
}  // namespace zarn::test
