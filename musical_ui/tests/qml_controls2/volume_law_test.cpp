// The volume law's four conversions, on the rows the sliders and the meter
// are tested with.
#include "musical_ui/controllers/Sources/volume_law.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace law = zarn::qt::volume_law;

// One point of the curve in three units. The tests convert between the columns in both directions,
// so all three must describe the same point: -20 dB is gain 10^(-20/20) = 0.1.
struct LawRow {
    const char* name;
    double position;
    double db;
    double gain;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in LawRow's namespace.
void PrintTo(const LawRow& row, std::ostream* out) { *out << row.name; }

class VolumeLaw : public testing::TestWithParam<LawRow> {};

TEST_P(VolumeLaw, PositionDbAndGainAgree) {
    const LawRow& row = GetParam();
    EXPECT_NEAR(law::PositionToDb(row.position), row.db, 5e-4);
    EXPECT_NEAR(law::DbToPosition(row.db), row.position, 5e-5);
    EXPECT_NEAR(law::PositionToGain(row.position), row.gain, 5e-5);
    // The curve is steep near silence: at gain 0.0001, an error of 1e-6 in gain moves the position
    // by about 1.4e-4.
    EXPECT_NEAR(law::GainToPosition(row.gain), row.position, 2e-4);
    // Both round trips come back.
    EXPECT_NEAR(law::GainToPosition(law::PositionToGain(row.position)), row.position, 1e-9);
    EXPECT_NEAR(law::DbToPosition(law::PositionToDb(row.position)), row.position, 1e-9);
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, VolumeLaw,
                         testing::Values(LawRow{"minimum", 0.04076220398, -80.0, 0.0001},
                                         LawRow{"zero_mark", 0.7866278611, -6.0, 0.5012},
                                         LawRow{"top", 1.0, 0.0, 1.0},
                                         LawRow{"snaps_to_the_mark", 0.80251879796, -5.5, 0.53088},
                                         LawRow{"meter_at_a_tenth", 0.4493289641, -20.0, 0.1}),
                         [](const testing::TestParamInfo<LawRow>& info) { return std::string(info.param.name); });

TEST(VolumeLawEdges, ConstantsAreTheLawsOwnValues) {
    EXPECT_NEAR(law::kMinimumPosition, law::DbToPosition(-80.0), 1e-11);
    EXPECT_NEAR(law::kZeroMarkPosition, law::DbToPosition(-6.0), 1e-10);
    EXPECT_DOUBLE_EQ(law::kMaximumPosition, 1.0);
}

TEST(VolumeLawEdges, SilenceAndLevelsAboveFullScale) {
    EXPECT_EQ(law::GainToPosition(0.0), 0.0);
    EXPECT_EQ(law::GainToPosition(-1.0), 0.0);
    EXPECT_EQ(law::PositionToGain(0.0), 0.0);
    // A difference of two infinities is NaN, so EXPECT_NEAR cannot check this; the sign is tested
    // separately.
    EXPECT_TRUE(std::isinf(law::PositionToDb(0.0)));
    EXPECT_LT(law::PositionToDb(0.0), 0.0);
    // A typed +3 dB lies above the slider's range, which clamps it to 1.
    EXPECT_GT(law::DbToPosition(3.0), 1.0);
    // Gain 2 is about +6 dB, near position 1.27.
    EXPECT_GT(law::GainToPosition(2.0), 1.0);
}

TEST(VolumeLawEdges, GainIsAboutThePositionToThePower2Point8782) {
    for (const double position : {0.1, 0.3, 0.5, 0.9}) {
        // The tolerance is relative: at 0.1 the gain is about 0.0013, where an absolute 1e-4 would
        // allow 7.5% error.
        EXPECT_NEAR(law::PositionToGain(position), std::pow(position, 2.8782), 1e-4 * std::pow(position, 2.8782))
            << position;
    }
}

}  // namespace
