#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"

class IRenderInterface;
class SViewport;

/// One interleaved vertex of a static-mesh instance (40 bytes): what its device stream holds
/// and the light-mapped batches take.
struct SStaticMeshVertexHW
{
    SVector3 position;
    SVector3 normal;
    float texCoord[2];
    float lightMapCoord[2]; ///< the second coordinate set
};

/// What the light-mapped static-mesh batches read of a static-mesh instance
/// (`SStaticMeshInstance`) that the map put into them, and what they ask of it
/// at the end of their draw. Render thread only.
class IStaticMeshInstance
{
public:
    /// 1 while the instance has its mesh.
    virtual int32_t HasMesh() = 0;
    /// The triangle and vertex counts of mesh part `part` and its first mesh vertex; 0 when
    /// the mesh has no such part.
    virtual int32_t GetPartCounts(uint32_t part, uint32_t* triangles, uint32_t* vertices,
                                  uint32_t* firstVertex) = 0;
    /// The three mesh vertices of triangle `triangle` of the part; 0 when there is none.
    virtual int32_t GetPartTriangle(uint32_t part, uint32_t triangle, uint32_t* corners) = 0;
    /// Mesh vertex `index` into `vertex`; the number of coordinate sets the mesh has (0 when
    /// there is no such vertex).
    virtual int32_t GetMeshVertex(uint32_t index, SStaticMeshVertexHW* vertex) = 0;
    /// The instance's world matrix, times its extra matrix when it has one.
    virtual SMatrix4 GetBatchMatrix() = 0;
    /// 1 when the instance is mirrored (its triangles change winding).
    virtual int32_t IsMirrored() = 0;
    /// The light-map scale and offset of the second coordinate set (u, v each).
    virtual void GetLightMapPlacement(float* scale, float* offset) = 0;
    /// The instance's distance value (a squared length) by which batch elements are ordered.
    virtual float GetDistanceValue() = 0;
    /// The instance's world position.
    virtual SVector3 GetWorldPosition() = 0;
    /// Hands the instance's bushes to the vegetation batches.
    virtual void AddRoseBushes() = 0;
    /// Draws the sections that are not in a batch.
    virtual void RenderRemainingSections(IRenderInterface* renderInterface, SViewport* view) = 0;

protected:
    ~IStaticMeshInstance() = default;
};
