// The player's two volumes: the operator's output volume and the cue level
// set by the song's volume cues. Any other volume type is refused and
// changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

using zarn_audio::VolumeType;

// The type is a raw byte, so a row can hold a number that is cast to VolumeType without being one
// of the two accepted values.
struct VolumeCase {
    std::uint8_t type;
    bool accepted;
    double output;  // the volumes after SetVolume(0.25, type)
    double cue;
};

TEST(EngineVolume, OnlyTheOutputAndCueTypesAreSet) {
    const std::vector<VolumeCase> cases = {
        {1, true, 0.25, 1.0},
        {0, true, 1.0, 0.25},
        {2, false, 1.0, 1.0},
        {8, false, 1.0, 1.0},
        {255, false, 1.0, 1.0},
    };
    EngineRig rig(WithSongTwo(BeatLog()));
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // All rows share one rig, so both volumes go back to 1.0 first; otherwise the 0.25 of one
        // row would show up in the next.
        rig.Player().SetVolume(1.0, VolumeType::Output);
        rig.Player().SetVolume(1.0, VolumeType::Cue);
        // Counted after the two resets, so that a gain change they cause is not blamed on the call
        // under test.
        const auto gainChanges = rig.Loopback().GainChanges().size();
        EXPECT_EQ(rig.Player().SetVolume(0.25, static_cast<VolumeType>(c.type)), c.accepted);
        EXPECT_EQ(rig.Player().GetVolume(VolumeType::Output), c.output);
        EXPECT_EQ(rig.Player().GetVolume(VolumeType::Cue), c.cue);
        // The sink gets the product of both volumes: 0.25 * 1.0 for an accepted row, 1.0 for a
        // refused one.
        EXPECT_FLOAT_EQ(rig.Engine().GetSinkGain(), static_cast<float>(c.output * c.cue));
        if (!c.accepted) {
            EXPECT_EQ(rig.Loopback().GainChanges().size(), gainChanges);
        }
    }
}

TEST(EngineVolume, AValueTheSinkCannotPlayIsRefusedAndTheVolumeStays) {
    struct ValueCase {
        double value;
        bool accepted;
    };
    // Both ends of 0 to 1 are accepted. NaN has its own row because it compares false with both
    // bounds.
    const std::vector<ValueCase> cases = {
        {0.0, true}, {1.0, true}, {0.5, true}, {2.0, false}, {1.0000001, false}, {-0.1, false},
        {std::numeric_limits<double>::quiet_NaN(), false}, {std::numeric_limits<double>::infinity(), false},
    };
    EngineRig rig(WithSongTwo(BeatLog()));
    for (const VolumeType type : {VolumeType::Output, VolumeType::Cue}) {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)) + " value " + std::to_string(c.value));
            // 0.3 is none of the tried values, so finding it afterwards shows the refused call
            // left the volume alone.
            ASSERT_TRUE(rig.Player().SetVolume(0.3, type));
            EXPECT_EQ(rig.Player().SetVolume(c.value, type), c.accepted);
            EXPECT_EQ(rig.Player().GetVolume(type), c.accepted ? c.value : 0.3);
        }
    }
}

}  // namespace
}  // namespace engine_test
