/*
 * Turns a mesh's collision record into the shape the octree tests, and works out the axis-aligned
 * box that places such a shape in the octree.
 */
#include "engine/scene/map/SCollisionDesc.h"

SCollisionDesc SCollisionDesc::FromShape(const SMeshCollisionShape& shape)
{
    SCollisionDesc desc;
    desc.kind = static_cast<int32_t>(shape.kind);
    desc.values[0] = shape.values[0];
    desc.values[1] = shape.values[1];
    desc.values[2] = shape.values[2];
    desc.values[3] = shape.extra[0];
    desc.values[4] = shape.extra[1];
    // Only x and z are halved, because the record gives y as a base and not a centre: centre x 10
    // with size 4 spans 8 to 12, base y 5 with height 3 spans 5 to 8.
    const float halfX = shape.boxSizeX * 0.5f;
    const float halfZ = shape.boxSizeZ * 0.5f;
    desc.box.minimum = SVector3{shape.boxCentreX - halfX, shape.boxBaseY, shape.boxCentreZ - halfZ};
    desc.box.maximum = SVector3{shape.boxCentreX + halfX, shape.boxBaseY + shape.boxHeight,
                                shape.boxCentreZ + halfZ};
    desc.box.state = SBox::FINITE;
    desc.sphereRadius = shape.sphereRadius;
    desc.sphereCentre = shape.sphereCentre;
    return desc;
}

SBox SCollisionDesc::PlacementBox() const
{
    if (kind == KIND_SPHERE)
    {
        const SVector3 r{sphereRadius, sphereRadius, sphereRadius};
        return SBox{sphereCentre - r, sphereCentre + r, SBox::FINITE};
    }
    if (kind == KIND_CYLINDER)
    {
        // The cylinder stands on its base, so y grows upwards only.
        const SVector3 base = CylinderBase();
        const float radius = CylinderRadius();
        return SBox{SVector3{base.x - radius, base.y, base.z - radius},
                    SVector3{base.x + radius, base.y + CylinderHeight(), base.z + radius},
                    SBox::FINITE};
    }
    return box;
}
