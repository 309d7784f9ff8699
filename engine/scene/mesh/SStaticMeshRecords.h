#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/sceneapi/SRoseBill.h"

class SInput;
class SOutput;

/// A vertex of a static mesh as files and the mesh's stream hold it: position and normal,
/// 24 bytes.
struct SStaticMeshVertex
{
    SVector3 position;
    SVector3 normal;
};

static_assert(sizeof(SStaticMeshVertex) == 24, "a mesh vertex is 24 bytes");

/// One texture coordinate of a static mesh channel, 8 bytes.
struct SStaticMeshUV
{
    float u;
    float v;
};

static_assert(sizeof(SStaticMeshUV) == 8, "a mesh coordinate is 8 bytes");

/// A draw range of a static mesh, drawn with the material of the same index: an indexed
/// triangle list from `firstIndex`, over the vertices `firstVertex` .. + `vertexCount`.
struct SMeshSection
{
    uint16_t firstIndex = 0;
    uint16_t firstVertex = 0;
    uint16_t vertexCount = 0;
    uint16_t triangleCount = 0;
};

/// A leaf billboard authored on a mesh (36 bytes in files; the colour is stored alpha first).
struct SMeshLeafBill
{
    SVector3 position{0.0f, 0.0f, 0.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ///< r, g, b, a
    float width = 100.0f;
    float height = 100.0f;
};

/// A leaf billboard of one instance (52 bytes in files). The sway angle, amplitude and rate are
/// the static mesh tree's working state; a set `newSway` makes it draw new sway values.
struct SMeshInsBill
{
    SVector3 position{0.0f, 0.0f, 0.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ///< r, g, b, a
    float size = 0.0f;
    float height = 0.0f;
    uint32_t newSway = 0;
    float swayAngle = 0.0f;
    float swayAmplitude = 0.0f;
    float swayRate = 0.0f;
};

/// The file forms of the records: 9, 13 and 26 four-byte values, colours alpha first. A plant
/// read back drops the stored sway amplitude and rate and is marked for new sway values.
SInput& operator>>(SInput& input, SMeshLeafBill& bill);
SOutput& operator<<(SOutput& output, const SMeshLeafBill& bill);
SInput& operator>>(SInput& input, SMeshInsBill& bill);
SOutput& operator<<(SOutput& output, const SMeshInsBill& bill);
SInput& operator>>(SInput& input, SRoseBill& bill);
SOutput& operator<<(SOutput& output, const SRoseBill& bill);

/// Bytes of the records in files.
constexpr uint32_t MESH_LEAF_BILL_FILE_BYTES = 36;
constexpr uint32_t MESH_INS_BILL_FILE_BYTES = 52;
constexpr uint32_t ROSE_BILL_FILE_BYTES = 104;
