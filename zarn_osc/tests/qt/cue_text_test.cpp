// Which cue texts can go out as an OSC message, and what they go out as.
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

// What the tool says a text goes out as is read back from the encoded packet:
// the cases are those where reading the text by eye, or splitting it at
// blanks, would say something else than the encoder sends.
struct DescribedCase {
    const char* text;
    const char* described;  // empty: no arguments, nothing to say
};

class DescribedTexts : public ::testing::TestWithParam<DescribedCase> {};

TEST_P(DescribedTexts, SaysTheAddressAndEachArgumentAsSent) {
    EXPECT_EQ(DescribeCueText(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().described)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DescribedTexts,
    ::testing::Values(
        // The address ends at the first blank.
        DescribedCase{"/cue/Door Slam/go", "Sends /cue/Door with the argument \"Slam/go\" (text)"},
        DescribedCase{"/cue/fade 3 0.5 x",
                      "Sends /cue/fade with the arguments 3 (integer), 0.5 (float) and \"x\" (text)"},
        DescribedCase{"/zarn/fadeto -6 2", "Sends /zarn/fadeto with the arguments -6 (integer) and 2 (integer)"},
        DescribedCase{"/cue/go", ""}, DescribedCase{"/cue/go   ", ""}, DescribedCase{"", ""},
        // Several blanks are one separator; quotes keep blanks and make text.
        DescribedCase{"/a   1    two  ", "Sends /a with the arguments 1 (integer) and \"two\" (text)"},
        DescribedCase{"/lx \"Door  Slam\" 2", "Sends /lx with the arguments \"Door  Slam\" (text) and 2 (integer)"},
        DescribedCase{"/a \"12\"", "Sends /a with the argument \"12\" (text)"},
        DescribedCase{"/a \"\"", "Sends /a with the argument \"\" (text)"},
        DescribedCase{"/a pre\"fix and\" 3", "Sends /a with the arguments \"prefix and\" (text) and 3 (integer)"},
        DescribedCase{"/a \"two words", "Sends /a with the argument \"two words\" (text)"},
        // Numbers as the encoder types them, shown as the float that is sent.
        DescribedCase{"/a 5.0 1e3 0.1", "Sends /a with the arguments 5.0 (float), 1000.0 (float) and 0.1 (float)"},
        DescribedCase{"/a 2147483648", "Sends /a with the argument 2147483648.0 (float)"},
        DescribedCase{"/a 0.30000000000000004", "Sends /a with the argument 0.3 (float)"},
        DescribedCase{"/a 1e30", "Sends /a with the argument 1e+30 (float)"},
        DescribedCase{"/a 0x10 +7", "Sends /a with the arguments \"0x10\" (text) and 7 (integer)"},
        // Typed text is shown as typed, never read as a placeholder.
        DescribedCase{"/a %1 %2", "Sends /a with the arguments \"%1\" (text) and \"%2\" (text)"},
        DescribedCase{"/caf\u00e9 \u00fcber", "Sends /caf\u00e9 with the argument \"\u00fcber\" (text)"}));

}  // namespace
}  // namespace zarn::osc
