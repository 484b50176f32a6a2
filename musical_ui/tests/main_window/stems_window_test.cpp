// The stems as the sound operator sets them in the window: the menu's
// "Stems..." (or the Audio Manager's), a track moved with its row's chooser,
// a stem made with the field and its button, refused names said in red, each
// edit an undo step of the edit bar, saved with the change log and there
// again after a restart.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/stems_window_controller.h"
#include "musical_ui/tests/main_window/main_window_fixture.h"
#include "musical_ui/tests/main_window/window_edit_steps.h"

namespace zarn::test {
namespace {

// The demo show's tracks (port << 4 | channel, both from 0): port 1,
// channels 1 to 3 as the operator counts them.
constexpr std::uint16_t kPiano = 0x00;
constexpr std::uint16_t kStrings = 0x01;
constexpr std::uint16_t kBass = 0x02;

// Steps shared by the tests below. Most hold ASSERT checks, which return from the helper alone, so
// a test wraps the call in ASSERT_NO_FATAL_FAILURE to stop there instead of running on with a
// missing window or item.
class StemsWindowTest : public MainWindowFixture {
protected:
    // Also serves as the restart: after controller.reset() the same call opens the window again,
    // and the stems read then can be held against the ones saved.
    void OpenShown() {
        Open();
        ASSERT_TRUE(DrainBus());
        window->setProperty("visible", true);
    }

    // Triggers the menu's action itself rather than clicking through the menu. The window is
    // checked right after the trigger with no wait, so opening has to be complete when the trigger
    // returns.
    void OpenFromMenu() {
        QObject* action = Menu() ? Menu()->findChild<QObject*>(QStringLiteral("stemsAction")) : nullptr;
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->property("text").toString(), "Stems...");
        ASSERT_TRUE(QMetaObject::invokeMethod(action, "trigger"));
        ASSERT_NE(StemsWindow(), nullptr);
        ASSERT_TRUE(StemsWindow()->property("visible").toBool());
    }
    // Asks the controller afresh on each call, since the window comes and goes within a test; null
    // while no stems window is open. Keep no result of it across Close().
    QObject* StemsWindow() const {
        return controller->GetStemsWindow() ? controller->GetStemsWindow()->GetQmlObject() : nullptr;
    }
    // The button's signal alone doesn't prove the window gone: the wait ends once the controller
    // has let go of its stems window, which is also when StemsWindow() turns null.
    void Close() {
        Click(StemsWindow(), "closeButton");
        ASSERT_TRUE(WaitUntil([&] { return controller->GetStemsWindow() == nullptr; }));
    }

    // Fires the button's clicked signal by name, so neither position nor focus matters. Invoking a
    // signal works on a disabled button too, hence the check of "enabled" first: the operator
    // could not click it.
    static void Click(QObject* in, const char* button) {
        ASSERT_NE(in, nullptr);
        QObject* found = in->findChild<QObject*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        ASSERT_TRUE(found->property("enabled").toBool()) << button;
        ASSERT_TRUE(QMetaObject::invokeMethod(found, "clicked")) << button;
    }

    // The items of that name the window draws: the rows' cells too, which
    // the list makes as items of the window, not as children of an object.
    std::vector<QQuickItem*> Drawn(const char* name) const {
        std::vector<QQuickItem*> found;
        auto* stems = qobject_cast<QQuickWindow*>(StemsWindow());
        // With no window open the walk starts from a null item, which the loop skips, and the
        // result is empty.
        std::vector<QQuickItem*> open{stems ? stems->contentItem() : nullptr};
        // Walks the tree of visual children with a stack of its own. The child pushed last is
        // looked at first, so the items found are not in the order of the rows. An item counts by
        // being in the tree; its "visible" property is not looked at.
        while (!open.empty()) {
            QQuickItem* item = open.back();
            open.pop_back();
            if (!item) continue;
            if (item->objectName() == QLatin1String(name)) found.push_back(item);
            const QList<QQuickItem*> children = item->childItems();
            open.insert(open.end(), children.begin(), children.end());
        }
        return found;
    }
    std::vector<QString> DrawnTexts(const char* name) const {
        std::vector<QString> texts;
        for (QQuickItem* cell : Drawn(name)) texts.push_back(cell->property("text").toString());
        // Sorted because the walk gives no row order. Equal texts are kept, so three tracks on
        // port 1 give "1", "1", "1", and a missing cell shows as a shorter list.
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // The chooser of a track's row.
    QObject* Chooser(std::uint16_t trackId) const {
        // Rows are told apart by the chooser's own "trackId", not by their place; null when no row
        // for the track is drawn.
        for (QObject* chooser : Drawn("stemChooser")) {
            if (chooser->property("trackId").toInt() == trackId) return chooser;
        }
        return nullptr;
    }
    // What each row's chooser shows, by track.
    std::map<std::uint16_t, QString> ShownStems() const {
        // A track without a chooser has no entry, so comparing the whole map also proves which
        // rows are there. Reading one track with [] gives an empty text for a missing row, which
        // matches no stem name.
        std::map<std::uint16_t, QString> shown;
        for (QObject* chooser : Drawn("stemChooser")) {
            shown[static_cast<std::uint16_t>(chooser->property("trackId").toInt())] =
                chooser->property("displayText").toString();
        }
        return shown;
    }
    // The operator opens a row's chooser and clicks a stem in its list.
    void Choose(std::uint16_t trackId, const QString& stem) {
        QObject* chooser = Chooser(trackId);
        ASSERT_NE(chooser, nullptr) << trackId;
        ASSERT_TRUE(chooser->property("enabled").toBool());
        // The chooser hands out its inner combo box and popup as properties, so the steps below
        // don't search for them by name.
        QObject* combo = qvariant_cast<QObject*>(chooser->property("comboControl"));
        ASSERT_NE(combo, nullptr);
        QObject* popup = qvariant_cast<QObject*>(chooser->property("choices"));
        ASSERT_NE(popup, nullptr);
        // The popup has to be open before its list is asked for a row, as the list makes its rows
        // only when it shows them.
        ASSERT_TRUE(QMetaObject::invokeMethod(popup, "open"));
        auto* list = qvariant_cast<QQuickItem*>(combo->property("popupList"));
        ASSERT_NE(list, nullptr);
        // The place in the window's stemNames is taken as the row in the popup's list, so both
        // must keep the same order. An unknown stem gives -1 and stops here, before the list is
        // asked for it.
        const int index = StemsWindow()->property("stemNames").toStringList().indexOf(stem);
        ASSERT_GE(index, 0) << stem.toStdString();
        QQuickItem* row = nullptr;
        // itemAtIndex gives null until the list has made that row, so it is asked again until the
        // row exists.
        ASSERT_TRUE(WaitUntil([&] {
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
            return row != nullptr;
        })) << "the list shows " << stem.toStdString();
        ASSERT_TRUE(QMetaObject::invokeMethod(row, "clicked"));
    }
    // A name typed into the field, then "Make Stem".
    void MakeStem(const QString& name) {
        // Doesn't look at the outcome, so the same step serves names that are taken and names that
        // are refused; the caller checks Problem() and StoredStems().
        QObject* field = StemsWindow()->findChild<QObject*>(QStringLiteral("newStemField"));
        ASSERT_NE(field, nullptr);
        // Sets the text in one go, without focus or keys; ANameTypedAndReturnMakesTheStem covers
        // real typing.
        field->setProperty("text", name);
        Click(StemsWindow(), "newStemButton");
    }
    QObject* ProblemLine() const { return StemsWindow()->findChild<QObject*>(QStringLiteral("stemProblemText")); }
    // Empty when no problem is on screen: text left in a hidden line doesn't count.
    QString Problem() const {
        QObject* line = ProblemLine();
        return line && line->property("visible").toBool() ? line->property("text").toString() : QString();
    }

    // Reads the active change log itself, not what the window shows, so a test can tell an edit
    // that was stored from one that was only drawn. The result is built while the shared lock is
    // still held and belongs to the caller, who can keep it as a snapshot to compare with later.
    static CL::StemAssignment StoredStems() {
        const ActiveChangeLogShared lock;
        return lock.Get().GetStems();
    }

    // Holds references to the fixture's window and controller, not their values at this point, so
    // it goes on working after the controller is reset and the window opened anew.
    WindowEditSteps steps{window, controller};
};

TEST_F(StemsWindowTest, ListsTheTracksWithTheirInstrumentPortChannelAndStem) {
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    auto* stems = qobject_cast<QWindow*>(StemsWindow());
    // Modal for the whole application: while it is open the main window takes no input, which is
    // why the tests close it before they click the edit bar.
    EXPECT_EQ(stems->modality(), Qt::ApplicationModal);
    EXPECT_EQ(stems->transientParent(), qobject_cast<QWindow*>(window));
    EXPECT_EQ(stems->title(), "Stems");

    const std::vector<CL::StemTrack> rows = controller->GetStemsWindow()->GetTracks()->Tracks();
    ASSERT_EQ(rows.size(), 3u);
    struct Row {
        std::uint16_t id;
        const char* name;
        const char* instrument;
        unsigned channel;
        const char* stem;
    };
    // Ids count from 0 and the window from 1: the bass, 0x02, has port 0 and channel 2 and is
    // listed as port 1, channel 3.
    const Row expected[] = {{kPiano, "Piano", "Acoustic Grand Piano", 1, "Keys"},
                            {kStrings, "Strings", "String Ensemble 1", 2, "Strings"},
                            {kBass, "Bass", "Acoustic Bass", 3, "Guitars and bass"}};
    auto* model = controller->GetStemsWindow()->GetTracks();
    // Looked up backwards below, from role name to role number, so the test relies on the same
    // names the QML uses and on no enum of the model.
    const QHash<int, QByteArray> roles = model->roleNames();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = model->index(row, 0);
        EXPECT_EQ(index.data(roles.key("trackId")).toInt(), expected[row].id);
        EXPECT_EQ(index.data(roles.key("trackName")).toString(), expected[row].name);
        EXPECT_EQ(index.data(roles.key("instrument")).toString(), expected[row].instrument);
        EXPECT_EQ(index.data(roles.key("port")).toUInt(), 1u);
        EXPECT_EQ(index.data(roles.key("channel")).toUInt(), expected[row].channel);
    }
    // What the window shows: the names and instruments in its cells, and
    // each row's chooser on the track's stem.
    EXPECT_EQ(DrawnTexts("trackNameText"), (std::vector<QString>{"Bass", "Piano", "Strings"}));
    EXPECT_EQ(DrawnTexts("instrumentText"),
              (std::vector<QString>{"Acoustic Bass", "Acoustic Grand Piano", "String Ensemble 1"}));
    EXPECT_EQ(DrawnTexts("portText"), (std::vector<QString>{"1", "1", "1"})) << "ports count from 1, as channels do";
    EXPECT_EQ(DrawnTexts("channelText"), (std::vector<QString>{"1", "2", "3"}));
    EXPECT_EQ(ShownStems(), (std::map<std::uint16_t, QString>{
                                 {kPiano, "Keys"}, {kStrings, "Strings"}, {kBass, "Guitars and bass"}}));
    // Effects is among the outputs although no track is assigned to it.
    EXPECT_EQ(StemsWindow()->findChild<QObject*>(QStringLiteral("soundingStemsText"))->property("text").toString(),
              "Outputs: Keys, Guitars and bass, Strings, Effects");
    EXPECT_EQ(Problem(), QString());
}

TEST_F(StemsWindowTest, MovesAndMakesStemsRefusesNamesInWordsAndUndoesEachStep) {
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    // The starting point: nothing to save yet, so the later changes of canSave come from the edits
    // made here.
    EXPECT_FALSE(steps.MenuAllows("canSave"));

    // The piano into the strings' stem: the keys have no track left.
    ASSERT_NO_FATAL_FAILURE(Choose(kPiano, "Strings"));
    // Only moved tracks are stored. The strings track shows "Strings" as well but has no entry,
    // since that is its stem without any move.
    EXPECT_EQ(StoredStems().movedTracks, (std::map<std::uint16_t, std::string>{{kPiano, "Strings"}}));
    EXPECT_EQ(ShownStems()[kPiano], "Strings");
    // Keys drops out because the piano was its only track; Effects stays without one.
    EXPECT_EQ(StemsWindow()->property("soundingStems").toString(), "Guitars and bass, Strings, Effects");
    EXPECT_TRUE(steps.MenuAllows("canSave"));

    // A stem of its own, made by name: offered to every row, which keep
    // showing their own stems.
    ASSERT_NO_FATAL_FAILURE(MakeStem("Pit Piano"));
    EXPECT_EQ(Problem(), QString());
    EXPECT_EQ(StoredStems().addedStems, std::vector<std::string>{"Pit Piano"});
    EXPECT_EQ(StemsWindow()->property("newStemName").toString(), QString()) << "the field is empty again";
    EXPECT_TRUE(StemsWindow()->property("stemNames").toStringList().contains("Pit Piano"));
    EXPECT_EQ(ShownStems(), (std::map<std::uint16_t, QString>{
                                 {kPiano, "Strings"}, {kStrings, "Strings"}, {kBass, "Guitars and bass"}}));
    // An added stem is listed at once, after the others, though no track is on it yet.
    EXPECT_EQ(StemsWindow()->property("soundingStems").toString(), "Guitars and bass, Strings, Effects, Pit Piano");
    // Their lists open on their own stems too, not on the first of the new list.
    EXPECT_TRUE(WaitUntil([&] {
        // The names are read again on each try, as the list may still be catching up. Each
        // chooser's index must be the place of its own stem in the new list.
        const QStringList names = StemsWindow()->property("stemNames").toStringList();
        const std::vector<QQuickItem*> choosers = Drawn("stemChooser");
        return std::all_of(choosers.begin(), choosers.end(), [&](QQuickItem* chooser) {
            return chooser->property("currentIndex").toInt() == names.indexOf(chooser->property("stem").toString());
        });
    }));

    // Refused names are said in red under the field, which keeps the name;
    // nothing changes.
    const CL::StemAssignment before = StoredStems();
    struct Refusal {
        const char* name;
        const char* words;
    };
    // Case makes no difference, against a stem of the show ("keys") or an added one ("PIT PIANO").
    // Spaces at the ends are dropped before the check: " Keys " is refused as "Keys", and three
    // spaces count as no name.
    for (const Refusal& refusal : {Refusal{"", "A stem needs a name."},
                                   Refusal{"keys", "The stem name \"keys\" is already taken."},
                                   Refusal{"PIT PIANO", "The stem name \"PIT PIANO\" is already taken."},
                                   Refusal{" Keys ", "The stem name \"Keys\" is already taken."},
                                   Refusal{"   ", "A stem needs a name."},
                                   Refusal{"Brass/Reeds", "cannot name a file or a port"}}) {
        SCOPED_TRACE(refusal.name);
        ASSERT_NO_FATAL_FAILURE(MakeStem(refusal.name));
        EXPECT_TRUE(Problem().contains(refusal.words)) << Problem().toStdString();
        EXPECT_EQ(ProblemLine()->property("color").value<QColor>(), QColor("#DC143C"));
        // The field keeps the text just as typed, so " Keys " still has its spaces although the
        // message quotes "Keys".
        EXPECT_EQ(StemsWindow()->property("newStemName").toString(), refusal.name);
        EXPECT_EQ(StoredStems(), before);
        EXPECT_EQ(steps.DialogTitle(), QString()) << "said in the window, not in a message";
    }

    // The next edit that goes through clears the line.
    ASSERT_NO_FATAL_FAILURE(Choose(kPiano, "Pit Piano"));
    EXPECT_EQ(Problem(), QString());
    EXPECT_EQ(StoredStems().movedTracks.at(kPiano), "Pit Piano");
    // The edit bar below gets real mouse clicks in the main window, which this modal window would
    // hold back while open.
    ASSERT_NO_FATAL_FAILURE(Close());

    // The edit bar takes each step back, newest first.
    steps.ClickBar("undoButtonControl");
    // Three steps were made: piano to Strings, Pit Piano added, piano to Pit Piano. The first undo
    // takes back the last move only, so the piano is on Strings again and the added stem remains.
    EXPECT_EQ(StoredStems().movedTracks.at(kPiano), "Strings");
    steps.ClickBar("undoButtonControl");
    // This also shows that the refused names left no undo steps: one lying between would have been
    // undone here instead, with Pit Piano still there.
    EXPECT_TRUE(StoredStems().addedStems.empty());
    steps.ClickBar("undoButtonControl");
    EXPECT_TRUE(StoredStems().Empty());
    // With all steps undone the change log is as it was opened, so there is nothing to save.
    EXPECT_FALSE(steps.MenuAllows("canSave"));
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    EXPECT_EQ(ShownStems()[kPiano], "Keys");
    EXPECT_FALSE(StemsWindow()->property("stemNames").toStringList().contains("Pit Piano"));
    ASSERT_NO_FATAL_FAILURE(Close());

    // Redone and saved: there again after a restart.
    for (int i = 0; i < 3; ++i) steps.ClickBar("redoButtonControl");
    steps.ClickBar("saveControl");
    ASSERT_EQ(steps.DialogTitle(), "Save Complete");
    // The message box has to be answered before the window is taken down.
    steps.AcceptDialog();
    controller.reset();
    // Objects given to deleteLater go only when their deferred delete events are handled. No event
    // loop runs here, so they are sent by hand, and the old windows are gone before the new ones
    // are made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    // One entry only: the later move replaced the one to Strings, as a track has a single stem.
    EXPECT_EQ(StoredStems().movedTracks, (std::map<std::uint16_t, std::string>{{kPiano, "Pit Piano"}}));
    EXPECT_EQ(StoredStems().addedStems, std::vector<std::string>{"Pit Piano"});
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    EXPECT_EQ(ShownStems()[kPiano], "Pit Piano");
}

TEST_F(StemsWindowTest, TheAudioManagerListsTheStemsAndOpensTheWindowAboveItself) {
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    QObject* action = Menu()->findChild<QObject*>(QStringLiteral("audioManagerAction"));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(action, "trigger"));
    ASSERT_NE(controller->GetAudioManager(), nullptr);
    QObject* audio = controller->GetAudioManager()->GetQmlObject();
    ASSERT_NE(audio, nullptr);
    // Kept across the edit on purpose: the same text item must show the new stem later, without
    // the Audio Manager being reopened.
    QObject* listed = audio->findChild<QObject*>(QStringLiteral("stemsText"));
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->property("text").toString(), "Keys, Guitars and bass, Strings, Effects");

    Click(audio, "stemsButton");
    ASSERT_NE(StemsWindow(), nullptr);
    // The window belongs to the one it was opened from, here the Audio Manager rather than the
    // main window, so it stays above it.
    EXPECT_EQ(qobject_cast<QWindow*>(StemsWindow())->transientParent(), qobject_cast<QWindow*>(audio));
    ASSERT_NO_FATAL_FAILURE(MakeStem("Click track"));
    ASSERT_NO_FATAL_FAILURE(Close());
    EXPECT_EQ(listed->property("text").toString(), "Keys, Guitars and bass, Strings, Effects, Click track");
    EXPECT_TRUE(audio->property("visible").toBool()) << "the Audio Manager stays open";
}

TEST_F(StemsWindowTest, ANameTypedAndReturnMakesTheStem) {
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    auto* stems = qobject_cast<QQuickWindow*>(StemsWindow());
    stems->requestActivate();
    // Key events go to the item with focus in the active window, so the window must be active and
    // the field's inner editor focused before the first letter.
    ASSERT_TRUE(QTest::qWaitForWindowActive(stems));
    QObject* field = StemsWindow()->findChild<QObject*>(QStringLiteral("newStemField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(field, "forceActiveFocus"));
    auto* editor = field->findChild<QQuickItem*>(QStringLiteral("editor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return editor->hasActiveFocus(); }));
    // The field selects its text once focused, by a call queued then.
    QCoreApplication::sendPostedEvents();
    // Typed letter by letter. A selection still queued at this point could mark letters already
    // typed, and the next letter would replace them.
    for (const char letter : std::string("Click track")) QTest::keyClick(stems, letter);
    // Return alone must do what the button does: store the stem and empty the field.
    QTest::keyClick(stems, Qt::Key_Return);
    EXPECT_EQ(StoredStems().addedStems, std::vector<std::string>{"Click track"});
    EXPECT_EQ(StemsWindow()->property("newStemName").toString(), QString());
}

TEST_F(StemsWindowTest, AChangeLogThatMayNotBeEditedShowsTheStemsOnly) {
    ASSERT_NO_FATAL_FAILURE(OpenShown());
    // Taken away before the window opens, so it comes up read-only; the menu still opens it and
    // the rows still show their stems.
    controller->SetAdminPermission(false);
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu());
    EXPECT_FALSE(Chooser(kPiano)->property("enabled").toBool());
    EXPECT_FALSE(StemsWindow()->findChild<QObject*>(QStringLiteral("newStemButton"))->property("enabled").toBool());
    EXPECT_EQ(ShownStems()[kPiano], "Keys");
}

}  // namespace
}  // namespace zarn::test
