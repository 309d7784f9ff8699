/*
 * Moves and merges axis-aligned boxes, looking at their state before using the corners. Transform
 * works on the centre and half extents and ignores the matrix's fourth column, so it suits
 * matrices that do not project; TransByMatrix sends all eight corners through the full matrix.
 * Both multiply a row vector by the matrix, with the translation in m[12] to m[14].
 */
#include "engine/base/math/SBox.h"

#include <algorithm>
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
        // The absolute values keep terms of opposite sign from cancelling, so the box still
        // encloses the turned one. Half extents 2, 1, 1 turned 90 degrees about z become 1, 2, 1.
        newHalf[j] = half[0] * std::fabs(m[j]) + half[1] * std::fabs(m[4 + j]) +
                     half[2] * std::fabs(m[8 + j]);
    }
    minimum = {newCentre[0] - newHalf[0], newCentre[1] - newHalf[1], newCentre[2] - newHalf[2]};
    maximum = {newCentre[0] + newHalf[0], newCentre[1] + newHalf[1], newCentre[2] + newHalf[2]};
}

void SBox::TransByMatrix(const SMatrix4& matrix)
{
    if (state != FINITE)
        return;
    const float* m = matrix.m;
    SVector3 low{0.0f, 0.0f, 0.0f};
    SVector3 high{0.0f, 0.0f, 0.0f};
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of corner choose the maximum for x, y and z, so corner 5 is (maximum,
        // minimum, maximum).
        const float x = (corner & 1) != 0 ? maximum.x : minimum.x;
        const float y = (corner & 2) != 0 ? maximum.y : minimum.y;
        const float z = (corner & 4) != 0 ? maximum.z : minimum.z;
        const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
        const SVector3 p{(x * m[0] + y * m[4] + z * m[8] + m[12]) / w,
                         (x * m[1] + y * m[5] + z * m[9] + m[13]) / w,
                         (x * m[2] + y * m[6] + z * m[10] + m[14]) / w};
        if (corner == 0)
        {
            // The first corner starts both bounds; the zeros above would pull the origin into the
            // box.
            low = p;
            high = p;
            continue;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    minimum = low;
    maximum = high;
}

void SBox::Merge(const SBox& other)
{
    if (other.state == EMPTY || state == INFINITE)
        return;
    if (other.state == INFINITE || state == EMPTY)
    {
        *this = other;
        return;
    }
    // Both boxes are finite here, so the state stays as it is.
    minimum = {std::min(minimum.x, other.minimum.x), std::min(minimum.y, other.minimum.y),
               std::min(minimum.z, other.minimum.z)};
    maximum = {std::max(maximum.x, other.maximum.x), std::max(maximum.y, other.maximum.y),
               std::max(maximum.z, other.maximum.z)};
}
