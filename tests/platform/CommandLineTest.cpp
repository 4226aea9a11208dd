/*
 * Checks the rules that split a command line into numbered arguments, and the process-wide
 * ParamCount and ParamStr. The splitting functions take the line as a parameter, while the
 * process-wide ones read stored arguments that a test can replace and must restore. Index 0 is the
 * program, arguments count from 1, and an index outside the range gives an empty string.
 */
#include "platform/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* commandLine;
    int count;
    const char* first;
    const char* second;
};

class CommandLineSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplitting, GivesArgumentsAfterTheProgramName) {
    const SplitCase c = GetParam();
    const QString line = QString::fromUtf8(c.commandLine);
    EXPECT_EQ(paramCountOf(line), c.count);
    EXPECT_EQ(paramStrOf(line, 1), QString::fromUtf8(c.first));
    EXPECT_EQ(paramStrOf(line, 2), QString::fromUtf8(c.second));
}

// Quotes may open and close anywhere in an argument and are dropped, so a""b gives ab and Meine"
// "Tools is one argument. An argument that comes out empty at the end of the line is not counted,
// hence 0 for """". The character \x7f does not separate.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLineSplitting,
    ::testing::Values(
        SplitCase{"tarnello", 0, "", ""}, SplitCase{"tarnello Werkzeuge", 1, "Werkzeuge", ""},
        SplitCase{"tarnello /uninstall", 1, "/uninstall", ""},
        SplitCase{"tarnello \"/uninstall\"", 1, "/uninstall", ""},
        SplitCase{"tarnello \" /uninstall\"", 1, " /uninstall", ""},
        SplitCase{"tarnello /uninstall Werkzeuge", 2, "/uninstall", "Werkzeuge"},
        SplitCase{"tarnello Meine Tools", 2, "Meine", "Tools"},
        SplitCase{"tarnello \"Meine Tools\"", 1, "Meine Tools", ""},
        SplitCase{"tarnello Meine\" \"Tools x", 2, "Meine Tools", "x"},
        SplitCase{"tarnello \"\" Werkzeuge", 1, "Werkzeuge", ""},
        SplitCase{"tarnello\tWerkzeuge", 1, "Werkzeuge", ""},
        SplitCase{"\"C:\\Program Files\\tarnello.exe\" Werkzeuge", 1, "Werkzeuge", ""},
        SplitCase{"tarnello \"Rest der Zeile ohne Ende", 1, "Rest der Zeile ohne Ende", ""},
        SplitCase{"tarnello \x01\x1f Werk\x7fzeug", 1, "Werk\x7fzeug", ""},
        SplitCase{"tarnello   a\"\"b   c  ", 2, "ab", "c"},
        SplitCase{"tarnello \"\"\"\"", 0, "", ""}, SplitCase{"tarnello \"\"\"", 0, "", ""},
        SplitCase{"", 0, "", ""}, SplitCase{"tarnello Überblick ß", 2, "Überblick", "ß"}));

TEST(CommandLine, StopsAtTheEndOfTheString) {
    const QString line = QStringLiteral("tarnello a") + QChar(0) + QStringLiteral(" b");
    EXPECT_EQ(paramCountOf(line), 1);
    EXPECT_EQ(paramStrOf(line, 2), QString());
}

// Without the quotes the path would break at its blank, and argument 1 would be tools/tarnello.
TEST(CommandLine, ProgramNameWithBlanksReadsBackUninstallAsFirstArgument) {
    const QString command = QStringLiteral("\"/opt/my tools/tarnello\" /uninstall");
    EXPECT_EQ(paramStrOf(command, 1), QStringLiteral("/uninstall"));
}

// What a user gives reaches the program alike whether the system hands over a vector
// (POSIX) or one command line (Windows).
TEST(CommandLine, ArgumentsKeepTheirBlanksAndEmptyOnesAreSkipped) {
    // Skipped elements leave no gap in the numbering: the second and fourth become arguments 1 and
    // 2. The checks up to restoreArguments are EXPECTs, so a failed one does not keep the replaced
    // arguments in place for later tests.
    replaceArguments(
        {QString(), QStringLiteral("Meine Tools"), QString(), QStringLiteral("-style")});
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(1), QStringLiteral("Meine Tools"));
    EXPECT_EQ(ParamStr(2), QStringLiteral("-style"));
    EXPECT_EQ(ParamStr(3), QString());
    EXPECT_EQ(ParamStr(-1), QString());

    replaceArguments({});
    EXPECT_EQ(ParamCount(), 0);
    EXPECT_EQ(ParamStr(1), QString());
    restoreArguments();
}

// Qt knows the application's file path only while a QCoreApplication exists, so the test program
// must create one first.
TEST(CommandLine, TheExecutablePathIsAbsoluteInThePlatformsOwnSeparators) {
    EXPECT_TRUE(QDir::isAbsolutePath(ParamStr(0))) << ParamStr(0).toStdString();
    EXPECT_EQ(ParamStr(0), QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

} // namespace
