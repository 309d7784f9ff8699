#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/mesh/SMeshCollisionShape.h"

class SNavOctreeNode;

/// The shape the collision octree tests: a box, a sphere or a vertical cylinder (infinite in
/// height for the tests; its height only places it).
struct SCollisionDesc
{
    static constexpr int32_t KIND_BOX = 0;
    static constexpr int32_t KIND_SPHERE = 1;
    static constexpr int32_t KIND_CYLINDER = 2;

    int32_t kind = KIND_BOX;
    /// Cylinder: centre x, base y, centre z, radius, height.
    float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    /// The box of kind 0; it also decides whether the shape touches the navigation.
    SBox box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    float sphereRadius = 0.0f;
    SVector3 sphereCentre = SVector3::ZERO;

    /// The shape of a mesh's collision record: kind and values copied, the box built from its
    /// centre, base and sizes (finite), the sphere copied.
    static SCollisionDesc FromShape(const SMeshCollisionShape& shape);
    /// The box that places the shape in the octree: the sphere's box for kind 1, the
    /// cylinder's for kind 2, the box for any other kind.
    SBox PlacementBox() const;
    /// The cylinder's axis point at its base and its radius.
    SVector3 CylinderBase() const { return SVector3{values[0], values[1], values[2]}; }
    float CylinderRadius() const { return values[3]; }
    float CylinderHeight() const { return values[4]; }
};

/// A registered collision shape: the shape, the stamp of the last query that visited it, the
/// id of the scene node that owns it, the value given at registration and the octree cell
/// that holds it. Owned by the navigation.
struct SCollisionNode
{
    SCollisionDesc desc;
    uint32_t stamp = 0;
    int32_t ownerId = -1;
    int32_t value = 0;
    SNavOctreeNode* cell = nullptr;
};
