#include "StoreTestSupport.h"
#include "store/IniFile.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The new file that replaces the old one gets its mode bits.
TEST(IniFileSafety, RewriteKeepsThePermissions) {
    TempEntryFile file(u"entries.ini"_s);
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file.path(), permissions));
    IniFile(file.path()).WriteString(u"Spiele"_s, u"Dame"_s, u"\"dame.exe\""_s);
    EXPECT_EQ(QFileInfo(file.path()).permissions() & 0x7077, permissions);
}

} // namespace
