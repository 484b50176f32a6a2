// Players, ambient effects and output paths of the multi-player manager,
// with recording fake players.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/sfx_manager.h"
#include "sfx/tests/sfx_assets/manager_test_kit.h"
#include "tests/support/output_capture.h"
#include "tests/support/sfx/stock_manifest.h"

namespace zarn::audio::test {
namespace {

using zarn::test::OutputCapture;
using zarn::test::SfxDataScope;

using zarn::test::StockManifest;

// A manager over a manifest with the primary effect "door" and the ambient
// effect "rain"; records are played by fake players that the test can see.
class ManagerTest : public ::testing::Test {
protected:
    // data_ is declared before the manager, so the manifest is in place when the body builds it.
    // AddPlayer with a record reaches the factory here, which keeps the record in made_ and opens
    // a log for the new player. Its fakes start at volume 0, so a fade in has the full way to go.
    ManagerTest() : data_(StockManifest().Sfx("door", "Door", "door.sfx").Ambient("rain", "Rain", "rain.sfx")) {
        OutputCapture quiet;
        manager_ = std::make_unique<SfxManager>(sleeper_.Function(), [this](const sfx::SfxDto& dto) {
            made_.push_back(dto);
            logs_.push_back(std::make_shared<PlayerLog>());
            return std::make_unique<FakePlayer>(logs_.back(), dto, 0.0f);
        });
    }
    // The log goes in before the player, so a log's index equals the id that AddPlayer returns.
    // Log(id) depends on this: whoever adds a player must add exactly one log, and a refused
    // player must add none.
    int AddFake(SfxType type = PRIMARY, const std::string& name = "effect") {
        logs_.push_back(std::make_shared<PlayerLog>());
        return manager_->AddPlayer(std::make_unique<FakePlayer>(logs_.back(), EffectRecord("door", type, name), 0.0f));
    }
    // The fake of player id (players are added in id order).
    PlayerLog& Log(int id) { return *logs_.at(static_cast<size_t>(id)); }

    SfxDataScope data_;
    RecordingSleeper sleeper_;
    std::vector<sfx::SfxDto> made_;
    std::vector<std::shared_ptr<PlayerLog>> logs_;
    // Declared last so that it is destroyed first: the manager's sleeper and its factory both
    // point into this fixture.
    std::unique_ptr<SfxManager> manager_;
};

TEST_F(ManagerTest, IdsCountUpAndUnknownIdsThrow) {
    EXPECT_EQ(AddFake(), 0);
    EXPECT_EQ(AddFake(), 1);
    // A null player is refused before an id is spent, so the next fake gets 2 and not 3.
    EXPECT_THROW(manager_->AddPlayer(std::unique_ptr<SfxPlayerInterface>()), std::invalid_argument);
    EXPECT_EQ(AddFake(), 2);

    // Play takes kNoPlayer as a request to do nothing, even with a fade, while Stop with the same
    // id throws below.
    manager_->Play(SfxManager::kNoPlayer, 500);
    for (int id = 0; id < 3; ++id) EXPECT_TRUE(Log(id).Calls().empty());
    EXPECT_TRUE(sleeper_.Steps().empty());

    // Ids 0 to 2 exist, so 3 is the first one past the end, and -2 shows that Play excuses
    // kNoPlayer but not negative ids in general. Path 1000 has not been added either, yet the
    // unknown player 7 still throws.
    const std::vector<std::function<void()>> unknown{
        [&] { manager_->Play(3, 0); },
        [&] { manager_->Play(-2, 500); },
        [&] { manager_->Stop(3, 0); },
        [&] { manager_->Stop(SfxManager::kNoPlayer, 0); },
        [&] { manager_->SetPlayerOutputPath(7, 1000); },
        [&] { manager_->GetSfxDto(3); },
        [&] { manager_->SetAmbient(9); },
    };
    for (size_t i = 0; i < unknown.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            unknown[i]();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            // This is the text of std::map::at in Microsoft's standard library; other libraries
            // word it differently, so the check ties the test to that one.
            EXPECT_STREQ(error.what(), "invalid map<K, T> key");
        }
    }
}

TEST_F(ManagerTest, RecordsFindTheirListOrAnEqualPlayer) {
    const int door = manager_->AddPlayer(EffectRecord("door", PRIMARY));
    EXPECT_EQ(door, 0);
    ASSERT_EQ(made_.size(), 1u);
    EXPECT_EQ(manager_->GetSfxDto(door), EffectRecord("door", PRIMARY));

    // An equal record (the event id does not count) reuses the player.
    sfx::SfxDto again = EffectRecord("door", PRIMARY);
    again.setEventId("sfx.999");
    EXPECT_EQ(manager_->AddPlayer(again), door);
    EXPECT_EQ(made_.size(), 1u) << "no second player";

    struct Case {
        const char* effectId;
        SfxType type;
        bool found;
    };
    const Case cases[] = {
        {"rain", PRIMARY, false},       // only in the ambient list
        {"door", AMBIENT, false},       // only in the primary list
        {"Door", PRIMARY, false},       // exact text
        {"rain", AMBIENT, true},
        {"rain", USER_PROVIDED, true},  // every other type looks in the ambient list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effectId);
        const size_t before = made_.size();
        const int id = manager_->AddPlayer(EffectRecord(c.effectId, c.type));
        if (c.found) {
            // The two found cases differ only in type, and each one builds a player of its own, so
            // the type counts when records are compared.
            EXPECT_GT(id, door);
            EXPECT_EQ(made_.size(), before + 1);
        } else {
            EXPECT_EQ(id, SfxManager::kNoPlayer);
            EXPECT_EQ(made_.size(), before);
        }
    }

    // A player added by hand is found by its record too.
    logs_.push_back(std::make_shared<PlayerLog>());
    // The name "x" sets this record apart from the first door player. If names did not count, the
    // lookup below could return id 0 instead of this player.
    const int manual = manager_->AddPlayer(std::make_unique<FakePlayer>(logs_.back(), EffectRecord("door", PRIMARY, "x")));
    EXPECT_EQ(manager_->AddPlayer(EffectRecord("door", PRIMARY, "x")), manual);
}

TEST_F(ManagerTest, AmbientSwitchRampsTheOldOutAndTheNewIn) {
    for (int i = 0; i < 7; ++i) AddFake(AMBIENT);
    manager_->SetAmbient(5);
    manager_->SetAmbient(5);
    // Ramps run on another thread, so the logs are complete only after this wait.
    manager_->WaitForAllToComplete();
    EXPECT_EQ(Log(5).Count("Play"), 1u) << "the same ambient again starts nothing";
    // One fade of 1000 ms in steps of 20 ms makes 50; a second ramp for the repeated call would
    // make 100.
    EXPECT_EQ(sleeper_.Steps().size(), 50u);

    const size_t before5 = Log(5).Calls().size();
    manager_->SetAmbient(6);
    manager_->WaitForAllToComplete();

    // 5: a 1000 ms ramp down, then its stop and its volume back.
    const auto calls5 = Log(5).Calls();
    ASSERT_EQ(calls5.size() - before5, 50u + 2u);
    EXPECT_EQ(calls5[calls5.size() - 2].what, "Stop");
    EXPECT_EQ(calls5.back().what, "SetVolume");
    // 6: the start volume, play, and a 1000 ms ramp up.
    const auto calls6 = Log(6).Calls();
    ASSERT_EQ(calls6.size(), 2u + 50u);
    EXPECT_EQ(calls6[1].what, "Play");
    EXPECT_NEAR(calls6.back().value, 1.0f, 1e-5f);
    // 50 from the first fade in, 50 for fading 5 out and 50 for fading 6 in.
    EXPECT_EQ(sleeper_.Steps().size(), 150u);
    for (int other : {0, 1, 2, 3, 4}) EXPECT_TRUE(Log(other).Calls().empty());

    manager_->StopAmbient();
    manager_->WaitForAllToComplete();
    EXPECT_EQ(Log(6).Count("Stop"), 1u);
    EXPECT_EQ(sleeper_.Steps().size(), 200u);
}

TEST_F(ManagerTest, StopsByRecordType) {
    struct Case {
        const char* name;
        std::function<void(SfxManager&)> stop;
        std::vector<bool> stopped;  // primary, ambient, primary, ambient
    };
    const Case cases[] = {
        {"all", [](SfxManager& m) { m.StopAllEffects(); }, {true, true, true, true}},
        {"ambient", [](SfxManager& m) { m.StopAmbientEffects(); }, {false, true, false, true}},
        {"primary", [](SfxManager& m) { m.StopPrimaryEffects(); }, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Players of earlier cases stay in the manager, so each case adds four new ones and counts
        // stops in their logs alone.
        std::vector<int> ids;
        for (SfxType type : {PRIMARY, AMBIENT, PRIMARY, AMBIENT}) {
            ids.push_back(AddFake(type));
            manager_->Play(ids.back(), 0);
        }
        c.stop(*manager_);
        for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Log(ids[i]).Count("Stop"), c.stopped[i] ? 1u : 0u) << i;
        // Silences the players this case left running, after the counts are taken, so the next
        // case starts with nothing playing.
        manager_->StopAllEffects();
    }
    EXPECT_TRUE(sleeper_.Steps().empty()) << "these stops do not fade";
}

TEST_F(ManagerTest, ForEachPlayerVisitsIdsInOrderAndMayCallBack) {
    for (int i = 0; i < 4; ++i) AddFake(PRIMARY, "n" + std::to_string(i));
    std::vector<std::string> seen;
    // The callback calls back into the manager. A visit made while holding a plain mutex that
    // GetSfxDto also takes would hang here.
    manager_->ForEachPlayer([&](int id) { seen.push_back(std::to_string(id) + manager_->GetSfxDto(id).name()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"0n0", "1n1", "2n2", "3n3"}));
}

core::DataVector Bytes(const std::string& text) {
    return core::DataVector(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST_F(ManagerTest, OutputPathsRouteToTheirDevices) {
    const AudioDevice left(L"endpoint-left", "Left", "left");
    const AudioDevice right(L"endpoint-right", "Right", "right");
    EXPECT_EQ(manager_->AddPath(AudioPath("Stage Left", left)), 1000);
    EXPECT_EQ(manager_->AddPath(AudioPath("Stage Right", right)), 1001);
    EXPECT_EQ(manager_->GetPathIdType(Bytes("Stage Right")), 1001);
    EXPECT_EQ(manager_->GetPathIdType(Bytes("Stage Left")), 1000);
    EXPECT_EQ(manager_->GetPathIdType(Bytes("stage left")), 0);
    // Asked twice to show that a miss does not change the next answer.
    EXPECT_EQ(manager_->GetPathIdType(Bytes("stage left")), 0);
    // The same name again points at the newer path.
    EXPECT_EQ(manager_->AddPath(AudioPath("Stage Left", right)), 1002);
    EXPECT_EQ(manager_->GetPathIdType(Bytes("Stage Left")), 1002);
    // Path 1000 keeps its own device although its name now leads to 1002, so an id handed out
    // earlier still works.
    EXPECT_STREQ(manager_->GetPathManager().GetDeviceIdFromPathId(1000), L"endpoint-left");

    const int id = AddFake();
    manager_->SetPlayerOutputPath(id, 1001);
    manager_->SetPlayerOutputPath(id, 999);  // unknown path: nothing
    const auto devices = Log(id).CallsNamed("SetOutputDevice");
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].text, L"endpoint-right");
}

}  // namespace
}  // namespace zarn::audio::test
