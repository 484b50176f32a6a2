#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "musical_ui/Sources/musical_app.h"

namespace zarn::qt {
namespace {

TEST(ConsoleSwitch, OnlyExactSwitchesAfterTheProgramNameCount) {
    const struct {
        std::vector<const char*> args;
        bool on;
    } cases[] = {
        {{"kestrun2", "-c"}, true},
        {{"kestrun2", "x", "--console"}, true},
        {{"kestrun2", "-c", "--console"}, true},
        {{"kestrun2", "-C"}, false},
        {{"kestrun2", "-console"}, false},
        {{"kestrun2", "--consoleX"}, false},
        {{"kestrun2", "--CONSOLE"}, false},
        {{"-c"}, false},  // the program name is not an argument
        {{"kestrun2"}, false},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const char* a : c.args) joined += std::string(a) + " ";
        EXPECT_EQ(MusicalApp::HasConsoleSwitch(int(c.args.size()), c.args.data()), c.on) << joined;
    }
}

}  // namespace
}  // namespace zarn::qt
