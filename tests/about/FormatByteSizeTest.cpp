/*
 * Runs a table of sizes through FormatByteSize twice, first under the German default locale and
 * then under the C locale. The expected text is stored in its German form, and the second
 * expectation is derived from it by turning the decimal comma into a point. The function is given
 * no locale, so the test steers it through the process-wide default, which the fixture saves
 * before a case and restores after it.
 */
#include "about/FormatByteSize.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct SizeCase {
    quint64 value;
    int digits;
    bool longNames;
    // UTF-8 text. A comma may stand only as the decimal separator, because the second check
    // replaces every comma in it.
    const char* german;
};

class FormatByteSizeTest : public ::testing::TestWithParam<SizeCase> {
protected:
    // A default-constructed QLocale copies the current default, so this keeps what the test body
    // is about to replace.
    void SetUp() override { m_saved = QLocale(); }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST_P(FormatByteSizeTest, WritesTheLocaleSeparator) {
    const SizeCase c = GetParam();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatByteSize(c.value, c.digits, c.longNames).toStdString(), c.german);

    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatByteSize(c.value, c.digits, c.longNames).toStdString(),
              QString::fromUtf8(c.german).replace(u',', u'.').toStdString());
}

// The 64-bit type carries the products below, such as KB * TB, which is 2^50.
constexpr quint64 KB = 1024;
constexpr quint64 TB = KB * KB * KB * KB;

// Terabytes are the largest unit, so 2^50 bytes stay "1024,0 TB", and 2^64 - 1 bytes round up to
// 16777216,0 with no group separators in either locale.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FormatByteSizeTest,
    ::testing::Values(SizeCase{0, 1, false, "0,0 Byte"}, SizeCase{512, 1, false, "512,0 Byte"},
                      SizeCase{1023, 1, false, "1023,0 Byte"}, SizeCase{1024, 1, false, "1,0 KB"},
                      SizeCase{1536, 1, false, "1,5 KB"}, SizeCase{268435456, 1, false, "256,0 MB"},
                      SizeCase{24 * KB * KB * KB, 1, false, "24,0 GB"},
                      // Below 1024 KB before rounding, so it stays in kilobytes.
                      SizeCase{1048575, 1, false, "1024,0 KB"},
                      // 999.96 KB: the round-up carries into the whole number.
                      SizeCase{1023959, 1, false, "1000,0 KB"},
                      // 1.25 exactly: half up, not half to even.
                      SizeCase{1280, 1, false, "1,3 KB"}, SizeCase{1536, 0, false, "2 KB"},
                      SizeCase{1536, 3, false, "1,500 KB"}, SizeCase{100, 2, false, "100,00 Byte"},
                      SizeCase{KB * TB, 1, false, "1024,0 TB"},
                      SizeCase{KB * TB, 1, true, "1024,0 Terrabyte"},
                      SizeCase{~quint64(0), 1, false, "16777216,0 TB"},
                      // 16000000.04999999999927 TB reads .0500000000 at 18 significant digits,
                      // which rounds up.
                      SizeCase{16000000 * TB + 54975581388, 1, false, "16000000,1 TB"},
                      SizeCase{512, 1, true, "512,0 Byte"}, SizeCase{1536, 1, true, "1,5 Kilobyte"},
                      SizeCase{5 * KB * KB, 1, true, "5,0 Megabyte"},
                      SizeCase{3 * KB * KB * KB, 1, true, "3,0 Gigabyte"},
                      SizeCase{2 * TB, 2, true, "2,00 Terrabyte"}));

} // namespace
