#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SLogicVectorBase.h"
#include "engine/base/math/SVector3.h"

class SArchive;
class SOutput;

/// A tagged logic point of a camera point group: the tag is the CRC-32 of the point's name, or
/// 0 when it has none.
struct SLogicCameraPoint
{
    SLogicVectorBase point;
    uint32_t tag = 0;
};

/// What a navigation file holds: the box, the ground and the walkable boundary, the path
/// nodes (world points) with the square table of step costs between them, and the camera
/// point groups by the CRC-32 of their names.
struct SNavigationData
{
    /// A cost that means no direct step.
    static constexpr uint32_t NO_STEP = 99999999u;
    static constexpr int32_t BOUNDARY_RECTANGLE = 0;
    static constexpr int32_t BOUNDARY_CIRCLE = 1;

    SBox box{SVector3{-5000.0f, -5000.0f, -5000.0f}, SVector3{5000.0f, 5000.0f, 5000.0f},
             SBox::FINITE};
    /// Its y is the ground level; x and z the centre of the boundary rectangle.
    SVector3 groundPoint = SVector3::ZERO;
    float halfExtentX = 5000.0f;
    float halfExtentZ = 5000.0f;
    int32_t boundaryMode = BOUNDARY_RECTANGLE;
    SVector3 circleCentre = SVector3::ZERO;
    float circleRadius = 5000.0f;
    /// Stored and written back only.
    float circleValue = 5000.0f;
    std::vector<SVector3> pathNodes;
    /// One row per path node, one cost per path node; empty when the file has none or its
    /// table is not square.
    std::vector<std::vector<uint32_t>> costs;
    std::map<uint32_t, std::vector<SLogicCameraPoint>> groups;
};

/// The navigation file (".Nav"): a header of two 32-bit words (the second the version), the
/// box, the ground and rectangle, the circle boundary (from version 335), the path nodes, the
/// cost table and the camera point groups (from version 305; 16-byte points from 315, 12-byte
/// ones without tag before). Little-endian.
class SNavigationFile
{
public:
    /// The version the writer's layout matches.
    static constexpr uint32_t VERSION = 366;

    /// Reads a whole file from the archive's position into `data` (which is replaced only on
    /// success); 1, or 0 for a file cut short. Every count is checked against the bytes left
    /// before anything is allocated; a cost table that is not square is dropped.
    static int32_t Read(SArchive& archive, SNavigationData* data);
    /// Writes the body (everything after the header) without version conditions: the cost
    /// table as its rows (each the count and the costs), the groups in ascending key order.
    static void WriteBody(SOutput& output, const SNavigationData& data);
};
