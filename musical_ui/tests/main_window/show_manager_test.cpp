/*
 * Checks how a show manager reports, holds and releases its player, and how an edit model built on
 * that manager tracks sharing, selection and deletion. A two-song change log is built into a
 * player, the player goes to a ShowManager, and the edit-model tests put a qt::EditModel on top of
 * the shared manager. Results are seen from outside through two recorders: one stands in for the
 * notice window, the other listens on the global callback dispatcher. A recorder must exist before
 * the object it watches, since notices and announcements already come out of constructors. The
 * shared-log record is also tested by itself, on files in temporary folders.
 */
#include "musical_ui/controllers/Sources/show_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <stdexcept>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/shared_log_record.h"
#include "musical_ui/tests/main_window/show_fixture.h"
#include "tests/support/temp_dir.h"

namespace zarn {
namespace {

using ::testing::ElementsAre;
using test::AddSongTwo;
using test::TwoSongLog;

// Collects the notices instead of opening windows.
struct Notices {
    // The returned function writes through `this`, so the Notices object must outlive the manager
    // that holds it and must not move.
    ShowManager::NoticePresenter Presenter() {
        return [this](const std::string& message) { shown.push_back(message); };
    }
    std::vector<std::string> shown;
};

// The values announced on the callback bus under one name.
class Announcements {
public:
    // The callback is registered under this object's address, which is also the key the destructor
    // removes it by. A null payload is stored as an empty optional, so an announcement without a
    // value still counts and stays distinct from false.
    explicit Announcements(const std::string& name) {
        notify::callbackDispatcher.AddCallback(this, name, [this](void* data) {
            values.push_back(data ? *static_cast<bool*>(data) : std::optional<bool>());
        });
    }
    // The dispatcher outlives each test; a callback left in it would write into a destroyed vector
    // at the next announcement.
    ~Announcements() { notify::callbackDispatcher.RemoveCallbacksForTarget(this); }
    std::vector<std::optional<bool>> values;
};

TEST(ShowManagerTest, AShowWithoutIssuesShowsNoNotice) {
    test::ShowFixture show;
    auto log = TwoSongLog();
    Notices notices;
    ShowManager manager(show.Player(AddSongTwo(log).Build()), notices.Presenter());
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_EQ(manager.GetCurrentSongNumber(), "1");
    EXPECT_NE(manager.GetEditor(), nullptr);
}

TEST(ShowManagerTest, InvertedEventsAreReportedInOneNoticeWithTheExactText) {
    test::ShowFixture show;
    // The first tick, 5760, lies after the second, 3840, which makes this one event inverted; the
    // selection tests use the same two ticks in rising order.
    auto log = TwoSongLog().Vamp(5760, 3840);
    Notices notices;
    auto player = show.Player(AddSongTwo(log).Build());
    ASSERT_EQ(player->GetInvertedLoopEventCount(), 1u);
    ShowManager manager(player, notices.Presenter());
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0],
              "We have detected and automatically fixed some unusual change log edits. Please review the following "
              "changes to ensure that they work as you expect.\n\n" +
                  player->GetInvertedLoopEventDescription());
    // The expected text above is built from this same description, so an empty one would let the
    // comparison pass on the introduction alone.
    EXPECT_FALSE(player->GetInvertedLoopEventDescription().empty());
}

TEST(ShowManagerTest, WithoutAPresenterANoticeOpensAWindowOfItsOwn) {
    test::ShowFixture show;
    auto log = TwoSongLog().Vamp(5760, 3840);
    ShowManager manager(show.Player(AddSongTwo(log).Build()));
    QQuickView* notice = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* view = qobject_cast<QQuickView*>(window);
        // A view whose QML has not loaded has no root object, so that is tested before its text is
        // read.
        if (view && view->rootObject() &&
            view->rootObject()->property("text").toString().startsWith("We have detected")) {
            notice = view;
        }
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->transientParent(), nullptr);
    // Closed, it goes.
    QPointer<QQuickView> closed(notice);
    notice->close();
    // Deferred deletion normally waits for an event loop, and none runs here; sending those events
    // by hand destroys the view, which the QPointer then shows by turning null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
}

TEST(ShowManagerTest, ASecondPlayerIsRefusedAndTheFirstStays) {
    test::ShowFixture show;
    auto log = TwoSongLog();
    auto player = show.Player(AddSongTwo(log).Build());
    ShowManager manager(player, [](const std::string&) {});
    try {
        // The very player already held is passed again: the refusal depends on a player being
        // present, not on the new one being different.
        manager.SetPlayer(player);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "You must delete the previous player before instantiating a new one!");
    }
    EXPECT_EQ(manager.GetPlayer(), player);
}

TEST(ShowManagerTest, ShutdownReleasesThePlayer) {
    test::ShowFixture show;
    auto log = TwoSongLog();
    auto player = show.Player(AddSongTwo(log).Build());
    ShowManager manager(player, [](const std::string&) {});
    manager.Shutdown();
    EXPECT_EQ(manager.GetPlayer(), nullptr);
    // The one remaining owner is the local `player`, so neither the manager nor anything it made
    // still shares it.
    EXPECT_EQ(player.use_count(), 1);
}

TEST(ShowManagerTest, MarkersComeWithTheBarOfTheirTick) {
    test::ShowFixture show;
    auto log = TwoSongLog().Marker(1920, "Top").Marker(5760, "Bridge");
    auto player = show.Player(AddSongTwo(log).Build());
    ShowManager manager(player, [](const std::string&) {});
    const std::vector<MarkerEntry> markers = manager.GetMarkers();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].barString, player->GetBarString(1920));
    EXPECT_EQ(markers[1].barString, player->GetBarString(5760));
    // Without this, a bar string that is the same for every tick would satisfy the two comparisons
    // above.
    EXPECT_NE(markers[0].barString, markers[1].barString);
}

// One change log version, whether its share was recorded beforehand, and the upload state the
// model must then report.
struct SharedStateCase {
    uint16_t major;
    uint16_t minor;
    bool recorded;
    bool needsUpload;
};

class EditModelSharedStateTest : public ::testing::TestWithParam<SharedStateCase> {};

// Only the record of a confirmed share says a log is shared; its version
// number says nothing (a share may have failed after the save).
TEST_P(EditModelSharedStateTest, OnlyARecordedShareMarksASharedLog) {
    const SharedStateCase& c = GetParam();
    test::ShowFixture show;
    auto log = TwoSongLog().Version(c.major, c.minor);
    const std::string file = "S-" + std::to_string(c.major) + "." + std::to_string(c.minor) + ".logdata";
    auto player = show.Player(AddSongTwo(log).Build(), file);
    // Recorded before the model is built, because the upload state is checked straight after
    // construction.
    if (c.recorded) qt::RecordShared({player->GetChangelogFilename()});
    auto manager = std::make_shared<ShowManager>(player, [](const std::string&) {});
    Announcements upload(notify::names::editModelChangeLogNeedsUpload);
    Announcements save(notify::names::editModelChangeLogNeedsSave);
    qt::EditModel model(manager, true);
    EXPECT_EQ(model.changeLogNeedsUpload, c.needsUpload);
    EXPECT_FALSE(model.changeLogNeedsSave);
    // Exactly one announcement, carrying the value: the constructor announces the upload state
    // even when it is false, but says nothing about saving.
    EXPECT_THAT(upload.values, ElementsAre(std::optional<bool>(c.needsUpload)));
    EXPECT_TRUE(save.values.empty());
    EXPECT_EQ(model.currentSongNumber, "1");
}

// Versions 3.0 and 3.2 each appear with and without a record, so an answer drawn from the version
// number would fail two of the four.
INSTANTIATE_TEST_SUITE_P(Versions, EditModelSharedStateTest,
                         ::testing::Values(SharedStateCase{3, 2, false, true}, SharedStateCase{3, 0, false, true},
                                           SharedStateCase{3, 0, true, false},
                                           SharedStateCase{3, 2, true, false}));

TEST(SharedLogRecord, ListsOnlyTheFilesOfItsFolderThatWereRecorded) {
    test::TempDir folder;
    const std::string shared = folder.file("S-3.0.logdata");
    const std::string other = folder.file("S-3.1.logdata");
    EXPECT_FALSE(qt::IsRecordedShared(shared));
    qt::RecordShared({shared});
    // A second call must add to the folder's record; if it replaced it, the check of the first
    // file below would fail.
    qt::RecordShared({other});
    EXPECT_TRUE(qt::IsRecordedShared(shared));
    EXPECT_TRUE(qt::IsRecordedShared(other));
    test::TempDir elsewhere;
    EXPECT_FALSE(qt::IsRecordedShared(elsewhere.file("S-3.0.logdata")));
    // A record that does not read lists nothing.
    elsewhere.write(qt::kSharedLogRecordName, "{not json");
    EXPECT_FALSE(qt::IsRecordedShared(elsewhere.file("S-3.0.logdata")));
    EXPECT_FALSE(qt::IsRecordedShared(""));
}

class EditModelSelectionTest : public ::testing::Test {
protected:
    // Ticks 3840 to 5760 give a vamp in order, two markers share tick 1920, and one OSC event sits
    // at 7680. The lists are refreshed here because the tests read them directly.
    void Load(bool oscEnabled) {
        auto log = TwoSongLog().Vamp(3840, 5760).Marker(1920, "A").Marker(1920, "B").Osc(7680, "NETWORK1", "/go");
        manager = std::make_shared<ShowManager>(show.Player(AddSongTwo(log).Build()), [](const std::string&) {});
        model = std::make_unique<qt::EditModel>(manager, oscEnabled);
        model->RefreshEvents();
        model->RefreshMarkers();
    }
    // Returns the first match, or null if there is none. The pointer is borrowed from
    // `model->events` and is good only while that list keeps the event.
    const cmn::ZarnEvent* EventWithCode(uint8_t code) {
        for (const auto& event : model->events) {
            if (event->code() == code) return event.get();
        }
        return nullptr;
    }

    test::ShowFixture show;
    std::shared_ptr<ShowManager> manager;
    std::unique_ptr<qt::EditModel> model;
    // Listening starts before Load builds the model, so the exact counts in the tests also prove
    // that loading announces no selection.
    Announcements selection{notify::names::editModelUpdatedSelectedZarnEvent};
};

TEST_F(EditModelSelectionTest, AnEqualCopyIsSelectedByItsOwnPointerAndAReselectionIsSilent) {
    Load(true);
    const cmn::ZarnEvent* vamp = EventWithCode('@');
    ASSERT_NE(vamp, nullptr);
    // Equal in content but at another address, so a selection that looked up the matching listed
    // event would end with a different pointer.
    const std::shared_ptr<cmn::ZarnEvent> copy = CL::CopyZarnEvent(*vamp);
    model->SetSelectedEvent(copy.get());
    EXPECT_EQ(model->selectedEvent, copy.get());
    EXPECT_EQ(selection.values.size(), 1u);
    model->SetSelectedEvent(copy.get());
    EXPECT_EQ(selection.values.size(), 1u);
}

TEST_F(EditModelSelectionTest, WithOscOffAnOscEventClearsTheSelectionAndIsNeverDeleted) {
    Load(false);
    const cmn::ZarnEvent* osc = EventWithCode('S');
    ASSERT_NE(osc, nullptr);
    model->SetSelectedEvent(EventWithCode('@'));
    model->SetSelectedEvent(osc);
    EXPECT_EQ(model->selectedEvent, nullptr);
    // One announcement for selecting the vamp, one for clearing it when the OSC event is refused.
    EXPECT_EQ(selection.values.size(), 2u);
    // Set directly, since SetSelectedEvent would refuse it; this is how the deletion's own check
    // for OSC events is reached.
    model->selectedEvent = osc;
    model->DeleteSelectedEvent();
    EXPECT_EQ(model->selectedEvent, osc);
    EXPECT_EQ(manager->GetChangeLogPanelEvents().size(), model->events.size());
}

TEST_F(EditModelSelectionTest, DeletingTheSelectedEventRemovesItFromTheChangeLog) {
    Load(true);
    const std::size_t before = model->events.size();
    model->SetSelectedEvent(EventWithCode('@'));
    model->DeleteSelectedEvent();
    EXPECT_EQ(model->selectedEvent, nullptr);
    EXPECT_EQ(manager->GetChangeLogPanelEvents().size(), before - 1);
    // Selecting announces once and the deletion, which clears the selection, once more.
    EXPECT_EQ(selection.values.size(), 2u);
}

TEST_F(EditModelSelectionTest, TwoMarkersOnOneTickMapItToTheLaterRow) {
    Load(true);
    ASSERT_EQ(model->markers.size(), 2u);
    // Both markers sit on tick 1920 in rows 0 and 1, and the map has one entry per tick, so row 1
    // wins. Row 0 can still be selected by its pointer, as the next step shows.
    EXPECT_EQ(model->markerRowByTick.at(1920), 1);
    model->SetSelectedEvent(model->markers[0]);
    EXPECT_EQ(model->selectedEvent, model->markers[0]);
}

}  // namespace
}  // namespace zarn
