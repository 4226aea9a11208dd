#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// POSIX hands main a vector: each non-empty element is one argument, as it is.
TEST(CommandLine, ArgumentVectorSkipsEmptyElements) {
    char program[] = "tarnello";
    char empty[] = "";
    char first[] = "Meine Tools";
    char second[] = "-style";
    char quoted[] = "\"x\"";
    char* argv[] = {program, empty, first, empty, second, quoted, nullptr};
    initCommandLine(6, argv);
    EXPECT_EQ(ParamCount(), 3);
    EXPECT_EQ(ParamStr(1), QStringLiteral("Meine Tools"));
    EXPECT_EQ(ParamStr(2), QStringLiteral("-style"));
    EXPECT_EQ(ParamStr(3), QStringLiteral("\"x\""));
    EXPECT_EQ(ParamStr(4), QString());
    EXPECT_TRUE(ParamStr(0).startsWith(u'/'));
    initCommandLine(0, nullptr);
}

} // namespace
