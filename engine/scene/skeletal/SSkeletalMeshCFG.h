#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/skeletal/SSkelMeshAttachedInfo.h"

class SMeshAnimTrigger;

/// Bytes of the fixed name buffers of colours, colour groups, key frames and refs.
constexpr uint32_t SKEL_CFG_NAME_SIZE = 64;

/// The sequence played for one action of a sequence group.
struct SSequenceInfo
{
    std::string sequenceName;
    std::string secondName;
    uint32_t value = 0;
};

/// Action-to-sequence replacements: infos by the CRC-32 of the action name.
struct SSequenceGroupDesc
{
    std::map<uint32_t, SSequenceInfo> infos;
    std::string name;
};

/// The triggers of one sequence; the configuration owns each (null entries are kept).
struct SMeshAnimTriggersDesc
{
    std::string sequenceName;
    std::vector<SMeshAnimTrigger*> triggers;
};

/// Upper-body blending properties of one bone.
struct SBoneProperty
{
    uint32_t upperBody = 0;
    float baseShare = 0.0f; ///< share of channel 0 while both main channels play
    float aimWeight = 1.0f; ///< factor of the upper-body aim angle
};

/// Sampled root offsets of a sequence.
struct SMeshAnimOffsetTranslationDesc
{
    std::vector<SVector3> offsets;
};

/// Movement speed of a sequence.
struct SSequenceSpeed
{
    std::vector<float> values;
    float speed = 0.0f;    ///< distance per second
    uint32_t axisFlag = 0; ///< nonzero drops the third offset component, zero the first
    std::string name;
};

/// One named colour, bytes A, R, G, B from the high byte.
struct SAttachColor
{
    uint32_t color = 0;
    char name[SKEL_CFG_NAME_SIZE] = {};
};

/// Named colours of a group, by the CRC-32 of the colour name.
struct SGroupColorMapDesc
{
    std::map<uint32_t, SAttachColor> colors;
    char name[SKEL_CFG_NAME_SIZE] = {};
};

/// One weighted vertex reference of a facial key frame.
struct SVertexPosRef
{
    char name[SKEL_CFG_NAME_SIZE] = {};
    float weight = 0.0f;
};

/// One key frame of a facial vertex track.
struct SVertexPosKeyFrame
{
    std::vector<SVertexPosRef> refs;
    float time = 0.0f;
    char name[SKEL_CFG_NAME_SIZE] = {};
};

/// A facial vertex track, played as a face action.
struct SVertexTrack
{
    std::string name;
    float duration = 0.0f; ///< seconds
    std::vector<SVertexPosKeyFrame> keyFrames;
};

/// A box and anchor for head information, found by name.
struct SRenderUiBoxInfo
{
    SVector3 halfSize = SVector3::ZERO;
    SVector3 center = SVector3::ZERO;
    std::string name;
    float headHeight = 20.0f;
    SVector3 headOffset = SVector3::ZERO;
};

/// Everything designers edit about a skeletal mesh apart from its geometry: attach groups and
/// points, sequence groups, the animation triggers of each sequence, bone properties, root
/// offsets and speeds, colour tables, facial vertex tracks and head-information boxes. Every
/// table is keyed by the CRC-32 of a name. Stored as "Animation/<mesh name>.SSkeletalMeshCFG".
///
/// Threads: read on the resource loader thread before it is marked loaded; afterwards read by
/// the render thread without locks. Trigger owner lists change on the render thread only.
class SSkeletalMeshCFG : public SGraphicObject
{
    S_DECLARE_CLASS(SSkeletalMeshCFG)

public:
    /// Up to this version each offset table starts with a name that is dropped.
    static constexpr uint32_t OFFSET_NAME_VERSION = 318;
    /// Up to this version 4 bytes sit between the colour groups and the vertex tracks.
    static constexpr uint32_t COLOR_GAP_VERSION = 349;
    /// Up to this version legacy sequence boxes are stored (read and dropped).
    static constexpr uint32_t LEGACY_BOX_VERSION = 313;
    /// From this version head-information boxes are stored.
    static constexpr uint32_t UI_BOX_VERSION = 313;
    /// From this version a head box holds its height and offset.
    static constexpr uint32_t HEAD_BOX_VERSION = 348;

    /// Reads (ending with PostRead) or writes the configuration. Every field is written whatever
    /// the archive's version; maps in key order. A count that cannot fit in the bytes left, a
    /// name too long for its buffer or a trigger of an unknown class fails the archive.
    void Serialize(SArchive& archive) override;
    /// The bytes of the tables and strings, the triggers' own sizes included.
    uint32_t GetMemorySize() override;

    /// The points of the group of that name, or null (a null name too).
    std::map<uint32_t, SSkelMeshAttachedInfo>* FindAttachGroup(const char* groupName);
    /// The point under both keys, or null.
    SSkelMeshAttachedInfo* FindAttachPoint(uint32_t groupKey, uint32_t pointKey);
    /// The point of both names, or null (either name null too).
    SSkelMeshAttachedInfo* FindAttachPointByName(const char* groupName, const char* pointName);
    /// The speed of the sequence of that name, or null (a null name too).
    SSequenceSpeed* FindSequenceSpeed(const char* sequenceName);
    /// The sequence group of that name, or null (a null or empty name too).
    SSequenceGroupDesc* FindSequenceGroup(const char* groupName);
    /// The triggers of the sequence key and their number in `count` (may be null); null with 0
    /// when the key is absent or its list empty.
    SMeshAnimTrigger** GetSequenceTriggers(uint32_t sequenceKey, uint32_t* count);
    /// The same by sequence name; null for a null or empty name without a lookup.
    SMeshAnimTrigger** GetSequenceTriggersByName(const char* sequenceName, uint32_t* count);

    /// The CRC-32 key of a name.
    static uint32_t NameKey(const char* name);

    std::map<uint32_t, SMeshAttachedDesc> attachGroups;
    std::map<uint32_t, SSequenceGroupDesc> sequenceGroups;
    std::string defaultGroupName;
    std::map<uint32_t, SMeshAnimTriggersDesc> triggerDescs;
    std::vector<SBoneProperty> boneProperties;
    std::map<uint32_t, SMeshAnimOffsetTranslationDesc> offsetTranslations;
    std::map<uint32_t, SSequenceSpeed> sequenceSpeeds;
    std::map<uint32_t, SGroupColorMapDesc> groupColorMaps;
    std::map<uint32_t, SVertexTrack> vertexTracks;
    std::vector<SRenderUiBoxInfo> uiBoxes;

protected:
    /// Releases every trigger and every point material, then clears the tables.
    ~SSkeletalMeshCFG() override;

private:
    void Read(SArchive& archive);
    void Write(SArchive& archive);
    /// Names every trigger after its sequence and completes and post-loads it, in key order.
    void PostRead();
    void ReleaseAll();
};
