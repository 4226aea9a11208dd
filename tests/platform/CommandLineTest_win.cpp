#include "platform/CommandLine.h"

#include <QDir>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Windows hands over one command line, which the program reads itself: the vector main
// gets is not looked at. CommandLineProbeTest_win.cpp starts a program with chosen
// command lines.
TEST(CommandLine, ArgumentsComeFromTheProcesssCommandLineNotFromMain) {
    char program[] = "tarnello";
    char first[] = "vom Vektor";
    char* argv[] = {program, first, nullptr};
    initCommandLine(2, argv);
    const QString line = QString::fromWCharArray(GetCommandLineW());
    EXPECT_EQ(ParamCount(), paramCountOf(line)) << line.toStdString();
    for (int i = 1; i <= ParamCount() + 1; ++i)
        EXPECT_EQ(ParamStr(i), paramStrOf(line, i)) << i;
    initCommandLine(0, nullptr);
}

TEST(CommandLine, TheExecutablePathIsTheFullPathWithBackslashes) {
    const QString path = ParamStr(0);
    EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
    EXPECT_FALSE(path.contains(u'/')) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("\\test_platform.exe"), Qt::CaseInsensitive))
        << path.toStdString();
}

} // namespace
