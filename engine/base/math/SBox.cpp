#include "engine/base/math/SBox.h"

#include <cmath>

#include "engine/base/math/SMatrix4.h"

void SBox::Transform(const SMatrix4& matrix)
{
    if (state != FINITE)
        return;
    const float* m = matrix.m;
    float centre[3] = {(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                       (minimum.z + maximum.z) * 0.5f};
    float half[3] = {(maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f,
                     (maximum.z - minimum.z) * 0.5f};
    float newCentre[3];
    float newHalf[3];
    for (int j = 0; j < 3; ++j)
    {
        newCentre[j] = centre[0] * m[j] + centre[1] * m[4 + j] + centre[2] * m[8 + j] + m[12 + j];
        newHalf[j] = half[0] * std::fabs(m[j]) + half[1] * std::fabs(m[4 + j]) +
                     half[2] * std::fabs(m[8 + j]);
    }
    minimum = {newCentre[0] - newHalf[0], newCentre[1] - newHalf[1], newCentre[2] - newHalf[2]};
    maximum = {newCentre[0] + newHalf[0], newCentre[1] + newHalf[1], newCentre[2] + newHalf[2]};
}
