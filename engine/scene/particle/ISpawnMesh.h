#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

/// What an emitter reads of a static mesh it places particles on: the vertex list with normals
/// and, per section, the vertex list of its triangles (three entries a triangle). The static
/// mesh implements it; an emitter's spawn mesh that does not is not spawned on. Render thread.
class ISpawnMesh
{
public:
    virtual uint32_t GetSpawnVertexCount() = 0;
    /// Position and normal of vertex `index` (below the count).
    virtual void GetSpawnVertex(uint32_t index, SVector3* position, SVector3* normal) = 0;
    virtual uint32_t GetSpawnSectionCount() = 0;
    /// The triangles of section `section` (below the count).
    virtual uint32_t GetSpawnSectionTriangleCount(uint32_t section) = 0;
    /// The mesh vertex at `entry` (below three times the triangle count) of the section's list.
    virtual uint32_t GetSpawnSectionVertex(uint32_t section, uint32_t entry) = 0;

protected:
    ~ISpawnMesh() = default;
};

/// A scene node whose mesh an effect's emitters may spawn on (a static mesh instance).
class ISpawnMeshNode
{
public:
    /// The node's mesh (borrowed), or null.
    virtual ISpawnMesh* GetNodeSpawnMesh() = 0;

protected:
    ~ISpawnMeshNode() = default;
};
