#include "platform/MemoryInfo.h"

#include "platform/CycleCounter.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseMemInfo, ReadsTotalAndAvailableInBytes) {
    const auto info = parseMemInfo("MemTotal:       24534480 kB\n"
                                   "MemFree:         1200000 kB\n"
                                   "MemAvailable:   12267240 kB\n"
                                   "Buffers:          300000 kB\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->total, 24534480ull * 1024);
    EXPECT_EQ(info->available, 12267240ull * 1024);
}

TEST(ParseMemInfo, RefusesTextsWithoutBothFigures) {
    EXPECT_FALSE(parseMemInfo("MemTotal: 1000 kB\nMemFree: 500 kB\n"));
    EXPECT_FALSE(parseMemInfo("MemAvailable: 1000 kB\n"));
    EXPECT_FALSE(parseMemInfo("MemTotalX: 1000 kB\nMemAvailable: 10 kB\n"));
    EXPECT_FALSE(parseMemInfo("MemTotal: many kB\nMemAvailable: 10 kB\n"));
    EXPECT_FALSE(parseMemInfo(""));
}

TEST(ParseMemInfo, NeverReportsMoreAvailableThanTotal) {
    const auto info = parseMemInfo("MemAvailable: 3000 kB\nMemTotal: 2000 kB");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->total, 2000ull * 1024);
    EXPECT_EQ(info->available, 2000ull * 1024);
}

TEST(GetMemoryInfo, ReportsThisMachinesMemory) {
    const MemoryInfo info = GetMemoryInfo();
    EXPECT_GT(info.total, 16ull * 1024 * 1024);
    EXPECT_LE(info.available, info.total);
}

TEST(CycleRate, DividesTheLow32BitsOfTheDifferenceByHalfASecond) {
    EXPECT_DOUBLE_EQ(cycleRateMHz(1000, 1000 + 1'200'000'000), 2400);
    // The counter itself passes 2^32 between the readings.
    EXPECT_DOUBLE_EQ(cycleRateMHz(0xFFFFFFF0, 0xFFFFFFF0ull + 1'200'000'000), 2400);
    // A difference beyond 32 bits wraps.
    EXPECT_DOUBLE_EQ(cycleRateMHz(0, (1ull << 32) + 500'000), 1);
}

TEST(MeasureCpuMHz, FindsARunningCounter) {
    // The counter of any machine this runs on ticks at least at 1 MHz; a counter that did
    // not move, or a missing sleep, gives 0.
    EXPECT_GT(MeasureCpuMHz(), 1.0);
}

} // namespace
