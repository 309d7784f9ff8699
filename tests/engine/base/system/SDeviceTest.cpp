/*
 * Compares the device facts, platform hooks and snapshot calls with what the running system
 * reports, so no host name or processor count is written into the test. The snapshot test works on
 * a settable clock, planting values in the records before each call to see which ones survive.
 */
#include "engine/base/system/SDevice.h"

#include <fcntl.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/system/SPlatform.h"
#include "engine/base/system/STime.h"

namespace
{
TEST(SDeviceTest, FactsComeFromTheMachine)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    SDEVICEINFO info;
    EXPECT_EQ(SGetDeviceInfo(&info), 1);
    EXPECT_STREQ(info.MachineName, names.machine);
    EXPECT_GE(info.CpuCount, 1);
    EXPECT_EQ(info.CpuCount, SGetCpuCount());
    // Clamped, never wrapped into a negative count.
    EXPECT_GT(info.PhysicalMemory, 0);
    EXPECT_EQ(info.PhysicalMemory, SGetPhysicalMemory());
    EXPECT_EQ(SGetDeviceInfo(nullptr), 0);
    // Pins the record's layout size: a field added or widened so that the total changes fails
    // here.
    EXPECT_EQ(sizeof(SDEVICEINFO), 72u);
}

TEST(SDeviceTest, MachineNameMustFitWithItsTerminator)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    uint32_t length = static_cast<uint32_t>(strlen(names.machine));
    char buffer[128];
    memset(buffer, '#', sizeof(buffer));
    // The length leaves out the terminator, so this size is one byte short; the call has to refuse
    // without writing a cut name.
    EXPECT_EQ(SGetMachineName(buffer, length), 0);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(SGetMachineName(buffer, length + 1), 1);
    EXPECT_STREQ(buffer, names.machine);
    EXPECT_EQ(SGetMachineName(nullptr, 16), 0);
}

TEST(SDeviceTest, PlatformHooks)
{
    EXPECT_EQ(SPlatformInit(), 1);
    SNetCleanup();

    // The failed open sets errno, so the error has to be read before another call can replace it.
    EXPECT_EQ(open("/no/such/file", O_RDONLY), -1);
    EXPECT_EQ(SGetLastError(), ENOENT);

    testing::internal::CaptureStderr();
    SOutputDebugString("debug text");
    SOutputDebugString(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "debug text");
}

TEST(SDeviceTest, SnapshotsStayEmptyOnThisPlatform)
{
    STimeSetTestTime(1234567);
    SSYSSNAPSHOT system;
    system.Counters[3] = 9;
    system.TimeMs = 5;
    SGetSysSnapshot(&system);
    EXPECT_EQ(system.Counters[3], 9u); // left as it was
    EXPECT_EQ(system.TimeMs, 5u);

    SNETSNAPSHOT network;
    network.HardwareAddress[0] = 0xAA;
    network.Counters[1] = 77;
    // Unlike the system record, this one is cleared and stamped with the test clock's seconds.
    SGetNetSnapshot(&network);
    EXPECT_EQ(network.HardwareAddress[0], 0);
    EXPECT_EQ(network.Counters[1], 0u);
    EXPECT_EQ(network.Filled, 0u);
    EXPECT_EQ(network.TimeSec, 1234567u);

    // A record that says it is filled keeps its counters; only the stamp moves.
    network.Filled = 1;
    network.Counters[1] = 77;
    STimeSetTestTime(1234999);
    SGetNetSnapshot(&network);
    EXPECT_EQ(network.Counters[1], 77u);
    EXPECT_EQ(network.TimeSec, 1234999u);
    SGetNetSnapshot(nullptr);
    SStatSnapshot();
    // Drops the fixed time so that later tests do not run on it.
    STimeClearTestClock();
}
} // namespace
