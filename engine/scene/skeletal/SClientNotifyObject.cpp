/*
 * Stores a notification's effect, bone, hit-box and flight-path settings, and derives an effect
 * rotation and a flight direction from such data. Serialize picks WriteRecord or ReadRecord, which
 * must keep the same field order; the reader alone also steps over blocks that older versions
 * placed between the fields. GetFlyDirection works on the path that ReadRecord or CopyFrom filled
 * in, and falls back to the stored default direction when the path is too short. EffectRotation
 * uses nothing but its argument.
 */
#include "engine/scene/skeletal/SClientNotifyObject.h"

#include <algorithm>
#include <cmath>

#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/scene/skeletal/SSkelFileCount.h"

namespace
{
// The smallest stored path point and list entry.
constexpr uint32_t NOTIFY_PATH_POINT_BYTES = 12;
constexpr uint32_t NOTIFY_OBJECT_ENTRY_BYTES = 4;
// The old hurt-away record of the skill block: 4 floats, 2 words and a byte.
constexpr uint32_t NOTIFY_OLD_HURT_AWAY_BYTES = 25;
// A path point counts as the nearest only within this squared distance.
constexpr float FLY_NEAREST_LIMIT = 1e8f;
constexpr float FLY_TINY_COMPONENT = 0.0001f;
constexpr float FLY_TINY_LENGTH = 1e-8f;

// Floats can be skipped with this too, as they take the same 4 bytes as a word.
void SkipNotifyWords(SArchive& archive, int count)
{
    uint32_t unused = 0;
    for (int i = 0; i < count; ++i)
        archive.ReadUInt32(unused);
}

void SetNotifyName(std::string& field, const char* text)
{
    // A std::string can't be assigned from a null pointer, so null is taken as an empty name.
    if (text == nullptr)
        field.clear();
    else
        field = text;
}
} // namespace

void SClientNotifyObject::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
        WriteRecord(archive);
    else
        ReadRecord(archive);
}

// Writes the current layout only. The fly target and the sequence name are not part of the record,
// so a load leaves them as they were.
void SClientNotifyObject::WriteRecord(SArchive& archive)
{
    archive.WriteFloat(notifyTime);
    SWriteVector3(archive, effectRotation);
    SWriteVector3(archive, effectOffset);
    archive.WriteFloat(effectScale);
    archive.WriteString(effectBone);
    archive.WriteUInt32(reservedA);
    archive.WriteUInt32(boundMode);
    archive.WriteFloat(startTime);
    archive.WriteString(beatenBone);
    SWriteVector3(archive, beatenOffset);
    SWriteVector3(archive, reservedB);
    SWriteVector3(archive, hitBoxCenter);
    SWriteVector3(archive, hitBoxHalfSize);
    archive.WriteFloat(reservedC);
    SWriteVector3(archive, defaultDirection);
    SWriteVector3(archive, reservedE);
    SWriteVector3(archive, reservedF);
    archive.WriteFloat(reservedD);
    archive.WriteFloat(reservedG);
    archive.WriteString(callbackEffectName);
    archive.WriteString(effectName);
    archive.WriteString(beatenEffectName);
    // The number of stored points is written apart from flyPathCount, and the two may differ.
    archive.WriteUInt32(static_cast<uint32_t>(flyPath.size()));
    for (const SVector3& point : flyPath)
        SWriteVector3(archive, point);
    archive.WriteUInt32(flyPathCount);
    archive.WriteUInt32(flyValue);
}

void SClientNotifyObject::ReadRecord(SArchive& archive)
{
    const uint32_t version = archive.GetVersion();
    archive.ReadFloat(notifyTime);
    SReadVector3(archive, effectRotation);
    SReadVector3(archive, effectOffset);
    archive.ReadFloat(effectScale);
    archive.ReadString(effectBone);
    // The old block sits in the middle of the record, so it has to be consumed here or every later
    // field would be read from the wrong place.
    if (version < OLD_SKILL_BLOCK_VERSION)
        SkipOldSkillBlock(archive);
    archive.ReadUInt32(reservedA);
    archive.ReadUInt32(boundMode);
    if (version <= OLD_BOUND_WORDS_VERSION)
        SkipNotifyWords(archive, 9);
    archive.ReadFloat(startTime);
    archive.ReadString(beatenBone);
    SReadVector3(archive, beatenOffset);
    SReadVector3(archive, reservedB);
    SReadVector3(archive, hitBoxCenter);
    SReadVector3(archive, hitBoxHalfSize);
    archive.ReadFloat(reservedC);
    SReadVector3(archive, defaultDirection);
    SReadVector3(archive, reservedE);
    SReadVector3(archive, reservedF);
    archive.ReadFloat(reservedD);
    archive.ReadFloat(reservedG);
    if (version <= OLD_RESERVED_VERSION)
        SkipNotifyWords(archive, 6);
    archive.ReadString(callbackEffectName);
    archive.ReadString(effectName);
    archive.ReadString(beatenEffectName);
    uint32_t points = 0;
    // Cleared before the count is checked, so a refused count leaves an empty path and not the
    // points of an earlier read.
    flyPath.clear();
    if (!SReadCheckedCount(archive, points, NOTIFY_PATH_POINT_BYTES))
        return;
    flyPath.resize(points);
    for (SVector3& point : flyPath)
        SReadVector3(archive, point);
    archive.ReadUInt32(flyPathCount);
    if (version <= OLD_PATH_TAIL_VERSION)
    {
        // A word, three floats and a word; one more word from version 309.
        SkipNotifyWords(archive, 5);
        if (version >= OLD_PATH_EXTRA_VERSION)
            SkipNotifyWords(archive, 1);
    }
    // Older records have no such word, and flyValue keeps the value it had.
    if (version >= FLY_VALUE_VERSION)
        archive.ReadUInt32(flyValue);
}

void SClientNotifyObject::SkipOldSkillBlock(SArchive& archive)
{
    // 4 words, 2 floats, the hurt-away record, 4 words, 3 + 3 + 1 + 4 floats.
    SkipNotifyWords(archive, 6);
    uint8_t hurtAway[NOTIFY_OLD_HURT_AWAY_BYTES];
    archive.ReadBytes(hurtAway, NOTIFY_OLD_HURT_AWAY_BYTES);
    // Together with the 6 words and the 25-byte record above, the fixed part comes to 24 + 25 + 60
    // = 109 bytes.
    SkipNotifyWords(archive, 4 + 3 + 3 + 1 + 4);
    // The old missiles: made by class name, read and let go again.
    uint32_t count = 0;
    if (!SReadCheckedCount(archive, count, NOTIFY_OBJECT_ENTRY_BYTES))
        return;
    for (uint32_t i = 0; i < count && !archive.HasFailed(); ++i)
    {
        // Reset on each pass, so an entry that yields no object can't release the previous one
        // again.
        SGraphicObject* missle = nullptr;
        if (SReadEmbeddedObject(archive, missle) == 0)
            return;
        if (missle != nullptr)
            missle->Release();
    }
    SkipNotifyWords(archive, 3);
}

int32_t SClientNotifyObject::CopyFrom(SGraphicObject* target)
{
    if (target == nullptr)
        return 0;
    SClientNotifyObject* other = target->IsKindOf(&SClientNotifyObject::s_runtime)
                                     ? dynamic_cast<SClientNotifyObject*>(target)
                                     : nullptr;
    // Returns 1 here although nothing is copied, so only a null target gives 0; a result of 1 does
    // not prove that the target changed.
    if (other == nullptr || other == this)
        return 1;
    // Everything but the fly value, which the facade hands each notification at run time.
    const uint32_t keptFlyValue = other->flyValue;
    SClientNotifyObject& to = *other;
    to.notifyTime = notifyTime;
    to.effectRotation = effectRotation;
    to.effectOffset = effectOffset;
    to.effectScale = effectScale;
    to.effectBone = effectBone;
    to.reservedA = reservedA;
    to.boundMode = boundMode;
    to.effectName = effectName;
    to.beatenEffectName = beatenEffectName;
    to.startTime = startTime;
    to.beatenBone = beatenBone;
    to.beatenOffset = beatenOffset;
    to.reservedB = reservedB;
    to.reservedC = reservedC;
    to.reservedD = reservedD;
    to.defaultDirection = defaultDirection;
    to.reservedE = reservedE;
    to.reservedF = reservedF;
    to.reservedG = reservedG;
    to.flyPath = flyPath;
    to.flyPathCount = flyPathCount;
    to.callbackEffectName = callbackEffectName;
    // The copy goes further than the file record: it also carries the fly target and, below, the
    // sequence name.
    to.flyTarget = flyTarget;
    to.hitBoxCenter = hitBoxCenter;
    to.hitBoxHalfSize = hitBoxHalfSize;
    to.sequenceName = sequenceName;
    to.flyValue = keptFlyValue;
    return 1;
}

void SClientNotifyObject::SetEffectName(const char* text)
{
    SetNotifyName(effectName, text);
}

void SClientNotifyObject::SetBeatenEffectName(const char* text)
{
    SetNotifyName(beatenEffectName, text);
}

void SClientNotifyObject::SetCallBackEffectName(const char* text)
{
    SetNotifyName(callbackEffectName, text);
}

// The components don't turn about the axes they are named after: x turns about z, y about x and z
// about y. Degrees (0, 0, 90) give a half angle of 0.785 and the quaternion (0, 0.707, 0, 0.707),
// a quarter turn about y. Zero degrees give the identity.
SQuaternion SClientNotifyObject::EffectRotation(const SVector3& degrees)
{
    // The angles in the order (c, b, a), each halved into radians.
    const float toHalfRadians = 3.14159265f / 360.0f;
    const float ha = degrees.z * toHalfRadians;
    const float hb = degrees.y * toHalfRadians;
    const float hc = degrees.x * toHalfRadians;
    const float sa = std::sin(ha);
    const float ca = std::cos(ha);
    const float sb = std::sin(hb);
    const float cb = std::cos(hb);
    const float sc = std::sin(hc);
    const float cc = std::cos(hc);
    return SQuaternion{ca * sb * cc + sa * cb * sc, sa * cb * cc - ca * sb * sc,
                       ca * cb * sc - sa * sb * cc, ca * cb * cc + sa * sb * sc};
}

// Finds the path point nearest to the given one and returns the unit direction of the segment
// leading into it. For the path (0,0,0), (10,0,0), (10,10,0) and the point (9,8,0), the squared
// distances are 65 and 5, so the last point wins and the result is (0,1,0).
SVector3 SClientNotifyObject::GetFlyDirection(const SVector3& point) const
{
    // The file's count may claim more points than it stores: only stored points are read.
    const size_t n = std::min<size_t>(flyPathCount, flyPath.size());
    // One point makes no segment. The default direction is returned as stored, without being
    // normalised.
    if (n < 2)
        return defaultDirection;
    size_t nearest = 0;
    float best = FLY_NEAREST_LIMIT;
    // Starts at 1 because each candidate needs a predecessor to form its segment. The strict
    // comparison below keeps the earlier point on a tie.
    for (size_t k = 1; k < n; ++k)
    {
        const float distance = (flyPath[k] - point).LengthSquared();
        if (distance < best)
        {
            best = distance;
            nearest = k;
        }
    }
    // The index is still 0 when no point after the first lies within 10000 units; the first
    // segment then serves.
    const SVector3 d =
        nearest == 0 ? flyPath[1] - flyPath[0] : flyPath[nearest] - flyPath[nearest - 1];
    // Points that nearly coincide give no usable direction, so a fixed one along negative x is
    // returned before any division by the length.
    if (std::fabs(d.x) < FLY_TINY_COMPONENT && std::fabs(d.y) < FLY_TINY_COMPONENT &&
        std::fabs(d.z) < FLY_TINY_COMPONENT)
        return SVector3{-1.0f, 0.0f, 0.0f};
    const float length = d.Length();
    return length < FLY_TINY_LENGTH ? SVector3::ZERO : d * (1.0f / length);
}
