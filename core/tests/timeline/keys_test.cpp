// Key names and transposition from MIDI key signatures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Sources/keys/keys.h"

namespace {

struct Transposition {
    int16_t mode, sharps, semitones;
    const char* name;
};

TEST(Keys, TransposedNames) {
    const Transposition cases[] = {
        {0, -3, 2, "F Major"},    // order 3 + 2
        {1, 0, -10, "B Minor"},   // order 9 - 10 = -1 wraps to 11
        {0, 6, 12, "F# Major"},   // whole octaves keep the key's own name
        {0, 6, -12, "F# Major"},  //
        {0, -6, 12, "Gb Major"},  //
        {0, 6, 6, "C Major"},     //
        {0, 6, 1, "G Major"},     //
        {0, 6, -1, "F Major"},    // a transposed key is named as the table of orders says
        {0, -7, 0, "Cb Major"},   //
        {0, -7, 1, "C Major"},    //
        {1, -7, 25, "A Minor"},   // more than an octave
        {1, 3, -1, "F Minor"},    //
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Keys::getTransposedName(c.mode, c.sharps, c.semitones), c.name)
            << "mode " << c.mode << " sharps " << c.sharps << " by " << c.semitones;
    }
}

TEST(Keys, NamesFromOrder) {
    EXPECT_EQ(Keys::keyNameFromOrder(1, 3), "D# Minor");
    EXPECT_EQ(Keys::keyNameFromOrder(0, 6), "Gb Major");
    EXPECT_EQ(Keys::keyNameFromOrder(0, 1), "Db Major");
    EXPECT_EQ(Keys::keyNameFromOrder(1, 10), "Bb Minor");
}

// Every pitch class is named by a signature whose tonic is that pitch class,
// and every signature transposed by nothing keeps its name.
TEST(Keys, TablesAgree) {
    for (int16_t mode : {0, 1}) {
        for (int16_t order = 0; order < 12; ++order) {
            const auto sharps = Keys::ko.Sharps(mode, order);
            ASSERT_TRUE(sharps.has_value());
            EXPECT_EQ(Keys::orderFromSig(mode, *sharps), order) << "mode " << mode << " order " << order;
        }
        for (int16_t sharps = -7; sharps <= 7; ++sharps) {
            const std::string name = Keys::keyNameFromSig(mode, sharps);
            EXPECT_NE(name.find(mode == 0 ? " Major" : " Minor"), std::string::npos) << name;
            EXPECT_EQ(Keys::getTransposedName(mode, sharps, 0), name);
            EXPECT_EQ(Keys::getTransposedName(mode, sharps, 24), name);
        }
    }
}

// Modes and sharps come from files: values outside the tables answer with
// the empty key rather than reading past them.
TEST(Keys, OutsideTheTablesIsTheEmptyKey) {
    const struct {
        int16_t mode, sharps;
    } unknown[] = {{2, 0}, {-1, 0}, {255, 3}, {0, 8}, {1, -8}, {0, 127}};
    for (const auto& c : unknown) {
        EXPECT_EQ(Keys::keyNameFromSig(c.mode, c.sharps), "") << c.mode << " " << c.sharps;
        EXPECT_EQ(Keys::orderFromSig(c.mode, c.sharps), 0) << c.mode << " " << c.sharps;
    }
    EXPECT_EQ(Keys::getTransposedName(2, 0, 3), "");
    EXPECT_EQ(Keys::getTransposedName(7, 1, 12), "");
    EXPECT_EQ(Keys::keyNameFromOrder(0, 12), "");
    EXPECT_EQ(Keys::keyNameFromOrder(0, -1), "");
    EXPECT_EQ(Keys::keyNameFromOrder(3, 0), "");
    // Sharps outside -7..7 count as order 0 when transposed.
    EXPECT_EQ(Keys::getTransposedName(0, 9, 2), "D Major");
}

}  // namespace
