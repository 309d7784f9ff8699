#pragma once

#include <cstdint>

/// A trigger area of the logic: the kind, its orientation in logic angles, its
/// centre (the base centre of the upright kinds) and four parameters whose
/// meaning depends on the kind (SLogicMath::PointIntersetShape).
struct SNavBaseShape
{
    /// Kinds the point test knows; any other never contains a point.
    static constexpr int32_t TYPE_SPHERE = 2;   ///< param0 radius
    static constexpr int32_t TYPE_BOX = 3;      ///< param0..2 half sizes, param3 forward only
    static constexpr int32_t TYPE_CYLINDER = 4; ///< param0 height, param1 radius
    static constexpr int32_t TYPE_CAPSULE = 5;  ///< as the cylinder, with round ends
    static constexpr int32_t TYPE_SECTOR = 6;   ///< param0 inner, param1 outer radius,
                                                ///< param2 height, param3 opening angle

    int32_t type = 0;
    int32_t yaw = 0;
    int32_t pitch = 0;
    int32_t roll = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t param0 = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t param3 = 0;
};
