#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "zarn_osc/Sources/codec/osc_address.h"

namespace zarn::osc {
namespace {

struct AddressCase {
    const char* address;
    const char* show;
    const char* song;
    const char* id;
    const char* command;
    bool isEvent;
    bool isSfx;
};

TEST(OscAddressParse, FillsThePartsAndTakesTheLastPieceAsCommand) {
    const AddressCase cases[] = {
        {"/zarn/play", "", "", "", "play", false, false},
        {"/zarn/play/", "", "", "", "play", false, false},
        {"/zarn/song/12/play", "", "12", "", "play", false, false},
        {"/zarn/show/my_show/song/12/play", "my_show", "12", "", "play", false, false},
        {"/zarn/song/1/song/2/stop", "", "2", "", "stop", false, false},  // later part wins
        {"/zarn/event/1.vamp.2/go", "", "", "1.vamp.2", "go", true, false},
        {"/zarn/show/x/sfx/3/stop", "x", "", "3", "stop", false, true},
        {"/zarn/song/12", "", "12", "", "", false, false},   // value last: no command
        {"/zarn/show/play", "play", "", "", "", false, false},
        {"/zarn/show", "", "", "", "show", false, false},    // part word last: the command
        {"/zarn/", "", "", "", "", false, false},
    };
    for (const AddressCase& c : cases) {
        const OscAddress parsed = ParseOscAddress(c.address);
        EXPECT_EQ(parsed.show, c.show) << c.address;
        EXPECT_EQ(parsed.song, c.song) << c.address;
        EXPECT_EQ(parsed.id, c.id) << c.address;
        EXPECT_EQ(parsed.command, c.command) << c.address;
        EXPECT_EQ(parsed.isEvent, c.isEvent) << c.address;
        EXPECT_EQ(parsed.isSfx, c.isSfx) << c.address;
    }
}

TEST(OscAddressParse, RefusesAddressesOutsideTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"/zarn", "OSC command is too short for processing."},
        {"", "OSC command is too short for processing."},
        {"/Zarn/play", "OSC commands to ZARN software must start with /zarn/"},
        {"/zarnplay", "OSC commands to ZARN software must start with /zarn/"},
        {"/zarn//play", "Unknown OSC command part: "},
        {"/zarn/cue/1/play", "Unknown OSC command part: cue"},
        {"/zarn/play//", "Unknown OSC command part: play"},
    };
    for (const auto& [address, message] : cases) {
        try {
            ParseOscAddress(address);
            ADD_FAILURE() << address << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message) << address;
        }
    }
}

TEST(MakeOscSafeName, LowersAsciiAndReplacesReservedAndNonAsciiBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {"My Show #2", "my_show__2"},
        {"A/B", "a_b"},
        {"a,b*c?d[e]f{g}h", "a_b_c_d_e_f_g_h"},
        {"Caf\xC3\xA9", "caf__"},  // one "_" per UTF-8 byte
        {"keep-._~09", "keep-._~09"},
        {"", ""},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(MakeOscSafeName(name), safe) << name;
    }
}

}  // namespace
}  // namespace zarn::osc
