/*
 * Checks on the real file system which directories privateDirectory accepts or makes, and how
 * residentSocketPath builds a socket's path from a runtime directory and a display. Each refused
 * directory differs from an acceptable one in a single respect, so that the check in question must
 * catch it.
 */
#include "handoff/ResidentPath.h"

#include "handoff/LocalSocket.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(PrivateDirectory, IsMadeForTheUserAloneWhenMissing) {
    QTemporaryDir base;
    const std::string path = base.filePath("tarnello").toStdString();
    // A client only looks; the instance makes the directory.
    EXPECT_FALSE(privateDirectory(path, false));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // Without a mask the directory shows the very mode it was asked for. A mask of 077 would turn
    // even 0777 into 0700 and hide the difference.
    const mode_t oldMask = umask(0);
    const bool made = privateDirectory(path);
    // Restored before the first ASSERT that could leave the test, since the mask belongs to the
    // whole process and would reach later tests.
    umask(oldMask);
    ASSERT_TRUE(made);
    struct stat status {};
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(status.st_uid, geteuid());
    // Found again as it was left.
    EXPECT_TRUE(privateDirectory(path));
    EXPECT_TRUE(privateDirectory(path, false));
}

TEST(PrivateDirectory, AnythingOthersCouldReachIsRefused) {
    QTemporaryDir base;
    const auto at = [&](const char* name) {
        return base.filePath(name).toStdString();
    };
    const auto directory = [&](const char* name, mode_t mode) {
        const std::string path = at(name);
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
        // mkdir is subject to the umask and chmod is not: under 022, a mkdir with 0770 would give
        // 0750.
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    };

    for (const mode_t mode : {0755, 0750, 0701, 0710, 0770, 0707, 01777}) {
        const std::string path = directory(("mode" + std::to_string(mode)).c_str(), mode);
        EXPECT_FALSE(privateDirectory(path)) << std::oct << mode;
        EXPECT_FALSE(privateDirectory(path, false)) << std::oct << mode;
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        // It is not for this program to take rights away from a directory it did not make.
        EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
    }

    // The target itself is accepted, so the link is refused for being a link.
    const std::string target = directory("target", 0700);
    ASSERT_TRUE(privateDirectory(target));
    ASSERT_EQ(symlink(target.c_str(), at("link").c_str()), 0);
    EXPECT_FALSE(privateDirectory(at("link")));
    EXPECT_FALSE(privateDirectory(at("link"), false));

    // Owner and mode would do; only the type is wrong.
    const int file = open(at("file").c_str(), O_CREAT | O_WRONLY, 0700);
    ASSERT_GE(file, 0);
    close(file);
    EXPECT_FALSE(privateDirectory(at("file")));

    // Only the last directory of a path is made, not its parents.
    EXPECT_FALSE(privateDirectory(at("missing/tarnello")));

    // Giving a directory away needs root; other users skip this check.
    if (geteuid() == 0) {
        const std::string foreign = directory("foreign", 0700);
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(privateDirectory(foreign));
    }
}

TEST(ResidentSocketPath, NamesOneSocketPerDisplayInThePrivateDirectory) {
    // Without a runtime directory or a display there is no path, and the empty string says so.
    EXPECT_EQ(residentSocketPath("", "x11=:0,wayland="), "");
    EXPECT_EQ(residentSocketPath("/run/user/1000", ""), "");
    EXPECT_EQ(residentSocketPath("/run/user/1000", "x11=:0,wayland=wayland-0"),
              "/run/user/1000/tarnello/resident-x11__0_wayland_wayland-0");
    EXPECT_EQ(residentSocketPath("/run/user/1000", "x11=:1.0,wayland="),
              "/run/user/1000/tarnello/resident-x11__1.0_wayland_");
    // A display name cannot lead out of the directory; every byte of a multi-byte
    // character is replaced.
    EXPECT_EQ(residentSocketPath("/r", "AZaz09.-/../ü \t*"),
              "/r/tarnello/resident-AZaz09.-_..______");
}

} // namespace
