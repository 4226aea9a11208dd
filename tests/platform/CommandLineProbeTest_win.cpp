#include "CommandLineProbe.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

namespace {

// One start of the program: the exact command line it is given, and the arguments that
// the program's splitting rules find in it.
struct Row {
    const char* commandLine; // UTF-8
    QStringList arguments;
};

// The probe is started with each command line as it stands: the first token need not name
// the program, since Windows is told which file to start separately, just as the program
// is started by whatever a user or a shortcut wrote.
class ProbeStart {
public:
    explicit ProbeStart(const QString& commandLine)
        : m_executable(QDir::toNativeSeparators(
                           QFileInfo(QStringLiteral(COMMANDLINE_PROBE)).absoluteFilePath())
                           .toStdWString()),
          m_commandLine(commandLine.toStdWString()) {
        m_process.setProgram(QStringLiteral(COMMANDLINE_PROBE));
        m_process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments* args) {
            args->applicationName = m_executable.c_str();
            args->arguments = m_commandLine.data();
        });
        m_process.start();
    }
    QProcess& process() { return m_process; }
    QString executable() const { return QString::fromStdWString(m_executable); }

private:
    std::wstring m_executable;
    std::wstring m_commandLine;
    QProcess m_process;
};

TEST(CommandLineOfTheProcess, IsSplitByTheRulesAndTheExecutableIsTheFullPath) {
    const std::vector<Row> rows{
        {"tarnello", {}},
        {"tarnello Werkzeuge", {"Werkzeuge"}},
        // Uninstall mode needs exactly "/uninstall" as the first argument.
        {"tarnello /uninstall", {"/uninstall"}},
        {"tarnello \"/uninstall\"", {"/uninstall"}},
        {"tarnello \"/uninst\"all", {"/uninstall"}},
        {"tarnello /Uninstall", {"/Uninstall"}},
        {"tarnello /uninstallx", {"/uninstallx"}},
        {"tarnello \" /uninstall\"", {" /uninstall"}},
        {"tarnello /uninstall Werkzeuge", {"/uninstall", "Werkzeuge"}},
        // Two words are two arguments unless quotation marks hold the blank.
        {"tarnello Meine Tools", {"Meine", "Tools"}},
        {"tarnello \"Meine Tools\"", {"Meine Tools"}},
        {"tarnello Meine\" \"Tools x", {"Meine Tools", "x"}},
        // An empty pair before an argument is none; one alone ends the arguments.
        {"tarnello \"\" Werkzeuge", {"Werkzeuge"}},
        {"tarnello a\"\"b \"\"\"\"", {"ab"}},
        {"tarnello Werkzeuge \"\"", {"Werkzeuge"}},
        // Tabs and control characters separate like blanks.
        {"tarnello\tWerkzeuge", {"Werkzeuge"}},
        {"tarnello \x01Werk\x1fzeuge\t\t", {"Werk", "zeuge"}},
        // A program path with blanks is one token when quoted, and two when not.
        {"\"C:\\Program Files\\Tarnello\\tarnello.exe\" Werkzeuge", {"Werkzeuge"}},
        {"\"C:\\Program Files\\Tarnello\\tarnello.exe\" /uninstall", {"/uninstall"}},
        {"C:\\Program Files\\Tarnello\\tarnello.exe Werkzeuge",
         {"Files\\Tarnello\\tarnello.exe", "Werkzeuge"}},
        // A quotation mark without partner takes the rest of the line, blanks included.
        {"tarnello \"Rest der Zeile  ohne Ende", {"Rest der Zeile  ohne Ende"}},
        {"tarnello a \"\"\" b", {"a", " b"}},
        // Characters beyond the ANSI code page arrive unchanged.
        {"tarnello Überblick ß € 漢字", {"Überblick", "ß", "€", "漢字"}},
    };

    // All at once: each start of a program costs a second or so under emulation.
    std::vector<std::unique_ptr<ProbeStart>> starts;
    for (const Row& row : rows)
        starts.push_back(std::make_unique<ProbeStart>(QString::fromUtf8(row.commandLine)));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].commandLine);
        ProbeReport report;
        ASSERT_TRUE(readProbeReport(starts[i]->process(), report));
        EXPECT_EQ(report.arguments, rows[i].arguments);
        EXPECT_EQ(report.pastTheLast, QString());
        // Not the first token: the path of the file that runs, in full, with backslashes.
        EXPECT_EQ(report.executable, starts[i]->executable());
        EXPECT_TRUE(QDir::isAbsolutePath(report.executable));
        EXPECT_FALSE(report.executable.contains(u'/'));
    }
}

} // namespace
