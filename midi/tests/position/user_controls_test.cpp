// The operator's tempo scale and transposition.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "midi/Sources/position/user_controls.h"

namespace {

TEST(UserControls, TempoStepsAreNotLimited) {
    UserControls controls;
    EXPECT_DOUBLE_EQ(controls.GetTempoScale(), 1.0);
    controls.IncreaseTempo();
    controls.IncreaseTempo();
    EXPECT_NEAR(controls.IncreaseTempo(), 1.030301, 1e-12);
    EXPECT_NEAR(controls.GetTempoScale(), 1.030301, 1e-12);

    controls.SetTempoScale(1.0);
    EXPECT_NEAR(controls.DecreaseTempo(), 0.99, 1e-12);
    // Stored as given, beyond the 0.5-2.0 the trackers apply.
    controls.SetTempoScale(2.0);
    EXPECT_NEAR(controls.IncreaseTempo(), 2.02, 1e-12);
    controls.SetTempoScale(0.2);
    EXPECT_NEAR(controls.DecreaseTempo(), 0.198, 1e-12);
}

TEST(UserControls, TranspositionChangeIsReadOnce) {
    UserControls controls;
    EXPECT_EQ(controls.GetTransposition(), 0);
    EXPECT_FALSE(controls.GetTranspositionChanged());
    controls.SetTransposition(0);
    EXPECT_FALSE(controls.GetTranspositionChanged());

    controls.SetTransposition(3);
    EXPECT_EQ(controls.GetTransposition(), 3);
    EXPECT_TRUE(controls.GetTranspositionChanged());
    EXPECT_FALSE(controls.GetTranspositionChanged());
    // The stored value again changes nothing.
    controls.SetTransposition(3);
    EXPECT_FALSE(controls.GetTranspositionChanged());
}

// Steps from several threads are neither lost nor torn.
TEST(UserControls, StepsFromSeveralThreads) {
    UserControls controls;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&controls, up = i % 2 == 0] {
            for (int n = 0; n < 1000; ++n) up ? controls.IncreaseTempo() : controls.DecreaseTempo();
        });
    }
    for (auto& thread : threads) thread.join();
    // Multiplication commutes: 2000 steps up and 2000 down in any order.
    EXPECT_NEAR(controls.GetTempoScale(), std::pow(1.01 * 0.99, 2000), 1e-9);
}

}  // namespace
