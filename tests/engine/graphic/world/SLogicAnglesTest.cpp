/*
 * Checks the conversions of the logic's integer angles to radians and to orientations, and back
 * from orientations and directions. Inputs at zero, at a full turn and beyond it pin down the
 * wrapping, and a grid of yaws, pitches and rolls makes the round trip through a quaternion.
 */
#include "engine/graphic/world/SLogicAngles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
int32_t TurnDistance(int32_t a, int32_t b)
{
    // Takes the shorter way round the turn: 65534 and 1 differ by 65533, but are only 2 units
    // apart.
    const int32_t d = std::abs(a - b) % 65535;
    return std::min(d, 65535 - d);
}

TEST(SLogicAnglesTest, AFullTurnIs65535Units)
{
    SRotParameter none;
    SRotParameter full;
    full.nYaw = 65535;
    const SVector3 a = SLogicAngles::ToRadians(none);
    const SVector3 b = SLogicAngles::ToRadians(full);
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    // Yaw zero lies a quarter turn on in radians, so x is pi/2 here while y and z stay zero.
    EXPECT_NEAR(1.5707963f, a.x, 1e-6f);
    EXPECT_EQ(0.0f, a.y);
    EXPECT_EQ(0.0f, a.z);
}

TEST(SLogicAnglesTest, WrapBringsAnglesIntoOneTurn)
{
    EXPECT_NEAR(0.5f, SLogicAngles::Wrap(0.5f + 4.0f * 3.14159265f), 1e-5f);
    // Negative input is brought up into the turn: -0.5 becomes about 5.783.
    EXPECT_NEAR(2.0f * 3.14159265f - 0.5f, SLogicAngles::Wrap(-0.5f), 1e-5f);
    EXPECT_EQ(0.0f, SLogicAngles::Wrap(0.0f));
}

TEST(SLogicAnglesTest, LogicToOrientationAndBackKeepsTheAnglesWithinTwoUnits)
{
    // Pitches inside plus or minus a quarter turn (16383 units) come back as they went, up to
    // the sine table's step of half angles (two units) and the truncation back to units.
    const int32_t yaws[] = {0, 1, 1000, 16383, 30000, 49151, 65534};
    // Negative pitches are written as a turn less their size, so 57535 stands for -8000.
    const int32_t pitches[] = {0, 500, 8000, 16000, 65535 - 8000, 65535 - 16000};
    const int32_t rolls[] = {0, 1200, 40000};
    for (int32_t yaw : yaws)
        for (int32_t pitch : pitches)
            for (int32_t roll : rolls)
            {
                SRotParameter in;
                in.nYaw = yaw;
                in.nPitch = pitch;
                in.nRoll = roll;
                const SRotParameter out =
                    SLogicAngles::FromOrientation(SLogicAngles::ToOrientation(in));
                EXPECT_LE(TurnDistance(yaw, out.nYaw), 2) << yaw << " " << pitch << " " << roll;
                EXPECT_LE(TurnDistance(pitch, out.nPitch), 2) << yaw << " " << pitch;
                EXPECT_LE(TurnDistance(roll, out.nRoll), 2) << yaw << " " << roll;
            }
}

TEST(SLogicAnglesTest, ADegenerateQuaternionAndDirectionGiveTheirFixedAngles)
{
    const SRotParameter zero = SLogicAngles::FromOrientation(SQuaternion::ZERO);
    // atan2(0, 0.5) = 0 less a quarter turn wraps to three quarters.
    EXPECT_EQ(49151, zero.nYaw);
    EXPECT_EQ(0, zero.nPitch);
    const SRotParameter none = SLogicAngles::FromDirection(SVector3::ZERO);
    // Three quarters of 65535 is 49151.25, and the conversion to units drops the fraction.
    EXPECT_EQ(49151, none.nYaw);
    EXPECT_EQ(0, none.nPitch);
    EXPECT_EQ(0, none.nRoll);
}

} // namespace
