// Which cue texts can go out as an OSC message.
#include <gtest/gtest.h>

#include "zarn_osc/Sources/cue_text.h"

namespace zarn::osc {
namespace {

struct CueTextCase {
    const char* text;
    const char* problem;  // empty when the text can be sent
};

class CueTexts : public ::testing::TestWithParam<CueTextCase> {};

TEST_P(CueTexts, OnlyATextWhoseAddressStartsWithASlashCanBeSent) {
    EXPECT_EQ(CueTextProblem(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().problem))
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CueTexts,
    ::testing::Values(
        CueTextCase{"/cue/2/go", ""}, CueTextCase{"/zarn/fadeto -6 2000", ""}, CueTextCase{"/", ""},
        CueTextCase{"/lx \"two words\"", ""},
        CueTextCase{"", "Type an OSC command such as \"/cue/1/go\"."},
        CueTextCase{"   ", "Type an OSC command such as \"/cue/1/go\"."},
        CueTextCase{"no slash here", "An OSC command starts with \"/\", as in \"/cue/1/go\"; \"no\" does not."},
        CueTextCase{" /cue/1/go", "An OSC command starts with its address, not with a blank."},
        CueTextCase{"cue/1/go", "An OSC command starts with \"/\", as in \"/cue/1/go\"; \"cue/1/go\" does not."},
        // A sound effect's name ends at the first blank.
        CueTextCase{"/zarn/sfx/Door Slam/play",
                    "A sound effect's name cannot hold a blank: the address ends at the first blank, so "
                    "\"/zarn/sfx/Door Slam/play\" would go out as \"/zarn/sfx/Door\"."},
        CueTextCase{"/zarn/sfx/Rain/fadeto -6 2", ""}, CueTextCase{"/zarn/sfx/Wind", ""},
        CueTextCase{"/zarn/sfx/*/stop", ""}, CueTextCase{"/lx/Door Slam/go", ""}));

}  // namespace
}  // namespace zarn::osc
