/*
 * Saves and loads a camera key point's settings and manages the sub-actions it owns. Serialize
 * writes and reads bare values in one fixed order, with the sub-actions in the middle, so both
 * branches must change together. The pointers in m_subActions carry references, which
 * ClearSubActions drops on destruction and before a load fills the list again.
 */
#include "engine/scene/camera/SCameraKeyPoint.h"

#include <algorithm>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/scene/camera/SCameraSubKeyAction.h"

S_IMPLEMENT_CLASS(SCameraKeyPoint, SSceneNode);

namespace
{
// The fewest bytes one sub-action entry takes (its present flag).
constexpr uint32_t KEY_MIN_SUB_ACTION_BYTES = 4;
} // namespace

SCameraKeyPoint::SCameraKeyPoint()
{
    SetLocalBox(
        SBox{SVector3{-100.0f, -100.0f, -100.0f}, SVector3{100.0f, 100.0f, 100.0f}, SBox::FINITE});
}

SCameraKeyPoint::~SCameraKeyPoint()
{
    ClearSubActions();
}

void SCameraKeyPoint::ClearSubActions()
{
    // The list owns one reference per pointer, so entries are released, not deleted: an object
    // someone else still holds lives on.
    for (SCameraSubKeyAction* subAction : m_subActions)
        subAction->Release();
    m_subActions.clear();
}

void SCameraKeyPoint::AddSubAction(SCameraSubKeyAction* subAction)
{
    // Null is dropped here because ClearSubActions calls Release on each entry without a check.
    if (subAction != nullptr)
        m_subActions.push_back(subAction);
}

void SCameraKeyPoint::SetSampleCount(uint32_t count)
{
    m_sampleCount = std::min(count, MAX_SAMPLE_COUNT);
}

void SCameraKeyPoint::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteFloat(m_duration);
        archive.WriteUInt32(m_storedA);
        archive.WriteUInt32(m_storedB);
        archive.WriteFloat(m_storedC);
        SWriteVector3(archive, m_outTangent);
        SWriteVector3(archive, m_inTangent);
        WriteSubActions(archive);
        archive.WriteUInt32(m_useTangents);
        archive.WriteUInt32(m_sampleCount);
        archive.WriteUInt32(m_rotationMode);
        archive.WriteUInt32(m_linearRotation);
        return;
    }
    archive.ReadFloat(m_duration);
    archive.ReadUInt32(m_storedA);
    archive.ReadUInt32(m_storedB);
    archive.ReadFloat(m_storedC);
    SReadVector3(archive, m_outTangent);
    SReadVector3(archive, m_inTangent);
    ReadSubActions(archive);
    archive.ReadUInt32(m_useTangents);
    // Starts from the current count, so a read that stores nothing keeps the setting. A file's
    // 50000 becomes 10000 in SetSampleCount.
    uint32_t sampleCount = m_sampleCount;
    archive.ReadUInt32(sampleCount);
    // The count sizes the segment's polyline: a huge one must not decide the allocation.
    SetSampleCount(sampleCount);
    archive.ReadUInt32(m_rotationMode);
    archive.ReadUInt32(m_linearRotation);
}

void SCameraKeyPoint::WriteSubActions(SArchive& archive)
{
    archive.WriteUInt32(static_cast<uint32_t>(m_subActions.size()));
    for (SCameraSubKeyAction* subAction : m_subActions)
        SWriteEmbeddedObject(archive, subAction);
}

void SCameraKeyPoint::ReadSubActions(SArchive& archive)
{
    // A load replaces the sub-actions; without this, loading twice would append the second set to
    // the first.
    ClearSubActions();
    SReadEmbeddedObjects(archive, KEY_MIN_SUB_ACTION_BYTES, "SCameraSubKeyAction",
                         [this](SGraphicObject* object)
                         { m_subActions.push_back(static_cast<SCameraSubKeyAction*>(object)); });
}

void SCameraKeyPoint::PostLoad()
{
}

int32_t SCameraKeyPoint::LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result)
{
    // Tests the box alone; the sampled curve in m_points plays no part in picking.
    return LineCheckWorldBox(start, end, result);
}

uint32_t SCameraKeyPoint::GetMemorySize()
{
    // Capacity is counted because it is what the vectors allocate. The sub-action objects
    // themselves are left out.
    return SSceneNode::GetMemorySize() + static_cast<uint32_t>(sizeof(*this)) +
           static_cast<uint32_t>(m_points.capacity() * sizeof(SVector3) +
                                 m_subActions.capacity() * sizeof(SCameraSubKeyAction*));
}
