#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/scene/skeletal/SSkelMeshMaterial.h"

class SArchive;

/// The action an attachment plays together with one sequence of its carrier.
struct SActionLink
{
    std::string sourceAction;
    std::string linkedAction; ///< played on or stopped for the attachment
};

/// Three control names, only loaded, saved and copied. Files store them B, A, C.
struct SControlAttachDesc
{
    std::string controlNameA;
    std::string controlNameB;
    std::string controlNameC;
};

/// One attach point of a skeletal mesh: where and how an object hangs on a bone. Copies are
/// member-wise; material references are copied as pointers (the configuration that read them
/// holds them). Read on the resource loader thread, then only read.
struct SSkelMeshAttachedInfo
{
    /// The archive version up to which every point material is followed by a second reference
    /// that is read and released.
    static constexpr uint32_t SECOND_MATERIAL_VERSION = 330;
    /// The fewest bytes a stored point takes (every count 0, every string empty).
    static constexpr uint32_t MIN_RECORD_BYTES = 160;

    /// Drops the material references this point holds (the configuration's teardown).
    void ReleaseMaterials();

    SVector3 angles = SVector3::ZERO; ///< degrees
    SVector3 offset = SVector3::ZERO;
    SVector3 scale = {1.0f, 1.0f, 1.0f};
    float uniformScale = 1.0f;
    std::string boneName;
    std::string pointName;
    std::string className;
    std::string resourceName;
    std::string groupName;
    uint32_t shareSkeleton = 0;
    std::string defaultAction;
    uint32_t playDefaultAction = 0;
    std::vector<SSkelMeshMaterial> materials;
    std::map<uint32_t, SActionLink> actionLinks; ///< key: CRC-32 of a carrier sequence
    std::string sequenceGroupName;
    uint32_t effectParamsEnabled = 0;
    SVector3 effectAngles = SVector3::ZERO; ///< degrees
    SVector3 effectOffset = SVector3::ZERO;
    SVector3 effectScale = {1.0f, 1.0f, 1.0f};
    float effectUniformScale = 1.0f;
    std::string effectGroupName;
    uint32_t pointValue1 = 0;
    uint32_t pointValue2 = 0;
    uint32_t sequenceBound = 0;
    std::map<uint32_t, std::string> boundSequences; ///< key: CRC-32 of the sequence name
    uint32_t pointValue3 = 0;
    uint32_t focus = 0;
    std::vector<SControlAttachDesc> controlAttachments;
};

/// Reads one point in file order. Counts that cannot fit in the archive fail it. Material
/// references that are not materials read as null.
SArchive& operator>>(SArchive& archive, SSkelMeshAttachedInfo& info);
/// Writes one point in file order (one reference per material, whatever the version).
SArchive& operator<<(SArchive& archive, const SSkelMeshAttachedInfo& info);

/// One attach group: its name and its points by the CRC-32 of the point name.
struct SMeshAttachedDesc
{
    std::string name;
    std::map<uint32_t, SSkelMeshAttachedInfo> points;
};

/// 1 when `text` ends with `suffix` (an empty suffix matches), 0 when it is shorter or differs;
/// 0 for a null argument.
int32_t EndsWith(const char* text, const char* suffix);
