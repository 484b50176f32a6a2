// An edit tool on the frame, driven the way the edit tool controllers drive
// it: objects found by name, models and indexes set by name, signals
// connected by signature string. A misspelt name fails here.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <memory>

#include "tests/support/quick/qml_test_environment.h"

namespace {

// A ranged tool (like the cut tool) on the frame: its panel, OK row and id line.
constexpr char kFixtureTool[] = R"(
import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui 1.0

EditTool {
    id: tool
    title: isEdit ? "Edit Cut" : "Create Cut"
    width: panel.comboBoxWidth * 4.5
    height: 330

    signal createRequest(string inBar, string inBeat, string outBar, string outBeat)
    signal toolClosing()
    onWindowClosing: toolClosing()

    ColumnLayout {
        anchors.top: topSpacer.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 10
        focus: true
        Keys.onReturnPressed: buttons.okayClicked()
        Keys.onEscapePressed: buttons.cancelClicked()

        BarAndBeatPanel {
            id: panel
            objectName: "barAndBeatPanel"
            onInBarInputChanged: tool.inBarChanged()
            onInBeatInputChanged: tool.inBeatChanged()
            onPressEnter: buttons.okayClicked()
        }
        StandardEditButtons {
            id: buttons
            Layout.fillWidth: true
            onOkayClicked: {
                tool.createRequest(panel.inBar, panel.inBeat, panel.outBar, panel.outBeat)
                tool.close()
            }
            onCancelClicked: tool.close()
        }
        EventIdLabel {
            objectName: "eventIdLabel"
            value: tool.eventId
        }
    }
}
)";

// SetUp binds this number to the role name "bar" and stores each item's text under it, so both
// uses must share the constant. It lies just above Qt::UserRole (256), clear of the roles Qt keeps
// for itself.
constexpr int kBarRole = 257;

// Beats of the fixture's bars: bar row 2 is in 3/4.
QVariantList BeatsOfBarRow(int row) { return row == 2 ? QVariantList{1, 2, 3} : QVariantList{1, 2, 3, 4}; }

// Stands in for an edit tool controller: it reacts to the tool's signals
// only through names, as the controllers do.
class ControllerRecorder : public QObject {
    Q_OBJECT
public:
    // Keeps a plain pointer to the tool window and looks up its children on each signal, so the
    // window must outlive the recorder.
    explicit ControllerRecorder(QObject* window) : window_(window) {}

    // One entry for each request, holding the bar row that came with the signal. Tests compare the
    // whole list, so a repeated request shows up as well as a missing one.
    QList<QVariant> inBeatRequests;
    QList<QVariant> outBeatRequests;
    // Counts bar and beat changes together, because both signals are connected to
    // inBarBeatChanged_.
    int inPositionChanges = 0;
    QStringList creates;
    int closings = 0;

public slots:
    // Runs inside the emit, since sender and receiver share a thread, so the new beats are in
    // place before the panel's code goes on. Index 2 gives the combo three beats, any other row
    // four.
    void onInBeatInputUpdateRequest(QVariant index) {
        inBeatRequests << index;
        window_->findChild<QObject*>(QStringLiteral("inBeatInput"))
            ->setProperty("model", BeatsOfBarRow(index.toInt()));
    }
    // The same answer for the out side. Select All depends on it coming back during the emit: the
    // last beat can only be picked correctly from the refilled list.
    void onOutBeatInputUpdateRequest(QVariant index) {
        outBeatRequests << index;
        window_->findChild<QObject*>(QStringLiteral("outBeatInput"))
            ->setProperty("model", BeatsOfBarRow(index.toInt()));
    }
    // Reads bar and beat back from the combos, as the signals carry no arguments. With bar row 2
    // (text "3") and beat index 0 the suggested id is "cut-3-1".
    void inBarBeatChanged_() {
        // Counted before the early return below, so a change that is too incomplete to yield an id
        // still counts.
        ++inPositionChanges;
        QObject* bar = window_->findChild<QObject*>(QStringLiteral("inBarInput"));
        QObject* beat = window_->findChild<QObject*>(QStringLiteral("inBeatInput"));
        const QString barText = bar->property("displayText").toString();
        const int beatIndex = beat->property("currentIndex").toInt();
        // A combo without a model or selection has an empty text or index -1. Without this check
        // such a state would produce an id with a missing bar or with beat 0.
        if (barText.isEmpty() || bar->property("currentIndex").toInt() < 0 || beatIndex < 0) return;
        // An existing event keeps its id; suggestions are made only while creating.
        if (!window_->property("isEdit").toBool()) {
            window_->setProperty("eventId", QStringLiteral("cut-%1-%2").arg(barText).arg(beatIndex + 1));
        }
    }
    // Joins the four values with spaces so that a test can compare one string, such as "1 1 4 4",
    // in the order in bar, in beat, out bar, out beat.
    void onCreate(QString inBar, QString inBeat, QString outBar, QString outBeat) {
        creates << QStringList{inBar, inBeat, outBar, outBeat}.join(QLatin1Char(' '));
    }
    void onClosing() { ++closings; }

private:
    QObject* window_;
};

// Makes several short passes, because handling one event can post others that a single pass may
// leave waiting. Each pass returns once nothing is pending, or after about 20 ms.
void ProcessEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class EditToolContract : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the component is compiled, since the fixture's QML imports
        // com.tallowmere.zarn_ui through this path.
        zarn::test::AddProgramImportPath(engine_);
        QQmlComponent component(&engine_);
        // The QML comes from the string above; the URL only serves as its base address and as the
        // file name in error messages, so no such file has to exist.
        component.setData(kFixtureTool, QUrl(QStringLiteral("file:///zarn_ui_contract/FixtureCutTool.qml")));
        // create() hands ownership to the caller. The cast gives null both when creation failed
        // and when the root is not a window, and the assertion then stops before the recorder is
        // given a null window.
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window_) << component.errorString().toStdString();
        recorder_ = std::make_unique<ControllerRecorder>(window_.get());

        bars_.setItemRoleNames({{kBarRole, "bar"}});
        // Rows count from 0 and the texts from 1, so row 2 shows "3". The model takes ownership of
        // each appended item.
        for (const char* bar : {"1", "2", "3", "4", "5"}) {
            auto* item = new QStandardItem;
            item->setData(QString::fromLatin1(bar), kBarRole);
            bars_.appendRow(item);
        }
    }

    // Searches all descendants of the window. A missing name is reported as a failure with that
    // name, but the null is still returned, so the assertion has to be made by the caller.
    QObject* Named(const char* name) {
        QObject* object = window_->findChild<QObject*>(QString::fromLatin1(name));
        EXPECT_TRUE(object) << name;
        return object;
    }

    // The controller's set-up: connections by signature, then the combos.
    void ConnectAndFill() {
        QObject* panel = Named("barAndBeatPanel");
        ASSERT_TRUE(panel);
        // Signature strings are resolved at run time, so a wrong name compiles and connect()
        // returns false; the assertion catches that. With Qt::UniqueConnection a second identical
        // connection also returns false, so this set-up can run only once per test.
        ASSERT_TRUE(QObject::connect(panel, SIGNAL(inBeatInputUpdateRequest(QVariant)), recorder_.get(),
                                     SLOT(onInBeatInputUpdateRequest(QVariant)), Qt::UniqueConnection));
        ASSERT_TRUE(QObject::connect(panel, SIGNAL(outBeatInputUpdateRequest(QVariant)), recorder_.get(),
                                     SLOT(onOutBeatInputUpdateRequest(QVariant)), Qt::UniqueConnection));
        ASSERT_TRUE(QObject::connect(window_.get(), SIGNAL(inBarChanged()), recorder_.get(), SLOT(inBarBeatChanged_()),
                                     Qt::UniqueConnection));
        ASSERT_TRUE(QObject::connect(window_.get(), SIGNAL(inBeatChanged()), recorder_.get(),
                                     SLOT(inBarBeatChanged_()), Qt::UniqueConnection));
        ASSERT_TRUE(QObject::connect(window_.get(), SIGNAL(createRequest(QString, QString, QString, QString)),
                                     recorder_.get(), SLOT(onCreate(QString, QString, QString, QString))));
        ASSERT_TRUE(QObject::connect(window_.get(), SIGNAL(toolClosing()), recorder_.get(), SLOT(onClosing())));

        // The models come after the connections, so changes made while filling already reach the
        // recorder. Tests that count changes therefore reset the counter afterwards.
        for (const char* name : {"inBarInput", "outBarInput"}) {
            Named(name)->setProperty("model", QVariant::fromValue<QObject*>(&bars_));
        }
        Named("inBarInput")->setProperty("currentIndex", 0);  // the model already made it 0
        // Row 3 is bar "4", in four beats, so beat index 3 set below is its last beat. The
        // starting range is thus 1 1 to 4 4.
        Named("outBarInput")->setProperty("currentIndex", 3);
        Named("inBeatInput")->setProperty("model", BeatsOfBarRow(0));
        Named("inBeatInput")->setProperty("currentIndex", 0);
        // The beats are set by hand because setting a bar index from code does not request them.
        // The list goes in before the index, which has to point into it.
        Named("outBeatInput")->setProperty("model", BeatsOfBarRow(3));
        Named("outBeatInput")->setProperty("currentIndex", 3);
        window_->setProperty("isEdit", false);
        window_->setProperty("visible", true);
        // Keyboard focus needs an active window, so activation is asked for once the window is
        // visible and the event passes let it take effect before FocusCombo runs.
        window_->requestActivate();
        ProcessEvents();
    }

    // Focuses the real combo box inside the named CustomComboBox.
    void FocusCombo(const char* name) {
        // The named object is a wrapper; keys have to go to the control it exposes as
        // comboControl. The cast gives null if that property is missing or holds no item.
        auto* combo = qvariant_cast<QQuickItem*>(Named(name)->property("comboControl"));
        ASSERT_TRUE(combo);
        combo->forceActiveFocus();
        ASSERT_TRUE(combo->hasActiveFocus());
    }

    // Sends the events straight to the window, which passes them to the item with active focus, so
    // no system input is involved. Press and release are both sent because controls may act on
    // either.
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &release);
        ProcessEvents();
    }

    // Members are destroyed in reverse order: the recorder goes before the window it points to,
    // and the window before the engine that created it. Keep that order when adding members.
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<ControllerRecorder> recorder_;
    QStandardItemModel bars_;
};

TEST_F(EditToolContract, IsCreatedHiddenWithTheFrameDefaults) {
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(window_->property("title").toString(), "Create Cut");
    EXPECT_EQ(window_->property("eventId").toString(), "");
    EXPECT_EQ(window_->modality(), Qt::ApplicationModal);
    // The tool's bound size became its fixed size.
    EXPECT_EQ(window_->minimumWidth(), 450);
    // The fixture's width is comboBoxWidth * 4.5, so 450 holds for a comboBoxWidth of 100. Equal
    // minimum and maximum sizes are what make the window fixed.
    EXPECT_EQ(window_->maximumWidth(), 450);
    EXPECT_EQ(window_->minimumHeight(), 330);
    EXPECT_EQ(window_->maximumHeight(), 330);
}

TEST_F(EditToolContract, ChoiceInTheOpenInBarListRefillsTheBeatsAndSuggestsAnId) {
    ConnectAndFill();
    EXPECT_EQ(Named("inBarInput")->property("displayText").toString(), "1");
    // Filling the combos has already caused changes, so the count starts again here.
    recorder_->inPositionChanges = 0;

    FocusCombo("inBarInput");
    // The list opens on the current row 0, and two Down presses move the highlight to row 2.
    Key(Qt::Key_Space);  // opens the list
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);  // chooses bar row 2

    EXPECT_EQ(Named("inBarInput")->property("currentIndex").toInt(), 2);
    // Exactly one request, made for the choice itself: moving the highlight past row 1 must not
    // ask for beats.
    ASSERT_EQ(recorder_->inBeatRequests.size(), 1);
    EXPECT_EQ(recorder_->inBeatRequests.front().toInt(), 2);
    EXPECT_TRUE(recorder_->outBeatRequests.isEmpty());
    EXPECT_EQ(Named("inBeatInput")->property("count").toInt(), 3) << "the beats of the chosen bar";
    // Only a lower bound, because refilling the beats may change the beat as well as the bar.
    EXPECT_GE(recorder_->inPositionChanges, 1);
    EXPECT_TRUE(recorder_->creates.isEmpty()) << "Return in the open list is no OK";

    EXPECT_EQ(window_->property("eventId").toString(), "cut-3-1");
    // The text item inside the label is read too, which proves that the binding carries the new id
    // as far as the display.
    QObject* idText = Named("eventIdLabel")->findChild<QObject*>(QStringLiteral("idText"));
    ASSERT_TRUE(idText);
    EXPECT_EQ(idText->property("text").toString(), "cut-3-1");
}

TEST_F(EditToolContract, CodeChangesOfTheBarRequestNoBeats) {
    ConnectAndFill();
    recorder_->inPositionChanges = 0;
    Named("inBarInput")->setProperty("currentIndex", 4);
    ProcessEvents();
    EXPECT_TRUE(recorder_->inBeatRequests.isEmpty());
    EXPECT_TRUE(recorder_->outBeatRequests.isEmpty());
    // One change for the bar alone: no request means no refill, so the beat stays as it was.
    EXPECT_EQ(recorder_->inPositionChanges, 1);
}

// Select All asks for the beats of the first and the last bar, so the out
// beat is the last bar's last beat, not the last of the list held for the
// 3/4 bar chosen before.
TEST_F(EditToolContract, SelectAllRequestsTheBeatsOfTheFirstAndLastBars) {
    ConnectAndFill();
    // Puts the out side on the 3/4 bar with its three beats, so that a selection made from the old
    // list would end on beat 3.
    Named("outBarInput")->setProperty("currentIndex", 2);
    Named("outBeatInput")->setProperty("model", BeatsOfBarRow(2));
    ProcessEvents();
    QMetaObject::invokeMethod(Named("barAndBeatPanel"), "selectAll");
    ProcessEvents();
    EXPECT_EQ(recorder_->inBeatRequests, (QList<QVariant>{0}));
    EXPECT_EQ(recorder_->outBeatRequests, (QList<QVariant>{4}));
    QObject* panel = Named("barAndBeatPanel");
    EXPECT_EQ(panel->property("inBar").toString(), "1");
    EXPECT_EQ(panel->property("inBeat").toString(), "1");
    EXPECT_EQ(panel->property("outBar").toString(), "5");
    // Bar row 4 has four beats, so "4" shows that the list was refilled before the last beat was
    // picked.
    EXPECT_EQ(panel->property("outBeat").toString(), "4");
}

TEST_F(EditToolContract, ReturnInAClosedComboIsOneOkThatClosesTheTool) {
    ConnectAndFill();
    FocusCombo("outBeatInput");
    Key(Qt::Key_Return);
    // The fixture offers two ways to OK, the panel's pressEnter and the layout's Return handler. A
    // key handled by both would give two entries here.
    ASSERT_EQ(recorder_->creates.size(), 1);
    EXPECT_EQ(recorder_->creates.front(), "1 1 4 4");
    EXPECT_EQ(recorder_->closings, 1);
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(EditToolContract, EditingKeepsTheIdTheControllerSet) {
    ConnectAndFill();
    window_->setProperty("isEdit", true);
    window_->setProperty("eventId", QStringLiteral("cut-edited"));
    EXPECT_EQ(window_->property("title").toString(), "Edit Cut");
    Named("inBarInput")->setProperty("currentIndex", 1);
    ProcessEvents();
    // Without the isEdit check in the recorder, moving to bar row 1 would have changed the id to
    // "cut-2-1".
    EXPECT_EQ(window_->property("eventId").toString(), "cut-edited");
}

}  // namespace

#include "edit_tool_contract_test.moc"
