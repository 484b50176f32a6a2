// Records added to the multi-player manager become player handles played by
// the player controller, through the fake audio output.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sfx/Sources/cross_platform/sfx_manager.h"
#include "sfx/tests/sfx_assets/manager_test_kit.h"
#include "sfx/tests/sfx_controller/controller_test_kit.h"
#include "tests/support/output_capture.h"

namespace zarn::audio::test {
namespace {

class ManagerWithController : public ControllerTest {
protected:
    // The controller decodes the effects of its definitions: door, bell and the ambient rain.
    std::vector<sfx::SfxDto> Records() const override {
        std::vector<sfx::SfxDto> records = ControllerTest::Records();
        records.push_back(sfx::SfxDto::builder().eventId("sfx.003").name("Rain").effectId("rain").type(AMBIENT).build());
        return records;
    }
};

TEST_F(ManagerWithController, RecordsPlayThroughTheController) {
    ASSERT_NO_FATAL_FAILURE(LoadAndWait());
    RecordingSleeper sleeper;
    std::unique_ptr<SfxManager> manager;
    {
        zarn::test::OutputCapture quiet;
        manager = std::make_unique<SfxManager>(sleeper.Function());
    }
    const size_t controllerPlayers = PlayerIds().size();

    const int door = manager->AddPlayer(Record("m.1", "Door", "door"));
    EXPECT_EQ(door, 0);
    EXPECT_EQ(PlayerIds().size(), controllerPlayers + 1) << "the handle's player lives in the controller";
    EXPECT_EQ(manager->GetSfxDto(door).effectId(), "door");
    // The controller's player holds the effect's full path in its record, so
    // the record it holds is the one that finds it again.
    EXPECT_EQ(manager->AddPlayer(manager->GetSfxDto(door)), door) << "an equal record reuses the player";
    EXPECT_EQ(manager->AddPlayer(Record("m.3", "Nothing", "nothing")), SfxManager::kNoPlayer);
    EXPECT_EQ(PlayerIds().size(), controllerPlayers + 1);
    const int rain = manager->AddPlayer(EffectRecord("rain", AMBIENT, "Rain"));
    EXPECT_EQ(rain, 1);

    const int sinks = Output().SinksStarted();
    manager->Play(door, 0);
    ASSERT_TRUE(WaitFor([&] { return Output().SinksStarted() > sinks; })) << "the controller played the effect";
    manager->Stop(door, 0);
    ASSERT_TRUE(WaitFor([&] { return impl_->Done(IdOf("m.1")); }));

    // A ramp on its own thread reaches the controller through the handle.
    manager->Play(rain, 100);
    ASSERT_TRUE(WaitFor([&] { return sleeper.Steps().size() == 5 && Output().SinksStarted() > sinks + 1; }));
    manager->StopAllEffects();
    manager->WaitForAllToComplete();
}

}  // namespace
}  // namespace zarn::audio::test
