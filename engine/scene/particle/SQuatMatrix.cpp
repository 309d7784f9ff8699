/*
 * Expands a quaternion into the nine rotation cells of a matrix that starts as the identity.
 */
#include "engine/scene/particle/SQuatMatrix.h"

SQuatMatrix::SQuatMatrix(const SQuaternion& q) : SMatrix4(SMatrix4::IDENTITY)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    // With z = w = 0.7071 the first row becomes (0, 1, 0): x turns to y.
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y + 2.0f * z * w;
    m[2] = 2.0f * x * z - 2.0f * y * w;
    m[4] = 2.0f * x * y - 2.0f * z * w;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z + 2.0f * x * w;
    m[8] = 2.0f * x * z + 2.0f * y * w;
    m[9] = 2.0f * y * z - 2.0f * x * w;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}
