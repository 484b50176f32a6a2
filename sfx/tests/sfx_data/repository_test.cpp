// The sound-effect definitions kept in the active change log. Every call runs
// under a deadline: taking the change log's lock twice on one thread would
// otherwise hang the test instead of failing it.
#include <any>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/editor_exceptions.h"
#include "sfx/Sources/cross_platform/change_log_sfx_repository.h"
#include "tests/support/changelogs/active_change_log_scope.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/output_capture.h"
#include "tests/support/shows/show_builder.h"

namespace {

using zarn::audio::ChangeLogSfxRepository;
using zarn::audio::sfx::SfxDto;

// Runs the call on its own thread and gives its result or its exception.
// Past the deadline the process ends: the stuck thread cannot be joined.
template <typename F>
auto Within(F&& call) -> decltype(call()) {
    using Result = decltype(call());
    // Shared between this function and the thread, because a packaged_task cannot be copied and
    // must outlive whichever of the two finishes first.
    auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(call));
    std::future<Result> result = task->get_future();
    // Detached, since destroying a joinable std::thread ends the program, and joining a stuck one
    // would bring back the very hang this avoids.
    std::thread([task] { (*task)(); }).detach();
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "A repository call did not return within 20 s: the change log's lock is taken twice.\n");
        std::fflush(stderr);
        // Leaves without running destructors or exit handlers, which might wait for the lock that
        // the stuck thread holds.
        std::_Exit(1);
    }
    // Returns the value or rethrows on the calling thread what the call threw there, so
    // EXPECT_THROW and catch work around Within as if the call had been direct.
    return result.get();
}

// Gives every field a value that differs from the record's defaults, so a field lost on the way
// shows up. The levels 0.75, 0.25 and 0.125 are exact in binary and can be compared without a
// tolerance.
CL::SfxProperties Props(const std::string& effectId, const std::string& name, const std::string& outputPath,
                        int effectIdIndex) {
    CL::SfxProperties properties = zarn::test::SfxProps(effectId, outputPath);
    properties.setName(name);
    properties.setEffectIdIndex(effectIdIndex);
    properties.setVolume(0.75f);
    properties.setPan(0.25f);
    properties.setReverb(0.125f);
    properties.setFadeInMs(100);
    properties.setFadeOutMs(200);
    properties.setRepeats(2);
    return properties;
}

// Returned unbuilt, so that each test can add its own effects before Show builds the log.
zarn::test::ChangeLogBuilder OneSongLog() {
    zarn::test::ChangeLogBuilder builder("Show");
    builder.Song("1", "Song 1", 480, 1920);
    return builder;
}

// A show of one song, the change log made active, and the show's editor.
class Show {
public:
    explicit Show(const zarn::test::ChangeLogBuilder& log)
        : show_(zarn::test::BuildShow("Show", {SongDef()})), active_(log.Build()), editor_(show_) {}
    // The pointer leads into this object, so the Show must outlive every repository that holds it;
    // the tests declare the Show first for that reason.
    CL::Editor* editor() { return &editor_; }

private:
    // Static, because the constructor calls it while the members are still being set up. Number
    // and length match the song in OneSongLog. The method hides the type of the same name, so the
    // type is written out in full.
    static zarn::test::SongDef SongDef() {
        zarn::test::SongDef def;
        def.number = "1";
        def.name = "Song 1";
        def.length = 1920;
        return def;
    }
    // The order of these members matters: they are built from top to bottom, so the show exists
    // and the change log is active before the editor is made, and they are destroyed in reverse.
    zarn_midi::ShowData show_;
    zarn::test::ActiveChangeLogScope active_;
    CL::Editor editor_;
};

struct StoredEffect {
    std::string eventId;
    uint32_t tick;
    CL::SfxProperties properties;
};

// Reads the change log directly and not through the repository, so tests can see fields that the
// repository leaves out of its records, such as the output path and the index.
std::vector<StoredEffect> StoredEffects() {
    ActiveChangeLogShared reader;
    std::vector<StoredEffect> effects;
    for (const auto& stored : reader.Get().GetSoundEffects()) {
        // Copies each value while the reader lives, so the returned list stays valid after the log
        // changes.
        effects.push_back({stored->EventId(), stored->abs_time(), stored->sfx_properties()});
    }
    return effects;
}

// Takes a std::runtime_error from the reader as "none active"; any other exception passes through
// and fails the test.
bool ActiveChangeLogExists() {
    try {
        ActiveChangeLogShared reader;
        reader.Get();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Before any other test of the process has made a change log active.
TEST(ChangeLogSfxRepositoryWithoutLog, ReadsFailWithoutTouchingALog) {
    // Tests in one process share the active change log, so if another one ran first, the state
    // wanted here can no longer be had.
    if (ActiveChangeLogExists()) GTEST_SKIP() << "a change log is already active in this process";
    ChangeLogSfxRepository repository;
    EXPECT_THROW(Within([&] { return repository.Get(); }), std::runtime_error);
    EXPECT_THROW(Within([&] { return repository.GetById(std::string("sfx.001")); }), std::runtime_error);
}

TEST(ChangeLogSfxRepositoryEditor, ChangesAndIdsNeedAnEditor) {
    // One effect is stored so that Update and Delete would have something to change if they got
    // past the check.
    Show show(OneSongLog().ShowSfx("sfx.001", Props("door", "Door", "", 0)));
    ChangeLogSfxRepository repository;
    // Wrapping the calls as functions without a result drops the returned ids, so all five fit in
    // one list.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Save", [&] { repository.Save(SfxDto::builder().eventId("sfx.002").build()); }},
        {"Update", [&] { repository.Update(std::string("sfx.001"), SfxDto::builder().build()); }},
        {"Delete", [&] { repository.Delete(std::string("sfx.001")); }},
        {"GenerateEventId", [&] { repository.GenerateEventId(); }},
        {"PreviewEventId", [&] { repository.PreviewEventId(); }},
    };
    for (const auto& [what, call] : calls) {
        try {
            Within(call);
            ADD_FAILURE() << what << " ran without an editor";
        } catch (const std::logic_error& error) {
            // The text is checked too, because std::invalid_argument, thrown for a wrong id type,
            // is also a std::logic_error and would be caught here.
            EXPECT_STREQ(error.what(), "ChangeLogSfxRepository has no editor") << what;
        }
    }
    EXPECT_EQ(StoredEffects().size(), 1u);
    // Reading needs no editor, only an active change log.
    EXPECT_EQ(Within([&] { return repository.Get(); }).size(), 1u);

    repository.SetEditor(show.editor());
    // The first free number is still 2, after the stored "sfx.001": the refused calls above used
    // none up.
    EXPECT_EQ(Within([&] { return repository.PreviewEventId(); }), "sfx.002");
    // A copied repository works with the same editor, not with one of its own.
    const ChangeLogSfxRepository copy = repository;
    EXPECT_EQ(copy.GetEditor(), show.editor());
}

TEST(ChangeLogSfxRepositoryRead, StoredEffectsComeBackAsPrimaryRecords) {
    // The ids are stored out of order and both effects have an output path and an index, so
    // sorting or dropped fields become visible.
    Show show(OneSongLog()
                  .ShowSfx("sfx.004", Props("door", "Door", "OUT1", 3))
                  .ShowSfx("sfx.002", Props("bell", "Bell", "OUT2", 1)));
    ChangeLogSfxRepository repository(show.editor());
    const std::vector<SfxDto> effects = Within([&] { return repository.Get(); });
    ASSERT_EQ(effects.size(), 2u);
    const SfxDto& door = effects[0];
    EXPECT_EQ(door.eventId(), "sfx.004");
    EXPECT_EQ(door.effectId(), "door");
    // The path is not stored but formed from the effect id: "door" becomes "door.sfx".
    EXPECT_EQ(door.effectPath(), "door.sfx");
    EXPECT_EQ(door.type(), zarn::audio::PRIMARY);
    // The log holds "OUT1" and index 3, yet the record shows neither. It is therefore not a full
    // picture of the stored effect.
    EXPECT_EQ(door.outputPath(), "");
    EXPECT_EQ(door.effectIdIndex(), 0);
    EXPECT_EQ(door.name(), "Door");
    EXPECT_EQ(door.volume(), 0.75f);
    EXPECT_EQ(door.pan(), 0.25f);
    EXPECT_EQ(door.reverb(), 0.125f);
    EXPECT_EQ(door.fadeIn(), 100);
    EXPECT_EQ(door.fadeOut(), 200);
    EXPECT_EQ(door.repeats(), 2);
    EXPECT_TRUE(door.activeIntervals().empty());
    EXPECT_EQ(effects[1].eventId(), "sfx.002");  // the change log's order, not sorted

    const std::optional<SfxDto> found = Within([&] { return repository.GetById(std::string("sfx.002")); });
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->effectId(), "bell");
    // An unknown id is an ordinary result, an empty optional, and not an exception.
    EXPECT_EQ(Within([&] { return repository.GetById(std::string("sfx.003")); }), std::nullopt);
}

TEST(ChangeLogSfxRepositoryRead, AnEmptyListReadsEmpty) {
    Show show(OneSongLog());
    ChangeLogSfxRepository repository(show.editor());
    EXPECT_TRUE(Within([&] { return repository.Get(); }).empty());
    EXPECT_EQ(Within([&] { return repository.GetById(std::string("sfx.001")); }), std::nullopt);
    // Nothing to compare, so a wrong id type goes unnoticed.
    EXPECT_NO_THROW(Within([&] { repository.Update(42, SfxDto::builder().build()); }));
}

TEST(ChangeLogSfxRepositoryRead, IdsMustBeStrings) {
    Show show(OneSongLog().ShowSfx("sfx.001", Props("door", "Door", "", 0)));
    ChangeLogSfxRepository repository(show.editor());
    // The third value holds a const char* and not a std::string. std::any matches the exact type
    // and converts nothing, so it is refused like the empty value and the int; callers have to
    // wrap the id in std::string.
    for (const std::any& id : {std::any(), std::any(1), std::any("sfx.001")}) {
        try {
            Within([&] { return repository.GetById(id); });
            ADD_FAILURE() << "GetById took " << id.type().name();
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "ChangeLogSfxRepository::GetById requires a std::string for the event id");
        }
        try {
            Within([&] { repository.Delete(id); });
            ADD_FAILURE() << "Delete took " << id.type().name();
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "ChangeLogSfxRepository::Delete requires a std::string for the event id");
        }
        // Update lets the cast's own exception out where the other two translate it. A
        // std::bad_any_cast is not a std::invalid_argument, so one handler for the latter does not
        // cover all three calls.
        EXPECT_THROW(Within([&] { repository.Update(id, SfxDto::builder().build()); }), std::bad_any_cast);
    }
    EXPECT_EQ(StoredEffects().size(), 1u);
}

TEST(ChangeLogSfxRepositoryIds, PreviewThenGenerateThenPreviewTheNext) {
    Show show(OneSongLog());
    ChangeLogSfxRepository repository(show.editor());
    // Previewing reserves nothing: asked twice, it gives the same id, and GenerateEventId then
    // hands out exactly that one.
    EXPECT_EQ(Within([&] { return repository.PreviewEventId(); }), "sfx.001");
    EXPECT_EQ(Within([&] { return repository.PreviewEventId(); }), "sfx.001");
    EXPECT_EQ(Within([&] { return repository.GenerateEventId(); }), "sfx.001");
    // The number counts as used once it is generated, although no effect with that id was ever
    // saved.
    EXPECT_EQ(Within([&] { return repository.PreviewEventId(); }), "sfx.002");
}

TEST(ChangeLogSfxRepositoryIds, NumberingGoesOnFromTheHighestStoredId) {
    // The highest id stands first, to rule out other ways of counting: going on from the last
    // entry would give "sfx.005" and from the number of entries "sfx.003".
    Show show(OneSongLog().ShowSfx("sfx.099", Props("a", "A", "", 0)).ShowSfx("sfx.004", Props("b", "B", "", 0)));
    ChangeLogSfxRepository repository(show.editor());
    EXPECT_EQ(Within([&] { return repository.GenerateEventId(); }), "sfx.100");
}

TEST(ChangeLogSfxRepositoryChanges, SaveStoresWhatTheChangeLogHolds) {
    Show show(OneSongLog());
    ChangeLogSfxRepository repository(show.editor());
    // Path and interval are set although the change log does not give them back; the checks below
    // show what remains of each field.
    const SfxDto record = SfxDto::builder()
                              .name("Thunder")
                              .outputPath("OUT3")
                              .effectId("thunder")
                              .effectPath("elsewhere/thunder.ogg")
                              .effectIdIndex(7)
                              .eventId("sfx.001")
                              .volume(0.5f)
                              .repeats(4)
                              .addActiveInterval(zarn::audio::SongInterval("1", 0, 10))
                              .build();
    // Save writes the event id to standard output, so the line is captured and checked as part of
    // its behaviour.
    zarn::test::OutputCapture output;
    Within([&] { repository.Save(record); });
    output.Stop();
    EXPECT_EQ(output.Out(), "event id sfx.001\n");

    const std::vector<StoredEffect> stored = StoredEffects();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].eventId, "sfx.001");
    // A saved effect belongs to the whole show and has no place in a song, so its tick is 0.
    EXPECT_EQ(stored[0].tick, 0u);
    // Output path and index do reach the change log. That both read back empty further down is due
    // to reading, not to saving.
    EXPECT_EQ(stored[0].properties.outputPath(), "OUT3");
    EXPECT_EQ(stored[0].properties.effectIdIndex(), 7);

    const std::vector<SfxDto> back = Within([&] { return repository.Get(); });
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].name(), "Thunder");
    EXPECT_EQ(back[0].outputPath(), "");
    EXPECT_EQ(back[0].effectIdIndex(), 0);
    // The given "elsewhere/thunder.ogg" is gone; the path is formed anew from the effect id
    // "thunder".
    EXPECT_EQ(back[0].effectPath(), "thunder.sfx");
    EXPECT_EQ(back[0].repeats(), 4);
    EXPECT_TRUE(back[0].activeIntervals().empty());
}

TEST(ChangeLogSfxRepositoryChanges, SaveWithoutAnEventIdIsRefused) {
    Show show(OneSongLog().ShowSfx("sfx.001", Props("door", "Door", "", 0)));
    ChangeLogSfxRepository repository(show.editor());
    zarn::test::OutputCapture output;
    try {
        Within([&] { repository.Save(SfxDto::builder().effectId("bell").build()); });
        ADD_FAILURE() << "saved without an event id";
    } catch (const CL::EditorEditNotAllowed& error) {
        // The refusal comes as the editor's exception type, so callers of Save have to expect that
        // besides the repository's own.
        EXPECT_STREQ(error.what(), "A new SFX cannot be created without an event Id.");
    }
    output.Stop();
    const std::vector<StoredEffect> stored = StoredEffects();
    // The refused record must leave no trace, and the effect already stored stays in place.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].eventId, "sfx.001");
}

TEST(ChangeLogSfxRepositoryChanges, UpdateChangesPropertiesButNotTheStoredId) {
    Show show(OneSongLog()
                  .ShowSfx("sfx.001", Props("door", "Door", "OUT1", 2))
                  .ShowSfx("sfx.002", Props("bell", "Bell", "OUT1", 0)));
    ChangeLogSfxRepository repository(show.editor());
    // The record's own id, "sfx.777", differs from the id passed to Update. The argument alone
    // selects the effect, and the stored id must not follow the record.
    const SfxDto record =
        SfxDto::builder().name("Gong").effectId("gong").outputPath("OUT9").effectIdIndex(5).eventId("sfx.777").build();
    zarn::test::OutputCapture output;
    Within([&] { repository.Update(std::string("sfx.002"), record); });
    Within([&] { repository.Update(std::string("sfx.404"), record); });  // unknown: nothing changes
    output.Stop();

    const std::vector<StoredEffect> stored = StoredEffects();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].properties.effectId(), "door");
    EXPECT_EQ(stored[1].eventId, "sfx.002");
    EXPECT_EQ(stored[1].properties.name(), "Gong");
    EXPECT_EQ(stored[1].properties.effectId(), "gong");
    EXPECT_EQ(stored[1].properties.outputPath(), "OUT9");
    EXPECT_EQ(stored[1].properties.effectIdIndex(), 5);
    // The stored volume was 0.75 and the record never set one, so the builder's default of 1
    // replaces it. Update writes the whole record; a caller who wants to change one field must
    // fill in the others first.
    EXPECT_EQ(stored[1].properties.volume(), 1.0f);
}

// Records read back carry no output path and index 0, so passing a read
// record straight to Update clears what the change log stored.
TEST(ChangeLogSfxRepositoryChanges, ARecordReadAndUpdatedLosesOutputPathAndIndex) {
    Show show(OneSongLog().ShowSfx("sfx.001", Props("door", "Door", "OUT1", 3)));
    ChangeLogSfxRepository repository(show.editor());
    zarn::test::OutputCapture output;
    // value() throws if nothing was found, so the test cannot go on with an empty record.
    const SfxDto read = Within([&] { return repository.GetById(std::string("sfx.001")); }).value();
    Within([&] { repository.Update(std::string("sfx.001"), read); });
    output.Stop();
    const std::vector<StoredEffect> stored = StoredEffects();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].properties.outputPath(), "");
    EXPECT_EQ(stored[0].properties.effectIdIndex(), 0);
    // The name survives, which shows that the update took place and cleared only what the read
    // record lacked.
    EXPECT_EQ(stored[0].properties.name(), "Door");
}

TEST(ChangeLogSfxRepositoryChanges, DeleteRemovesOnlyThatShowWideEffect) {
    // The effect inside song 1 has the same id as a show-wide one. Delete must search only the
    // show-wide list, or it would remove the song's event too.
    Show show(OneSongLog()
                  .Sfx(480, Props("door", "Door", "", 0), "sfx.002")
                  .ShowSfx("sfx.001", Props("door", "Door", "", 0))
                  .ShowSfx("sfx.002", Props("bell", "Bell", "", 0))
                  .ShowSfx("sfx.003", Props("gong", "Gong", "", 0)));
    ChangeLogSfxRepository repository(show.editor());
    Within([&] { repository.Delete(std::string("sfx.002")); });
    // Deleting an unknown id does nothing and throws nothing.
    Within([&] { repository.Delete(std::string("sfx.404")); });

    const std::vector<StoredEffect> stored = StoredEffects();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].eventId, "sfx.001");
    EXPECT_EQ(stored[1].eventId, "sfx.003");
    // Opened only after the last repository call: those run on another thread, and a reader still
    // open here could keep a change waiting until the deadline.
    ActiveChangeLogShared reader;
    ASSERT_EQ(reader.Get().GetSongLog("1")->GetSfxs().size(), 1u);
    EXPECT_EQ(reader.Get().GetSongLog("1")->GetSfxs()[0].EventId(), "sfx.002");
}

}  // namespace
