#include "kit/stack_trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

TEST(StackTrace, KeepsToTheDepthAndPrintsOneNumberedLinePerFrame) {
    EXPECT_TRUE(kit::GetStackTrace(0).empty());
    const auto frames = kit::GetStackTrace(3);
    ASSERT_FALSE(frames.empty());
    EXPECT_LE(frames.size(), 3u);
    for (const auto& frame : frames) EXPECT_FALSE(frame.empty());

    std::ostringstream out;
    kit::PrintStackTrace(2, out);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("  #0 ", 0), 0u) << text;
    EXPECT_NE(text.find("\n  #1 "), std::string::npos) << text;
    EXPECT_EQ(text.find("  #2 "), std::string::npos) << text;
}

}  // namespace
