/*
 * Checks that a recorder keeps the largest gap between successive times, and that a stat window
 * restarts only past 3000 ms.
 */
#include "client/gameios/host/STimeRecorder.h"

#include <gtest/gtest.h>

TEST(STimeRecorderTest, KeepsTheLongestMeasurementUntilCleared)
{
    STimeRecorder recorder;
    recorder.Begin(1000);
    recorder.Update(1012);
    EXPECT_EQ(12u, recorder.GetMax());
    EXPECT_EQ(1012u, recorder.GetStart());
    recorder.Update(1015);
    EXPECT_EQ(12u, recorder.GetMax()) << "a shorter one leaves the maximum";
    // Across the clock's wrap the unsigned difference still holds.
    recorder.Begin(0xFFFFFFF0u);
    // 16 before the wrap plus 16 after make 32, above the earlier 12.
    recorder.Update(0x10u);
    EXPECT_EQ(0x20u, recorder.GetMax());
    recorder.Clear();
    EXPECT_EQ(0u, recorder.GetMax());
    EXPECT_EQ(0u, recorder.GetStart());
}

TEST(SStatWindowTest, AWindowLastsThreeSecondsAndRestartsAfter)
{
    SStatWindow window;
    EXPECT_EQ(0u, window.Restart(500)) << "the first use begins the window";
    EXPECT_EQ(0u, window.Restart(3500));
    // 3500 is exactly 3000 on and still inside; 3501 restarts.
    EXPECT_EQ(1u, window.Restart(3501));
    EXPECT_EQ(0u, window.Restart(6501));
    EXPECT_EQ(1u, window.Restart(6502));
}
