// The facing of a yaw and a pitch, from the precise functions and from the sine table.
#include <gtest/gtest.h>

#include "engine/base/math/SEuler.h"

namespace
{
constexpr float HALF_PI = 1.5707963f;

struct TFacingCase
{
    SEuler angles;
    SVector3 expected;
};

TEST(SEulerTest, FacingOfYawAndPitchAlongTheAxesIgnoringTheRoll)
{
    const TFacingCase cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{HALF_PI, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, HALF_PI, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{0.0f, -HALF_PI, 1.0f}, {0.0f, 1.0f, 0.0f}},
        // yaw 30 degrees, pitch 60 degrees: (sin 30 cos 60, -sin 60, cos 60 cos 30).
        {{0.52359878f, 1.0471976f, 2.0f}, {0.25f, -0.8660254f, 0.4330127f}},
    };
    for (const TFacingCase& c : cases)
        for (int32_t useTable : {0, 1})
        {
            const SVector3 facing = c.angles.ToVector(useTable);
            const float tolerance = useTable != 0 ? 2e-4f : 1e-6f;
            EXPECT_NEAR(c.expected.x, facing.x, tolerance) << c.angles.yaw << " " << useTable;
            EXPECT_NEAR(c.expected.y, facing.y, tolerance) << c.angles.pitch << " " << useTable;
            EXPECT_NEAR(c.expected.z, facing.z, tolerance) << c.angles.yaw << " " << useTable;
        }
}
} // namespace
