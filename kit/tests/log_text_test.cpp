// Escaping outside bytes for the log.
#include <gtest/gtest.h>

#include <string>

#include "kit/log_text.h"

namespace {

TEST(EscapeForLog, KeepsPrintableAsciiAndEscapesEveryOtherByte) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"/zarn/play ~ {ok} \\ 100%", "/zarn/play ~ {ok} \\ 100%"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"one\r\ntwo\tthree", "one\\x0D\\x0Atwo\\x09three"},
        {"\x7f\x80\xff", "\\x7F\\x80\\xFF"},
        {"caf\xc3\xa9", "caf\\xC3\\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::EscapeForLog(c.text), c.escaped);
}

}  // namespace
