/*
 * Checks that a borrowed directory and environment replace the process's own for the length of a
 * scope and that both come back afterwards.
 */
#include "resident/BorrowedEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(BorrowedEnvironment, TheClientsDirectoryAndVariablesStandInForTheOwnUntilItEnds) {
    QTemporaryDir clientDir;
    const QString ownDir = QDir::currentPath();
    qputenv("TARNELLO_OWN_ONLY", "own");
    qputenv("TARNELLO_BOTH", "own");
    {
        const BorrowedEnvironment borrowed(
            clientDir.path().toStdString(),
            {"TARNELLO_BOTH=client", "TARNELLO_CLIENT_ONLY=a=b", "=ignored", "NO_EQUALS"});
        // The current directory is reported with symbolic links resolved, so the temporary path
        // must be resolved too before comparing.
        EXPECT_EQ(QDir::currentPath(), QDir(clientDir.path()).canonicalPath());
        EXPECT_EQ(qgetenv("TARNELLO_BOTH"), "client");
        // Only the first "=" separates the name.
        EXPECT_EQ(qgetenv("TARNELLO_CLIENT_ONLY"), "a=b");
        EXPECT_FALSE(qEnvironmentVariableIsSet("TARNELLO_OWN_ONLY"));
        EXPECT_FALSE(qEnvironmentVariableIsSet("NO_EQUALS"));
        // PATH is not in the client's list, so its absence shows that the environment is replaced,
        // not merged.
        EXPECT_FALSE(qEnvironmentVariableIsSet("PATH"));
    }
    EXPECT_EQ(QDir::currentPath(), ownDir);
    EXPECT_EQ(qgetenv("TARNELLO_OWN_ONLY"), "own");
    EXPECT_EQ(qgetenv("TARNELLO_BOTH"), "own");
    EXPECT_FALSE(qEnvironmentVariableIsSet("TARNELLO_CLIENT_ONLY"));
    EXPECT_TRUE(qEnvironmentVariableIsSet("PATH"));
    // The environment belongs to the whole process; later tests must not inherit these.
    qunsetenv("TARNELLO_OWN_ONLY");
    qunsetenv("TARNELLO_BOTH");
}
