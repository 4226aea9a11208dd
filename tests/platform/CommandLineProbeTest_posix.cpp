/*
 * Starts a probe program once per argument vector and compares the arguments it reports with the
 * expected ones. All probes are started first and then read in row order, so they run side by
 * side.
 */
#include "CommandLineProbe.h"
#include "QtPrinters.h"

#include <QFileInfo>
#include <memory>
#include <vector>

namespace {

// POSIX hands the program a vector that the shell or the caller has already split: each
// non-empty element is one argument as it stands, quotation marks included.
struct Row {
    QStringList vector;
    QStringList arguments;
};

TEST(CommandLineOfTheProcess, EachNonEmptyElementIsOneArgument) {
    const std::vector<Row> rows{
        {{}, {}},
        {{"Werkzeuge"}, {"Werkzeuge"}},
        {{"/uninstall", "Werkzeuge"}, {"/uninstall", "Werkzeuge"}},
        {{" /uninstall"}, {" /uninstall"}},
        {{"Meine Tools"}, {"Meine Tools"}},
        {{"\"/uninstall\""}, {"\"/uninstall\""}},
        {{"", "Werkzeuge", "", "x"}, {"Werkzeuge", "x"}},
        {{"", ""}, {}},
        {{"Werk\tzeuge", "-style"}, {"Werk\tzeuge", "-style"}},
        {{"Überblick", "ß"}, {"Überblick", "ß"}},
    };
    // Held by pointer because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const Row& row : rows) {
        probes.push_back(std::make_unique<QProcess>());
        probes.back()->start(QStringLiteral(COMMANDLINE_PROBE), row.vector);
    }
    // The canonical path has symbolic links resolved, and the probe must report its own path in
    // that form.
    const QString executable = QFileInfo(QStringLiteral(COMMANDLINE_PROBE)).canonicalFilePath();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].vector.join(u'|').toStdString());
        ProbeReport report;
        ASSERT_TRUE(readProbeReport(*probes[i], report));
        EXPECT_EQ(report.arguments, rows[i].arguments);
        // A null QString equals an empty one, so this accepts either.
        EXPECT_EQ(report.pastTheLast, QString());
        EXPECT_EQ(report.executable, executable);
    }
}

} // namespace
