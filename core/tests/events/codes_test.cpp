// The process-wide tables of event codes, edit names and attacca names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Sources/changelog/attacca.h"
#include "core/Sources/changelog/codes.h"

namespace {

TEST(Codes, FermataIsEditedAsSkip) {
    EXPECT_EQ(codes::editNameByZarnEventCode.at('M'), "Skip");
    EXPECT_EQ(codes::zarnEventCodeByEditName.at("Skip"), 'M');
    EXPECT_EQ(codes::zarnEventCodeByEditName.count("Fermata"), 0u);
    EXPECT_EQ(codes::editNameByZarnEventCode.at('R'), "Ambient Sfx");
    EXPECT_EQ(codes::EditName('M'), "Skip");
    EXPECT_EQ(codes::EditName('Z'), "");
}

TEST(Codes, NameTablesAreInversesOverTwentyCodes) {
    ASSERT_EQ(codes::editNameByZarnEventCode.size(), 20u);
    ASSERT_EQ(codes::zarnEventCodeByEditName.size(), 20u);
    unsigned char expected = '@';
    for (const auto& [code, name] : codes::editNameByZarnEventCode) {
        EXPECT_EQ(code, expected++) << "codes run from '@' to 'S' without a gap";
        EXPECT_EQ(codes::zarnEventCodeByEditName.at(name), code);
        EXPECT_EQ(codes::EditName(code), name);
    }
    EXPECT_EQ(codes::create_event_code_by_edit_name(), codes::zarnEventCodeByEditName);
}

TEST(Codes, ChangeLogNamesInTheirOrder) {
    const std::vector<std::string> paired{"Vamp", "Repeat", "Cut", "Transpose", "TempoScale", "Click", "Skip",
                                          "Ambient Sfx"};
    const std::vector<std::string> nonpaired{"Marker", "Caesura", "Sfx", "OSC"};
    EXPECT_EQ(codes::GetPairedEditCodeNames(), paired);
    EXPECT_EQ(codes::GetNonpairedEditCodeNames(), nonpaired);
    EXPECT_EQ(codes::GetAllEditCodeNames(),
              (std::vector<std::string>{"Vamp", "Repeat", "Cut", "Transpose", "TempoScale", "Click", "Skip",
                                        "Ambient Sfx", "Marker", "Caesura", "Sfx", "OSC"}));

    const auto byName = codes::GetChangeLogEventCodesByEditName();
    EXPECT_EQ(byName.size(), 12u);
    for (const char* notEdited : {"Tempo", "CustomBar", "inPoint", "outPoint", "Fermata"}) {
        EXPECT_EQ(byName.count(notEdited), 0u) << notEdited;
    }
    EXPECT_EQ(byName.at("Ambient Sfx"), 'R');
    EXPECT_EQ(byName.at("OSC"), 'S');
}

TEST(Codes, ChangeLogSetsSplitTheEditedKinds) {
    EXPECT_EQ(codes::paired_event_codes, (std::set<unsigned char>{'@', 'A', 'B', 'C', 'D', 'L', 'M', 'R'}));
    EXPECT_EQ(codes::nonpaired_event_codes, (std::set<unsigned char>{'E', 'N', 'Q', 'S'}));
    EXPECT_EQ(codes::eventCodesWithoutEditValue, (std::set<unsigned char>{'B', 'M', 'N'}));
}

TEST(Attacca, NamesTheThreeStates) {
    const std::map<unsigned char, std::string> expected{{0, "Play"}, {1, "Attacca"}, {2, "Skip"}};
    EXPECT_EQ(attacca::names, expected);
    EXPECT_EQ(attacca::create_names(), expected);
}

}  // namespace
