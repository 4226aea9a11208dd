/*
 * Checks how a typed command line becomes the file to start, its arguments, one parameter string
 * and a working directory. The tests cover three stages: splitting into tokens, joining the tokens
 * after the first into text, and the whole plan. The first token gives the file and the folder,
 * the later ones the arguments and the text.
 */
#include "launcher/CommandTokens.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct LaunchRow {
    const char* commandLine;
    const char* file;
    const char* parameterText;
};

// GoogleTest finds this overload through the argument's type, so it must stay in the namespace of
// LaunchRow.
void PrintTo(const LaunchRow& row, std::ostream* out) {
    *out << row.commandLine;
}

class WorkedExamples : public testing::TestWithParam<LaunchRow> {};

TEST_P(WorkedExamples, FileAndParameterText) {
    const auto plan = planLaunch(QString::fromUtf8(GetParam().commandLine));
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->file, QString::fromUtf8(GetParam().file));
    EXPECT_EQ(plan->parameterText, QString::fromUtf8(GetParam().parameterText));
}

// The text is rebuilt from the tokens, so it can differ from what was typed. Blanks between tokens
// shrink to one, and "a b"c gains a blank because the closing quote ends the token. Doubled quotes
// are not doubled again: "sag ""hallo"" laut" gives the token sag "hallo" laut, which is then just
// wrapped in quotes. An unquoted path breaks at its first blank.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, WorkedExamples,
    testing::Values(LaunchRow{R"(C:\Tools\edit.exe)", R"(C:\Tools\edit.exe)", ""},
                    LaunchRow{R"(edit.exe C:\Texte\Liste.txt)", "edit.exe",
                              R"(C:\Texte\Liste.txt)"},
                    LaunchRow{R"("C:\Program Files\Editor\edit.exe"  -n   /x)",
                              R"(C:\Program Files\Editor\edit.exe)", "-n /x"},
                    LaunchRow{R"("C:\Program Files\Editor\edit.exe" "C:\Texte\a b.txt")",
                              R"(C:\Program Files\Editor\edit.exe)", R"("C:\Texte\a b.txt")"},
                    LaunchRow{R"(C:\Tools\t.exe "a b" c)", R"(C:\Tools\t.exe)", R"("a b" c)"},
                    LaunchRow{R"(C:\Tools\t.exe "sag ""hallo"" laut")", R"(C:\Tools\t.exe)",
                              R"("sag "hallo" laut")"},
                    LaunchRow{R"(C:\Tools\t.exe a"b c"d)", R"(C:\Tools\t.exe)", R"(a"b c"d)"},
                    LaunchRow{R"(C:\Tools\t.exe "a b"c)", R"(C:\Tools\t.exe)", R"("a b" c)"},
                    LaunchRow{R"(C:\Tools\t.exe "" x)", R"(C:\Tools\t.exe)", " x"},
                    LaunchRow{R"(C:\Tools\t.exe "a b)", R"(C:\Tools\t.exe)", R"("a b")"},
                    LaunchRow{"C:/Tools/t.exe -v", "C:/Tools/t.exe", "-v"},
                    LaunchRow{R"(C:\Program Files\Editor\edit.exe)", R"(C:\Program)",
                              R"(Files\Editor\edit.exe)"},
                    LaunchRow{R"("" C:\Tools\t.exe)", "", R"(C:\Tools\t.exe)"},
                    LaunchRow{"t.exe \"tab\there\"", "t.exe", "tab\there"},
                    LaunchRow{"t.exe a \"\" b", "t.exe", "a  b"}));

struct TokenRow {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char* name;
    QString commandLine;
    QStringList tokens;
};

void PrintTo(const TokenRow& row, std::ostream* out) {
    *out << row.name;
}

class Tokens : public testing::TestWithParam<TokenRow> {};

TEST_P(Tokens, Split) {
    EXPECT_EQ(splitCommandTokens(GetParam().commandLine), GetParam().tokens);
}

// A quote opens a quoted token only at the token's start, so "a b"c"d e" gives a b, then c"d, then
// e". Inside a quoted token two quotes stand for one. The literal with \x1f is cut in two because
// the b would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Tokens,
    testing::Values(TokenRow{"Empty", "", {}}, TokenRow{"BlanksAndTabs", " \t  \t", {}},
                    TokenRow{"ControlCharactersSeparate",
                             QStringLiteral("\x01 a\x1f"
                                            "b\r\nc "),
                             {"a", "b", "c"}},
                    TokenRow{
                        "NonBreakingSpaceIsNoSeparator", QStringLiteral("a\u00a0b"), {"a\u00a0b"}},
                    TokenRow{"QuotedKeepsWhiteSpace", "\" a\tb \" c", {" a\tb ", "c"}},
                    TokenRow{"DoubledQuotes", R"("a""b" """")", {"a\"b", "\""}},
                    TokenRow{"QuotedEndingInDoubledQuote", R"("a""")", {"a\""}},
                    TokenRow{"LoneQuote", "x \"", {"x", ""}},
                    TokenRow{"EmptyQuotes", R"("" "")", {"", ""}},
                    TokenRow{"QuoteInsideARun", R"(a"b c"d)", {"a\"b", "c\"d"}},
                    TokenRow{"TextAfterClosingQuote", R"("a b"c"d e")", {"a b", "c\"d", "e\""}},
                    TokenRow{"UnterminatedQuote", R"(t "a  b )", {"t", "a  b "}},
                    TokenRow{"SurrogatePair",
                             QStringLiteral("\U0001F600 \"\U0001F600\""),
                             {"\U0001F600", "\U0001F600"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParameterText, QuotesOnlyTokensWithABlank) {
    EXPECT_EQ(buildParameterText({}), QString());
    EXPECT_EQ(buildParameterText({"prog"}), QString());
    // The empty token adds no characters but keeps its separating blank, which leaves two blanks
    // before g.
    EXPECT_EQ(buildParameterText({"prog", "a b", "c\"d", "e\tf", "", "g"}),
              QStringLiteral("\"a b\" c\"d e\tf  g"));
    EXPECT_EQ(buildParameterText({"prog", ""}), QString());
    EXPECT_EQ(buildParameterText({"prog", "", ""}), QStringLiteral(" "));
}

TEST(LaunchPlan, NothingWithoutAToken) {
    EXPECT_FALSE(planLaunch(QString()).has_value());
    EXPECT_FALSE(planLaunch(QStringLiteral(" \t\r\n ")).has_value());
}

TEST(LaunchPlan, ArgumentsAreTheTokensAfterTheFirst) {
    const auto plan = planLaunch(QStringLiteral(R"(prog "a b" "" c"d)"));
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->file, QStringLiteral("prog"));
    // The empty argument survives in the list; the extra parentheses keep the macro from splitting
    // at the commas in the braces.
    EXPECT_EQ(plan->arguments, (QStringList{"a b", "", "c\"d"}));
    EXPECT_EQ(plan->parameterText, QStringLiteral(R"("a b"  c"d)"));
}

// The directory separators are the platform's; these rows are written for "/".
TEST(LaunchPlan, WorkingDirectoryIsTheFirstTokensFolder) {
    if (QDir::separator() != u'/')
        GTEST_SKIP() << "rows use \"/\" as the directory separator";
    // The folder is the first token up to and including its last slash, so /run gives / and a bare
    // name gives nothing. A backslash does not count here, and an empty first token gives no
    // folder even when a path follows.
    const struct {
        const char* commandLine;
        const char* workingDirectory;
    } rows[] = {
        {"/usr/bin/editor /etc/hosts", "/usr/bin/"},
        {R"("/opt/My Tools/run" -x)", "/opt/My Tools/"},
        {"editor /etc/hosts", ""},
        {"tools/run", "tools/"},
        {"/run", "/"},
        {R"(C:\Tools\t.exe)", ""},
        {"C:/Tools/t.exe", "C:/Tools/"},
        {R"("" /usr/bin/x)", ""},
    };
    for (const auto& row : rows) {
        const auto plan = planLaunch(QString::fromUtf8(row.commandLine));
        ASSERT_TRUE(plan.has_value()) << row.commandLine;
        EXPECT_EQ(plan->workingDirectory, QString::fromUtf8(row.workingDirectory))
            << row.commandLine;
    }
}

} // namespace
