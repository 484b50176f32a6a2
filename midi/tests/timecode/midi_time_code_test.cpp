// Time code values: the frame grid of every rate over a whole hour, checks
// of the fields, conversion, stepping, arithmetic and the wire bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "midi/Sources/midi_errors.h"
#include "midi/Sources/timecode/frame_rate.h"
#include "midi/Sources/timecode/midi_time_code.h"
#include "midi/tests/timecode/timecode_test_support.h"

namespace {

using timecode_test::Hex;

// Checks the time code value class by comparing it with answers worked out in other ways: a table
// of frame counts, a hand-walked list of drop-frame labels, and literal texts and wire bytes. Many
// checks reduce a time code to its distance from zero in quarter frames, which counts real frames
// rather than labels, so gaps in the 29.97 drop numbering show up as arithmetic errors. Other
// tests start from seconds or from fields, step or combine the values, and read back text, seconds
// or messages. No state is shared between tests; the tables here are constant. Failing operations
// are also checked for what they leave behind in the operand.
constexpr FrameRate kRates[] = {FrameRate::Fps24, FrameRate::Fps25, FrameRate::Fps2997Drop, FrameRate::Fps30};

// The expected grid of one rate, kept apart from the class so that it can disagree with it: the
// frame length places the sample times, and the frame count both ends the loop and gives the
// expected distance to 01:00:00:00.
struct RateFacts {
    FrameRate rate;
    double secondsPerFrame;
    std::uint64_t framesPerHour;
};

// The drop rate loses two labels in 54 of the 60 minutes, so its hour has 108000 - 2 * 54 = 107892
// frames, which is also 3600 * 29.97. The other counts are simply 3600 times the rate.
constexpr RateFacts kFacts[] = {
    {FrameRate::Fps24, 1.0 / 24.0, 86400},
    {FrameRate::Fps25, 1.0 / 25.0, 90000},
    {FrameRate::Fps2997Drop, 1.0 / 29.97, 107892},
    {FrameRate::Fps30, 1.0 / 30.0, 108000},
};

// Takes the zero point at the time code's own rate, because a difference between rates throws. The
// division discards the quarter-frame index: frame 7 with index 2 is 30 quarter frames from zero,
// and 30 / 4 gives 7 again.
std::uint64_t FramesSinceZero(const MidiTimeCode& tc) {
    return tc.GetDifferenceAsQuarterFrameCount(MidiTimeCode(0, 0, 0, 0, tc.GetFrameRate())) / 4;
}

// The label of real frame n at 29.97 drop, counted independently: walk
// every second of the hour and skip labels 0 and 1 where they are dropped.
std::vector<std::string> DropFrameLabels() {
    // The position in this vector is the real frame number, so labels must be appended in strict
    // time order and skipped ones must leave no gap. Index 1799 holds 00:00:59;29 and index 1800
    // holds 00:01:00;02.
    std::vector<std::string> labels;
    char text[32];
    for (unsigned m = 0; m < 60; ++m) {
        for (unsigned s = 0; s < 60; ++s) {
            // Only second 0 of a minute not divisible by ten starts at frame 2; minutes 0, 10, 20
            // and so on keep all 30 labels.
            for (unsigned f = (m % 10 != 0 && s == 0) ? 2 : 0; f < 30; ++f) {
                std::snprintf(text, sizeof text, "00:%02u:%02u;%02u", m, s, f);
                labels.emplace_back(text);
            }
        }
    }
    return labels;
}

// Walks the whole grid at each rate, since a rounding error in the conversion may hit only a few
// isolated frames that a handful of samples would miss.
TEST(MidiTimeCodeTest, EveryFrameOfAnHourRoundTripsThroughSeconds) {
    for (const RateFacts& facts : kFacts) {
        SCOPED_TRACE(ConvertFrameRateToString(facts.rate));
        std::uint64_t wrong = 0;
        for (std::uint64_t n = 0; n < facts.framesPerHour; ++n) {
            // The middle of the frame is half a frame away from either neighbour, so
            // floating-point error in this product cannot by itself move the sample into another
            // frame.
            const double middle = (static_cast<double>(n) + 0.5) * facts.secondsPerFrame;
            const MidiTimeCode tc(middle, facts.rate);
            if (FramesSinceZero(tc) != n) {
                // At most four failures per rate are printed, but the count goes on, so the check
                // after the loop still reports the full extent.
                if (++wrong < 5) ADD_FAILURE() << "frame " << n << " read back as " << tc.GetAsString();
            }
        }
        EXPECT_EQ(wrong, 0u);
        // The hour ends exactly where the next one starts.
        EXPECT_EQ(FramesSinceZero(MidiTimeCode(1, 0, 0, 0, facts.rate)), facts.framesPerHour);
    }
}

// Complements the round trip above: that one compares frame numbers, this one the printed labels,
// so a numbering mistake that cancels out in the difference is still caught.
TEST(MidiTimeCodeTest, DropFrameLabelsSkipTheDroppedFramesOnly) {
    const std::vector<std::string> labels = DropFrameLabels();
    // Fatal on purpose: with a wrong label count, the comparisons below would measure against a
    // faulty list.
    ASSERT_EQ(labels.size(), 107892u);
    for (std::size_t n = 0; n < labels.size(); ++n) {
        const double middle = (static_cast<double>(n) + 0.5) / 29.97;
        const std::string text = MidiTimeCode(middle, FrameRate::Fps2997Drop).GetAsString();
        if (text != labels[n]) {
            ADD_FAILURE() << "frame " << n << ": " << text << ", expected " << labels[n];
            // One wrong label usually shifts those after it, so only the first mismatch is
            // reported.
            break;
        }
    }
    // 3600 * 29.97 is 107892, exactly the first frame of the next hour. A product rounded slightly
    // low and then truncated would give 00:59:59;29 instead.
    EXPECT_EQ(MidiTimeCode(3600.0, FrameRate::Fps2997Drop).GetAsString(), "01:00:00;00");
}

// Pins both the exact message and the order of the checks, which decides which error is reported
// when several fields are wrong.
TEST(MidiTimeCodeTest, FieldChecksInOrderWithTheirMessages) {
    struct Case {
        int h, m, s, f;
        FrameRate rate;
        std::string error;  // empty: valid
    };
    // The drop rows surround the rule from each side: frames 0 and 1 are refused at 00:01:00, yet
    // frame 2 there, frame 0 one second later and frame 0 in minute 10 are accepted.
    const Case cases[] = {
        {0, 1, 0, 0, FrameRate::Fps2997Drop, "Invalid frameCount: 0"},
        {0, 1, 0, 1, FrameRate::Fps2997Drop, "Invalid frameCount: 1"},
        {0, 10, 0, 0, FrameRate::Fps2997Drop, ""},
        {0, 1, 0, 2, FrameRate::Fps2997Drop, ""},
        {0, 1, 1, 0, FrameRate::Fps2997Drop, ""},
        {0, 0, 60, 0, FrameRate::Fps30, "Invalid secondCount: 60"},
        {0, 60, 0, 0, FrameRate::Fps30, "Invalid minuteCount: 60"},
        {24, 0, 0, 0, FrameRate::Fps30, "Invalid hourCount: 24"},
        {0, 0, 0, 24, FrameRate::Fps24, "Invalid frameCount: 24"},
        {0, 0, 0, 23, FrameRate::Fps24, ""},
        {0, 0, 0, 25, FrameRate::Fps25, "Invalid frameCount: 25"},
        {0, 0, 0, 30, FrameRate::Fps30, "Invalid frameCount: 30"},
        // Frames are checked first, then seconds, minutes and hours.
        {99, 99, 99, 99, FrameRate::Fps30, "Invalid frameCount: 99"},
        {99, 99, 99, 0, FrameRate::Fps30, "Invalid secondCount: 99"},
        {99, 99, 0, 0, FrameRate::Fps30, "Invalid minuteCount: 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << ":" << c.m << ":" << c.s << ":" << c.f);
        // Construction is wrapped so that the same call serves the valid and the failing rows. The
        // casts are needed because the table holds int; its largest value, 99, fits an unsigned
        // char.
        auto make = [&] {
            return MidiTimeCode(static_cast<unsigned char>(c.h), static_cast<unsigned char>(c.m),
                                static_cast<unsigned char>(c.s), static_cast<unsigned char>(c.f), c.rate);
        };
        if (c.error.empty()) {
            EXPECT_NO_THROW(make());
            continue;
        }
        // A plain try block is used because the message is compared as well. The failure after the
        // call is reached only if nothing was thrown.
        try {
            make();
            ADD_FAILURE() << "no error";
        } catch (const MidiTimeCodeError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
    // The loop catches through the base class MidiTimeCodeError, so it would accept any derived
    // type. These lines tie each field to its own exception type.
    EXPECT_THROW(MidiTimeCode(0, 1, 0, 0, FrameRate::Fps2997Drop), InvalidFrameCount);
    EXPECT_THROW(MidiTimeCode(0, 0, 60, 0, FrameRate::Fps30), InvalidSecondCount);
    EXPECT_THROW(MidiTimeCode(0, 60, 0, 0, FrameRate::Fps30), InvalidMinuteCount);
    EXPECT_THROW(MidiTimeCode(24, 0, 0, 0, FrameRate::Fps30), InvalidHourCount);
}

// Each row gives a time and the expected label plus quarter-frame index; an index of -1 marks a
// row whose exact result is not fixed.
TEST(MidiTimeCodeTest, ConversionFromSeconds) {
    struct Case {
        double seconds;
        FrameRate rate;
        std::string text;
        int quarterFrame;
    };
    // At 29.97 drop, 60 s is 1798.2 frames. Second 59 begins at real frame 1770, so frame 1798 is
    // label 28, and the fraction 0.2 is below a quarter. In the fourth and fifth rows the
    // fractions 0.6 and 0.9 of a frame give indices 2 and 3.
    const Case cases[] = {
        {60.0, FrameRate::Fps2997Drop, "00:00:59;28", 0},
        {3600.0, FrameRate::Fps2997Drop, "01:00:00;00", 0},
        {61.5, FrameRate::Fps30, "00:01:01:15", 0},
        {61.5 + 0.6 / 30.0, FrameRate::Fps30, "00:01:01:15", 2},
        {3723.0 + 4.0 / 25.0 + 0.9 / 25.0, FrameRate::Fps25, "01:02:03:04", 3},
        {0.0, FrameRate::Fps24, "00:00:00:00", 0},
        // Out of range: undefined and negative times count as 0, a day wraps.
        {-5.0, FrameRate::Fps30, "00:00:00:00", 0},
        {std::numeric_limits<double>::quiet_NaN(), FrameRate::Fps30, "00:00:00:00", 0},
        {std::numeric_limits<double>::infinity(), FrameRate::Fps25, "00:00:00:00", 0},
        {86400.0 + 61.5, FrameRate::Fps30, "00:01:01:15", 0},
        {1e300, FrameRate::Fps2997Drop, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s");
        const MidiTimeCode tc(c.seconds, c.rate);
        if (c.quarterFrame < 0) {
            // Some valid time code of the day.
            const FullFrameMessage m = tc.GetFullFrameMessage();
            // At 1e300 a double is far too coarse to name a particular frame, so only validity is
            // required: the field constructor throws if any field is out of range for the rate.
            EXPECT_NO_THROW(MidiTimeCode(m.GetHours(), m.GetMinutes(), m.GetSeconds(), m.GetFrames(), c.rate));
            continue;
        }
        EXPECT_EQ(tc.GetAsString(), c.text);
        EXPECT_EQ(tc.GetQuarterFrameIndex(), c.quarterFrame);
    }
    // 61.5 s at 30 fps is exactly frame 1845, so nothing is left over below the quarter frame.
    EXPECT_NEAR(MidiTimeCode(61.5, FrameRate::Fps30).GetSubFrameRemainder(), 0.0, 1e-12);
}

// A quarter frame lasts over 8 ms at 30 fps, so a tolerance of 1e-9 s can be met only if the part
// below the quarter frame is kept and added back.
TEST(MidiTimeCodeTest, SecondsComeBackFromTheFieldsAndTheRemainder) {
    for (double seconds : {60.0, 61.5, 599.99, 3599.5, 3723.123, 45678.9}) {
        for (FrameRate rate : kRates) {
            EXPECT_NEAR(MidiTimeCode(seconds, rate).GetAsSeconds(), seconds, 1e-9) << seconds;
        }
    }
    // Without a remainder a time code stands at the start of its frame.
    EXPECT_NEAR(MidiTimeCode(0, 10, 0, 0, FrameRate::Fps2997Drop).GetAsSeconds(), 17982 / 29.97, 1e-9);
    // 3600 + 120 + 3 s plus 4 / 25 s is 3723.16. The ten-minute case above uses 17982 frames: 10 *
    // 1800 less two labels in each of nine minutes.
    EXPECT_NEAR(MidiTimeCode(1, 2, 3, 4, FrameRate::Fps25).GetAsSeconds(), 3723.16, 1e-9);
}

TEST(MidiTimeCodeTest, TextSeparatesDropFramesWithASemicolon) {
    EXPECT_EQ(MidiTimeCode(1, 2, 3, 4, FrameRate::Fps2997Drop).GetAsString(), "01:02:03;04");
    for (FrameRate rate : {FrameRate::Fps24, FrameRate::Fps25, FrameRate::Fps30}) {
        EXPECT_EQ(MidiTimeCode(1, 2, 3, 4, rate).GetAsString(), "01:02:03:04");
    }
}

// Covers both directions over the same boundaries, so that the decrement is seen to undo the
// increment, including the jump between ;29 and ;02 at a drop minute.
TEST(MidiTimeCodeTest, SteppingFramesAcrossSecondsMinutesAndTheDay) {
    struct Case {
        MidiTimeCode from;
        bool up;
        std::string to;
    };
    const Case cases[] = {
        {MidiTimeCode(0, 0, 59, 29, FrameRate::Fps2997Drop), true, "00:01:00;02"},
        {MidiTimeCode(0, 9, 59, 29, FrameRate::Fps2997Drop), true, "00:10:00;00"},
        {MidiTimeCode(0, 1, 0, 2, FrameRate::Fps2997Drop), false, "00:00:59;29"},
        {MidiTimeCode(0, 10, 0, 0, FrameRate::Fps2997Drop), false, "00:09:59;29"},
        {MidiTimeCode(0, 1, 0, 29, FrameRate::Fps2997Drop), true, "00:01:01;00"},
        {MidiTimeCode(0, 0, 0, 23, FrameRate::Fps24), true, "00:00:01:00"},
        {MidiTimeCode(0, 0, 0, 24, FrameRate::Fps25), true, "00:00:01:00"},
        {MidiTimeCode(23, 59, 59, 29, FrameRate::Fps30), true, "00:00:00:00"},
        {MidiTimeCode(0, 0, 0, 0, FrameRate::Fps30), false, "23:59:59:29"},
        {MidiTimeCode(0, 0, 0, 0, FrameRate::Fps2997Drop), false, "23:59:59;29"},
    };
    for (const Case& c : cases) {
        MidiTimeCode tc = c.from;
        if (c.up) {
            // The postfix form must return the value from before the step while changing the
            // variable itself; the copy in tc keeps the table row intact for comparison.
            const MidiTimeCode before = tc++;
            EXPECT_EQ(before, c.from);
            // One step is one real frame, at every rate.
            EXPECT_EQ(tc.GetDifferenceAsQuarterFrameCount(c.from), 4u) << c.from.GetAsString();
        } else {
            const MidiTimeCode before = tc--;
            EXPECT_EQ(before, c.from);
            // The operands are swapped compared with the upward branch. Differences are counted
            // forwards, so asking for tc minus the start would give almost a whole day instead of
            // 4.
            EXPECT_EQ(c.from.GetDifferenceAsQuarterFrameCount(tc), 4u) << c.from.GetAsString();
        }
        EXPECT_EQ(tc.GetAsString(), c.to) << c.from.GetAsString();
    }
}

TEST(MidiTimeCodeTest, FourQuarterFramesMakeOneFrame) {
    for (FrameRate rate : kRates) {
        // The last frame of second 59.
        MidiTimeCode tc(0, 1, 0, rate == FrameRate::Fps2997Drop ? 2 : 0, rate);
        // Stepping back from the first valid label of minute 1 gives the last frame of second 59
        // at any rate. The carry tested below therefore crosses a second and a minute, and the
        // dropped labels too at 29.97.
        --tc;
        const MidiTimeCode start = tc;
        for (int i = 1; i <= 3; ++i) {
            tc.IncrementQuarterFrame();
            EXPECT_EQ(tc.GetQuarterFrameIndex(), i);
            // Ordering has to take the quarter-frame index into account, since hours, minutes,
            // seconds and frames are still equal here.
            EXPECT_TRUE(start < tc);
        }
        tc.IncrementQuarterFrame();
        EXPECT_EQ(tc.GetQuarterFrameIndex(), 0);
        // The prefix increment needs a modifiable object, hence the temporary copy of the constant
        // start value.
        EXPECT_EQ(tc, ++MidiTimeCode(start));
    }
    // A default time code is at zero and 30 fps, as the seconds below show: index 2 is half a
    // frame, 0.5 / 30 s. Index 4 is refused because a full frame must be carried, not stored.
    MidiTimeCode tc;
    EXPECT_THROW(tc.SetQuarterFrameIndex(4), QuarterFrameIndexError);
    tc.SetQuarterFrameIndex(2);
    EXPECT_NEAR(tc.GetAsSeconds(), 0.5 / 30.0, 1e-12);
}

TEST(MidiTimeCodeTest, EqualityIgnoresOnlyTheRemainder) {
    // These are frames 300.03 and 300.06, both frame 300 with quarter-frame index 0, so they
    // differ in nothing but the remainder.
    const MidiTimeCode a(10.001, FrameRate::Fps30);
    const MidiTimeCode b(10.002, FrameRate::Fps30);
    EXPECT_NE(a.GetSubFrameRemainder(), b.GetSubFrameRemainder());
    EXPECT_EQ(a, b);
    // Both stand at one second exactly, yet the rate is part of the value, so they are unequal.
    EXPECT_NE(MidiTimeCode(0, 0, 1, 0, FrameRate::Fps30), MidiTimeCode(0, 0, 1, 0, FrameRate::Fps25));
    MidiTimeCode quarter(0, 0, 1, 0, FrameRate::Fps30);
    quarter.SetQuarterFrameIndex(1);
    EXPECT_NE(quarter, MidiTimeCode(0, 0, 1, 0, FrameRate::Fps30));
}

// Sums and differences work on real frames, not on labels. 00:01:01;00 is real frame 1828; taking
// away 30 leaves 1798, which is label 00:00:59;28 and not 00:01:00;00.
TEST(MidiTimeCodeTest, ArithmeticCarriesAndWrapsTheDay) {
    struct Case {
        MidiTimeCode a;
        MidiTimeCode b;
        bool add;
        std::string result;
    };
    const Case cases[] = {
        {MidiTimeCode(0, 0, 0, 23, FrameRate::Fps24), MidiTimeCode(0, 0, 0, 1, FrameRate::Fps24), true, "00:00:01:00"},
        {MidiTimeCode(23, 59, 59, 29, FrameRate::Fps30), MidiTimeCode(0, 0, 0, 1, FrameRate::Fps30), true,
         "00:00:00:00"},
        {MidiTimeCode(1, 59, 59, 24, FrameRate::Fps25), MidiTimeCode(0, 0, 0, 1, FrameRate::Fps25), true,
         "02:00:00:00"},
        {MidiTimeCode(0, 0, 59, 29, FrameRate::Fps2997Drop), MidiTimeCode(0, 0, 0, 1, FrameRate::Fps2997Drop), true,
         "00:01:00;02"},
        // 1798 + 1800 real frames.
        {MidiTimeCode(0, 0, 59, 28, FrameRate::Fps2997Drop), MidiTimeCode(0, 1, 0, 2, FrameRate::Fps2997Drop), true,
         "00:02:00;02"},
        {MidiTimeCode(0, 0, 1, 0, FrameRate::Fps30), MidiTimeCode(0, 0, 0, 1, FrameRate::Fps30), false,
         "00:00:00:29"},
        {MidiTimeCode(0, 0, 0, 0, FrameRate::Fps24), MidiTimeCode(0, 0, 0, 1, FrameRate::Fps24), false,
         "23:59:59:23"},
        {MidiTimeCode(0, 1, 1, 0, FrameRate::Fps2997Drop), MidiTimeCode(0, 0, 1, 0, FrameRate::Fps2997Drop), false,
         "00:00:59;28"},
        {MidiTimeCode(0, 1, 0, 2, FrameRate::Fps2997Drop), MidiTimeCode(0, 0, 0, 1, FrameRate::Fps2997Drop), false,
         "00:00:59;29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.GetAsString() + (c.add ? " + " : " - ") + c.b.GetAsString());
        const MidiTimeCode result = c.add ? c.a + c.b : c.a - c.b;
        EXPECT_EQ(result.GetAsString(), c.result);
        // Adding back what was taken away returns to the start.
        if (!c.add) {
            // This holds even where the subtraction went below zero, because the addition wraps
            // round the same day length.
            EXPECT_EQ(result + c.b, c.a);
        }
    }

    MidiTimeCode tc(0, 0, 0, 23, FrameRate::Fps24);
    tc += 1;
    EXPECT_EQ(tc.GetAsString(), "00:00:01:00");
    tc -= 2;
    EXPECT_EQ(tc.GetAsString(), "00:00:00:22");
    // An integer operand counts frames and must stay below one second's worth, so 24 is refused at
    // 24 fps. The next check shows that the refused addition left the value alone.
    EXPECT_THROW(tc += 24, InvalidFrameCount);
    EXPECT_EQ(tc.GetAsString(), "00:00:00:22");
}

// Here a is 5 * 4 + 3 = 23 quarter frames and b is 2. The sum, 25, is frame 6 with index 1.
TEST(MidiTimeCodeTest, QuarterFramesCarryIntoFramesInArithmetic) {
    MidiTimeCode a(0, 0, 0, 5, FrameRate::Fps30);
    a.SetQuarterFrameIndex(3);
    MidiTimeCode b(0, 0, 0, 0, FrameRate::Fps30);
    b.SetQuarterFrameIndex(2);
    const MidiTimeCode sum = a + b;
    EXPECT_EQ(sum.GetAsString(), "00:00:00:06");
    EXPECT_EQ(sum.GetQuarterFrameIndex(), 1);
    // The result is 21 quarter frames before midnight: five whole frames and one quarter. That
    // falls in the sixth frame from the end, 24, at index 3.
    const MidiTimeCode difference = b - a;  // 2 - 23 quarter frames, round the day
    EXPECT_EQ(difference.GetAsString(), "23:59:59:24");
    EXPECT_EQ(difference.GetQuarterFrameIndex(), 3);
}

TEST(MidiTimeCodeTest, MixedRatesAreRefusedAndLeaveTheLeftOperand) {
    const MidiTimeCode other(0, 0, 0, 1, FrameRate::Fps25);
    MidiTimeCode tc(0, 0, 0, 5, FrameRate::Fps24);
    const MidiTimeCode before = tc;
    // Each operation must throw the shared message, which is the same for subtraction and
    // differences. Checking tc after every call catches a compound assignment that changes fields
    // before comparing rates.
    auto expectRefused = [&](auto operation) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const MidiTimeCodeFrameRateError& e) {
            EXPECT_STREQ(e.what(), "Cannot add together time codes with different frame rates.");
        }
        EXPECT_EQ(tc, before);
    };
    expectRefused([&] { tc += other; });
    expectRefused([&] { tc -= other; });
    expectRefused([&] { (void)(tc + other); });
    expectRefused([&] { (void)(tc - other); });
    expectRefused([&] { (void)tc.GetDifferenceAsQuarterFrameCount(other); });
}

TEST(MidiTimeCodeTest, DifferencesAreExactAcrossDropMinutes) {
    const MidiTimeCode later(0, 1, 1, 0, FrameRate::Fps2997Drop);
    const MidiTimeCode earlier(0, 0, 1, 0, FrameRate::Fps2997Drop);
    // Real frames 1828 and 30 are 1798 apart, times 4 is 7192. Subtracting labels as if none were
    // dropped would give 7200.
    EXPECT_EQ(later.GetDifferenceAsQuarterFrameCount(earlier), 7192u);
    EXPECT_EQ(FramesSinceZero(MidiTimeCode(0, 10, 0, 0, FrameRate::Fps2997Drop)), 17982u);
    EXPECT_EQ(FramesSinceZero(MidiTimeCode(1, 0, 0, 0, FrameRate::Fps2997Drop)), 107892u);
    // Backwards counts round the day.
    EXPECT_EQ(earlier.GetDifferenceAsQuarterFrameCount(later), 24u * 107892u * 4u - 7192u);

    // Against the stepped count, between frames picked across the hour.
    for (const RateFacts& facts : kFacts) {
        // The start lies off the frame grid, and the steps must carry its quarter-frame index
        // along for the distance to be exactly 4 * 4000. At each rate the walk passes minutes 3
        // and 4, so the drop rate skips labels on the way.
        const MidiTimeCode from(123.456, facts.rate);
        MidiTimeCode to = from;
        for (int i = 0; i < 4000; ++i) ++to;
        EXPECT_EQ(to.GetDifferenceAsQuarterFrameCount(from), 16000u) << ConvertFrameRateToString(facts.rate);
        EXPECT_EQ((to - from).GetDifferenceAsQuarterFrameCount(MidiTimeCode(0, 0, 0, 0, facts.rate)), 16000u);
    }
}

// The high half of each data byte is the piece index and the low half carries four bits of a
// field: frames, seconds, minutes, then hours, low half first. The last piece, 72, holds the rate
// code 1 for 25 fps shifted left by one, above the top hour bit, which is 0 here.
TEST(MidiTimeCodeTest, QuarterFrameMessagesCarryTheFieldsPieceByPiece) {
    const MidiTimeCode tc(1, 2, 3, 4, FrameRate::Fps25);
    std::vector<std::string> pieces;
    for (unsigned char i = 0; i < 8; ++i) {
        const QuarterFrameMessage m = tc.GetQuarterFrameMessage(i);
        pieces.push_back(Hex(m.Get(), 2));
        EXPECT_EQ(m.GetIndex(), i);
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"F1 04", "F1 10", "F1 23", "F1 30", "F1 42", "F1 50", "F1 61",
                                                "F1 72"}));
    try {
        tc.GetQuarterFrameMessage(8);
        ADD_FAILURE() << "no error";
    } catch (const QuarterFrameIndexError& e) {
        EXPECT_STREQ(e.what(), "Index not supported by QuarterFrame.");
    }

    // A receiver that takes the eight pieces of a time code ends up at it.
    for (FrameRate rate : kRates) {
        // Frame 21 is valid at all four rates, and each field is above 15, so both halves of every
        // field carry something and a lost piece would show.
        const MidiTimeCode sent(23, 59, 58, 21, rate);
        MidiTimeCode received;
        for (unsigned char i = 0; i < 8; ++i) received.ProcessQuarterFrameMessage(sent.GetQuarterFrameMessage(i));
        EXPECT_EQ(received.GetFrameRate(), rate);
        // The full-frame bytes hold the fields and the rate but no quarter-frame index, so the
        // comparison does not depend on where the receiver's index ends up.
        EXPECT_EQ(Hex(received.GetFullFrameMessage().Get(), 10), Hex(sent.GetFullFrameMessage().Get(), 10));
    }
}

TEST(MidiTimeCodeTest, FullFrameMessageBytes) {
    const FullFrameMessage m = MidiTimeCode(23, 59, 59, 29, FrameRate::Fps30).GetFullFrameMessage();
    // The hour byte also carries the rate: code 3 shifted left by five is 60 hex, plus hour 23 (17
    // hex) gives 77. In the drop case below, code 2 and hour 1 give 41. GetHours must therefore
    // mask out the rate bits.
    EXPECT_EQ(Hex(m.Get(), 10), "F0 7F 7F 01 01 77 3B 3B 1D F7");
    EXPECT_EQ(m.GetHours(), 23);
    EXPECT_EQ(m.GetFrameRate(), FrameRate::Fps30);
    EXPECT_EQ(Hex(MidiTimeCode(3600.0, FrameRate::Fps2997Drop).GetFullFrameMessage().Get(), 10),
              "F0 7F 7F 01 01 41 00 00 00 F7");

    MidiTimeCode received;
    // The receiver starts at 30 fps, so the message has to replace the rate as well as the fields.
    received.SetFullFrameMessage(FullFrameMessage(12, 34, 56, 7, FrameRate::Fps24));
    EXPECT_EQ(received.GetFrameRate(), FrameRate::Fps24);
    EXPECT_EQ(MidiTimeCode(received).GetAsString(), "12:34:56:07");
}

TEST(MidiTimeCodeTest, UnknownRatesAreRefused) {
    // The valid rates have the values 0 to 3, so 4 is the first one outside them.
    const auto bad = static_cast<FrameRate>(4);
    EXPECT_THROW(MidiTimeCode(0.0, bad), MidiTimeCodeFrameRateError);
    EXPECT_THROW(MidiTimeCode(0, 0, 0, 0, bad), MidiTimeCodeFrameRateError);
    MidiTimeCode tc(0, 0, 1, 2, FrameRate::Fps25);
    EXPECT_THROW(tc.SetFrameRate(bad), MidiTimeCodeFrameRateError);
    EXPECT_EQ(tc.GetFrameRate(), FrameRate::Fps25);
    // Changing the rate relabels rather than converts: the fields stay 0, 0, 1, 2 and only the
    // separator in the text changes.
    tc.SetFrameRate(FrameRate::Fps2997Drop);
    EXPECT_EQ(tc.GetAsString(), "00:00:01;02");
}

TEST(FrameRateTest, NamesBothWays) {
    const std::vector<std::string> names = {"24 fps", "25 fps", "29.97 fps drop", "30 fps"};
    // The order of the names is part of the contract, since the loop below uses each position as
    // the enumerator's value.
    EXPECT_EQ(frameRateStrings, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ConvertFrameRateToString(static_cast<FrameRate>(i)), names[i]);
        EXPECT_EQ(ConvertStringToFrameRate(names[i]), static_cast<FrameRate>(i));
    }
    // Matching is exact: no case folding, no trimming, and 29.97 without the word drop is not
    // taken as the drop rate.
    for (const std::string text : {"30 FPS", "30fps", " 30 fps", "29.97 fps", ""}) {
        try {
            ConvertStringToFrameRate(text);
            ADD_FAILURE() << text;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unsupported frame rate.");
        }
    }
    try {
        ConvertFrameRateToString(static_cast<FrameRate>(4));
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        // This message has no full stop, unlike the one for an unknown name, so the two texts must
        // be kept apart.
        EXPECT_STREQ(e.what(), "Unsupported frame rate");
    }
}

}  // namespace
