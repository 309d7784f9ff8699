/*
 * Holds an emitter's settings and moves them between a file, memory and other emitters. One
 * template walk, VisitBody, names the stored fields in file order; Serialize runs it with an
 * archive to read or write, and CopyTo runs it with a collector of addresses to copy the plain
 * fields. Lists, sounds, material and mesh sit in Custom steps that the collector ignores, so
 * CopyTo handles them by hand. The emitter holds a counted reference to its material, spawn mesh
 * and each sound, given back on replacement and in the destructor.
 */
#include "engine/scene/particle/SParticleEmitter.h"

#include <cstring>
#include <string>
#include <utility>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SReleaseRef.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleOwner.h"
#include "engine/scene/particle/SParticleSound.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SParticleEmitter, SGraphicObject);

namespace
{
// The class name in the emitters' load line, whatever the kind.
constexpr const char* LOAD_LINE_CLASS = "SParticleEmitter";
// The class a spawn mesh must be of; found by name, so that the emitters do not depend on the
// mesh code being linked.
constexpr const char* STATIC_MESH_CLASS = "SStaticMesh";
// The smallest bytes one entry of each list takes in a body.
constexpr uint32_t COLOUR_KEY_BYTES = 20;
// Four floats, as RotSpeedKey and ScaleKey move them. Too large a figure would refuse good lists
// near the end of a file; too small a one would let impossible counts through.
constexpr uint32_t VECTOR_KEY_BYTES = 16;
constexpr uint32_t PAIR_KEY_BYTES = 8;
constexpr uint32_t EMBEDDED_ENTRY_BYTES = 4; // the present flag
constexpr uint32_t SCRIPT_BYTES = 4;         // the length

// The last versions whose bodies carry words the current form dropped, and the first versions
// of fields added later.
constexpr uint32_t DROPPED_UP_TO_331 = 331;
constexpr uint32_t DROPPED_UP_TO_346 = 346;
constexpr uint32_t DROPPED_UP_TO_350 = 350;
constexpr uint32_t WORD_E_FROM = 322;
constexpr uint32_t SCRIPTS_FROM = 333;
constexpr uint32_t WORD_F_FROM = 340;
// Both kinds of limit include their own version: a file of version 346 still has the words dropped
// up to 346 and already has the accumulate fields.
constexpr uint32_t ACCUMULATE_FROM = 346;
constexpr uint32_t LINK_FROM = 352;
constexpr uint32_t FOLLOW_ORIGIN_FROM = 357;
constexpr uint32_t UI_SCALING_FROM = 361;

// The stored scalar fields of one emitter, in body order, as the copy sees them: the same
// walk as the body's, so a copy cannot miss a field the file has.
class TStoredFields
{
public:
    // Nothing is moved during this walk; each call notes where a field lies and how long it is,
    // and CopyTo does the copying afterwards.
    void U32(uint32_t& value) { Add(&value, sizeof(value)); }
    void I32(int32_t& value) { Add(&value, sizeof(value)); }
    void F32(float& value) { Add(&value, sizeof(value)); }
    void Floats(float* values, uint32_t count) { Add(values, sizeof(float) * count); }
    // The noted bytes are later copied with memcpy, so this type, the quaternion and the range
    // must stay plain data without pointers they own.
    void Vec3(SVector3& value) { Add(&value, sizeof(value)); }
    void Quat(SQuaternion& value) { Add(&value, sizeof(value)); }
    void Range(SRangeVector& value) { Add(&value, sizeof(value)); }
    // Dropped words have no member behind them, so there is nothing to note.
    void Dropped(uint32_t, uint32_t) {}
    // A copy takes the newest fields too, whatever version the source was read from.
    bool Since(uint32_t) const { return true; }
    // Lists and counted references can't be copied as raw bytes. What a Custom step covers needs
    // its own lines in CopyTo.
    template <class Fn> void Custom(Fn) {}

    const std::vector<std::pair<void*, size_t>>& Fields() const { return m_fields; }

private:
    // The addresses point into the visited emitter, so the list is good only while that emitter
    // lives.
    void Add(void* field, size_t bytes) { m_fields.emplace_back(field, bytes); }

    std::vector<std::pair<void*, size_t>> m_fields;
};

void ColourKey(SParticleBodyArchive& io, SParticleColorScale& key)
{
    // Alpha first in the file, unlike the record.
    io.F32(key.alpha);
    io.F32(key.red);
    io.F32(key.green);
    io.F32(key.blue);
    io.F32(key.time);
}

void RotSpeedKey(SParticleBodyArchive& io, SRotSpeedMultiplier& key)
{
    io.F32(key.x);
    io.F32(key.y);
    io.F32(key.z);
    io.F32(key.time);
}

void RadiusKey(SParticleBodyArchive& io, SRevolutionRadius& key)
{
    io.F32(key.value);
    io.F32(key.time);
}

void ScaleKey(SParticleBodyArchive& io, SVector3Scale& key)
{
    io.F32(key.x);
    io.F32(key.y);
    io.F32(key.z);
    io.F32(key.time);
}

void AlphaTestKey(SParticleBodyArchive& io, SParticleAlphaTest& key)
{
    io.F32(key.value);
    io.F32(key.time);
}

void Script(SParticleBodyArchive& io, SShellScript& script)
{
    io.Text(script.text);
}

} // namespace

SParticleEmitter::SParticleEmitter() = default;

SParticleEmitter::~SParticleEmitter()
{
    // Owner is not released here: the emitter gives back just the references it holds itself.
    SReleaseRef(Material);
    SReleaseRef(SpawnMesh);
    ReleaseSounds();
}

void SParticleEmitter::ReleaseSounds()
{
    for (SParticleSound*& sound : Sounds)
        SReleaseRef(sound);
    // Emptied so that no released pointer remains; reading and copying both refill the list after
    // this call.
    Sounds.clear();
}

template <class Visitor> void SParticleEmitter::VisitBody(Visitor& io)
{
    // The order of these calls is the file format, so a line moved or inserted shifts all that
    // follows it. A new field goes behind a Since test with a new version. The walk must not
    // branch on field values, because CopyTo pairs two walks entry by entry.
    io.Vec3(Acceleration);
    io.U32(StoredWordA);
    io.U32(Space);
    io.I32(MaxParticleCount);
    io.U32(ParticleLoop);
    io.U32(HideWhenDone);
    io.U32(EmitterLoop);
    io.F32(RestartDelayA);
    io.F32(RestartDelayB);

    io.U32(RateFromCount);
    io.F32(EmissionRate);
    // Keeps old files aligned: without this step, a body of version 346 or older would have its
    // later fields read four bytes too early.
    io.Dropped(4, DROPPED_UP_TO_346);

    io.Vec3(SpawnOffset);
    io.Range(BoxRange);
    io.I32(SourceEmitter);
    io.U32(Shape);
    io.F32(SphereRadiusA);
    io.F32(SphereRadiusB);
    io.Range(RingRange);
    io.U32(RingSequential);
    io.Vec3(RingStart);
    io.Vec3(RingStep);

    io.Dropped(8, DROPPED_UP_TO_350);

    // The keys sit between plain fields in the file, so the list is handled at this point of the
    // walk and not after it.
    io.Custom([this](SParticleBodyArchive& a) { a.List(ColorCurve, COLOUR_KEY_BYTES, ColourKey); });

    io.U32(ColorCurveOn);
    io.F32(ColorCurveRepeat);
    io.Range(ColorRandom);
    io.F32(Brightness);
    io.Floats(FadeOutColor, 4);
    io.F32(FadeOutStart);
    io.U32(FadeOutOn);
    io.Floats(FadeInColor, 4);
    io.F32(FadeInTime);
    io.U32(FadeInOn);

    // On reading, this value is replaced by the second copy below; on writing, both copies get the
    // same value. The collector notes the field twice, which copies the same bytes again.
    io.U32(Revolve);
    io.U32(RevolveSpeedCurveOn);
    io.Range(RevolveCentreRange);
    io.Range(RevolveSpeedRange);
    io.F32(RevolveSpeedCurveRepeat);
    io.F32(RevolveRadialSpeed);
    // Files carry the switch twice; the second copy is the one that counts.
    io.U32(Revolve);
    io.U32(RevolveRadiusCurveOn);
    io.F32(RevolveRadiusCurveRepeat);

    io.Custom(
        [this](SParticleBodyArchive& a)
        {
            // Both lists follow each other with no field between them, speed keys before radius
            // keys.
            a.List(RevolveSpeedCurve, VECTOR_KEY_BYTES, RotSpeedKey);
            a.List(RevolveRadiusCurve, PAIR_KEY_BYTES, RadiusKey);
        });

    io.U32(Spin);
    io.Vec3(SpinSignChance);
    io.Range(SpinSpeedRange);
    io.Range(StartRotationRange);
    io.U32(BounceSpinDampingOn);
    io.Range(BounceSpinDamping);
    io.Dropped(12, DROPPED_UP_TO_346);

    io.U32(SpinCurveOn);
    io.Custom([this](SParticleBodyArchive& a)
              { a.List(SpinCurve, VECTOR_KEY_BYTES, RotSpeedKey); });
    io.F32(SpinCurveRepeat);

    io.U32(SizeCurveOn);
    io.U32(SizeByAge);
    io.Custom([this](SParticleBodyArchive& a) { a.List(SizeCurve, VECTOR_KEY_BYTES, ScaleKey); });
    io.F32(SizeCurveRepeat);
    io.Range(SizeRange);
    io.U32(UniformSize);
    io.F32(StretchSpeedLimit);
    io.U32(StretchX);
    io.U32(StretchY);
    io.U32(StretchZ);
    io.Vec3(StretchFactor);
    io.U32(SizeCurveByAge);
    io.U32(StretchByDisplacement);

    io.I32(TextureColumns);
    io.I32(TextureRows);
    io.U32(FrameBlend);
    io.I32(FirstFrame);
    io.I32(LastFrame);
    io.U32(RandomStartFrame);
    io.I32(LoopsPerLife);

    io.U32(VelocityCurveOn);
    io.U32(InheritEffectVelocity);
    io.Range(VelocityRange);
    io.F32(SpeedA);
    io.F32(SpeedB);
    io.U32(VelocityClamp);
    io.Vec3(VelocityLimit);
    io.Range(DragRange);
    io.U32(DragInLocalAxes);
    io.I32(VelocitySourceEmitter);
    io.Range(InheritRange);
    io.U32(DirectionMode);
    io.Custom([this](SParticleBodyArchive& a)
              { a.List(VelocityCurve, VECTOR_KEY_BYTES, ScaleKey); });
    io.F32(VelocityCurveRepeat);
    io.U32(Turbulence);
    io.Range(TurbulenceRange);

    io.F32(AgeOffsetA);
    io.F32(AgeOffsetB);
    io.F32(LifetimeA);
    io.F32(LifetimeB);
    io.F32(StartDelayA);
    io.F32(StartDelayB);
    io.U32(ReplayOn);
    io.U32(ReplayToggles);
    io.U32(ReplayResets);
    io.F32(BurstA);
    io.F32(BurstB);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.U32(StartDisabled);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.F32(Prewarm);

    io.U32(Collide);
    io.U32(BounceLimit);
    io.U32(CollisionPush);
    io.Vec3(CollisionExtent);
    io.Range(BounceDamping);
    io.F32(BounceCountA);
    io.F32(BounceCountB);
    io.I32(CollisionEmitter);
    io.I32(CollisionSpawnCount);
    io.Range(CollisionPushRange);

    io.U32(SpawnOnOwnerMesh);
    io.U32(SpawnOnSection);
    io.U32(SpawnSection);
    io.U32(VertexPick);
    io.U32(UseVertexNormal);
    io.Range(NormalSpeedRange);
    io.Range(VertexOffsetRange);
    io.U32(UniformVertexOffset);
    io.U32(UniformNormalSpeed);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.U32(FaceCull);
    io.Vec3(FacingDirection);
    io.F32(FaceThresholdA);
    io.F32(FaceThresholdB);

    io.U32(SpawnOnPath);
    io.Vec3(PathScale);
    io.F32(PathPositionA);
    io.F32(PathPositionB);

    // The sound settings after this step pick by index into the list read here, so the list's
    // places matter as well as its contents.
    io.Custom([this](SParticleBodyArchive& a) { SerializeSounds(a); });

    io.U32(SoundPick);
    io.F32(SoundIndexA);
    io.F32(SoundIndexB);
    io.F32(SoundChanceA);
    io.F32(SoundChanceB);

    io.Custom([this](SParticleBodyArchive& a) { SerializeMaterialAndMesh(a); });

    io.U32(ShakeOn);
    io.U32(ShakeKind);
    io.F32(ShakeTime);
    io.Vec3(ShakeVectorA);
    io.Vec3(ShakeVectorB);
    io.Vec3(ShakeVectorC);
    io.Vec3(ShakeVectorD);
    io.F32(ShakeDistance);
    io.F32(ShakeDuration);
    io.F32(ShakeFrequency);
    io.U32(ShakeWordA);
    io.U32(ShakeByDistance);
    io.U32(ShakeWordB);
    io.I32(ExtraQuads);

    io.Dropped(4, DROPPED_UP_TO_346);
    io.U32(SizeCurveEase);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.U32(RelativeStartRotation);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.F32(StoredValueD);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.U32(SpinRandomSign);
    io.F32(MinSize);
    io.F32(MaxSize);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.U32(IgnoreEffectTransform);
    io.F32(StoredValueC);

    io.Dropped(8, DROPPED_UP_TO_346);
    io.U32(IgnoreEffectMotion);
    io.U32(Lighting);
    io.U32(NoPathSpread);
    io.U32(ShakeOwnOnly);
    io.F32(ShakeValueD);
    io.U32(SmoothColorCurve);
    io.U32(SmoothSizeCurve);
    io.U32(SmoothVelocityCurve);
    io.Dropped(4, DROPPED_UP_TO_346);
    io.U32(AlphaOnlyFades);
    io.U32(ColorModeB);
    io.F32(RingHeightStep);
    io.U32(RingHeightMode);
    io.U32(StoredWordB);
    io.U32(KeepRotation);
    io.U32(FollowSource);

    // An older limit than the drops above: a file of version 340 lacks these eight bytes but still
    // has the words dropped up to 346.
    io.Dropped(8, DROPPED_UP_TO_331);
    io.U32(RevolveLocalAxes);
    io.U32(SizeByIndex);
    io.F32(SizeIndexStep);
    io.U32(FollowAxes);
    io.U32(SourceIndexMode);
    io.F32(ShakeValueE);
    io.F32(ShakeValueF);
    io.F32(ShakeValueG);
    io.Dropped(4, DROPPED_UP_TO_331);

    io.U32(AlphaTestCurveOn);
    io.Custom([this](SParticleBodyArchive& a)
              { a.List(AlphaTestCurve, PAIR_KEY_BYTES, AlphaTestKey); });
    io.U32(ShakeFollowedOnly);

    io.Vec3(EmitterPosition);
    io.Quat(EmitterRotation);

    // From here on the fields depend on the version, oldest addition first. A file of version 340
    // gives word E, the scripts and word F, then ends before the accumulate fields, which keep the
    // values they had.
    if (io.Since(WORD_E_FROM))
        io.U32(StoredWordE);
    if (io.Since(SCRIPTS_FROM))
        io.Custom([this](SParticleBodyArchive& a) { a.List(Scripts, SCRIPT_BYTES, Script); });
    if (io.Since(WORD_F_FROM))
        io.U32(StoredWordF);
    if (io.Since(ACCUMULATE_FROM))
    {
        io.U32(StartRotationAccumulate);
        io.Range(StartRotationStepRange);
    }
    if (io.Since(LINK_FROM))
    {
        io.U32(Linked);
        io.I32(LinkIndex);
    }
    if (io.Since(FOLLOW_ORIGIN_FROM))
    {
        io.U32(FollowOrigin);
        io.I32(FollowOriginIndex);
    }
    if (io.Since(UI_SCALING_FROM))
        io.U32(UIScaling);
}

void SParticleEmitter::Serialize(SArchive& archive)
{
    // The base class's part comes first in the file, and the body's bytes start right after it.
    SGraphicObject::Serialize(archive);
    SParticleBodyArchive body(archive, *this, LOAD_LINE_CLASS);
    VisitBody(body);
    // Checked once the whole body is through, although the count is read near its start. The
    // result can be ignored because a refusal marks the archive failed itself.
    body.AtMost(MaxParticleCount, MAX_PARTICLE_COUNT, "Particle Count");
}

void SParticleEmitter::SerializeSounds(SParticleBodyArchive& body)
{
    SArchive& archive = body.Archive();
    if (body.IsSaving())
    {
        // Empty places are counted and written too, so the indexes are the same after reading
        // back.
        uint32_t count = static_cast<uint32_t>(Sounds.size());
        body.Count(count, EMBEDDED_ENTRY_BYTES);
        for (SParticleSound* sound : Sounds)
            SWriteEmbeddedObject(archive, sound);
        return;
    }
    // Dropped before the count is read, so a refused count leaves the emitter with no sounds and
    // not with the old ones.
    ReleaseSounds();
    uint32_t count = 0;
    if (!body.Count(count, EMBEDDED_ENTRY_BYTES))
        return;
    // The count has been checked by now, so this can't ask for a wild amount: 1000 entries need at
    // least 4000 bytes left in the file.
    Sounds.reserve(count);
    for (uint32_t i = 0; i < count && body.IsGood(); ++i)
    {
        SGraphicObject* object = nullptr;
        // The sounds read so far stay in the list and are released with it.
        if (SReadEmbeddedObject(archive, object) == 0)
            return;
        // Another class in a sound's place keeps the place, empty, so that the indexes the
        // settings pick sounds by still point at the same entries.
        SParticleSound* sound = nullptr;
        // The reference that came with the object passes to the list, or is given back here when
        // the class is wrong.
        if (object != nullptr && object->IsKindOf(&SParticleSound::s_runtime))
            sound = static_cast<SParticleSound*>(object);
        else if (object != nullptr)
            object->Release();
        Sounds.push_back(sound);
    }
}

void SParticleEmitter::SerializeMaterialAndMesh(SParticleBodyArchive& body)
{
    SArchive& archive = body.Archive();
    if (body.IsSaving())
    {
        // The material is stored whole inside the body, the mesh as a reference to a shared
        // resource. The reading half below must take them in this order.
        SWriteEmbeddedObject(archive, Material);
        SWriteObjectRef(archive, SpawnMesh);
        return;
    }
    SGraphicObject* object = nullptr;
    // Leaving here keeps the old material and mesh, since neither has been touched yet.
    if (SReadEmbeddedObject(archive, object) == 0)
        return;
    SReleaseRef(Material);
    if (object != nullptr && object->IsKindOf(&SParticleMaterial::s_runtime))
        Material = static_cast<SParticleMaterial*>(object);
    else if (object != nullptr)
        object->Release(); // the emitter draws without a material

    // A failure at this point keeps the old mesh, although the material has already been replaced.
    if (SReadObjectRef(archive, object) == 0)
        return;
    SReleaseRef(SpawnMesh);
    // Null when no class of that name is registered; any object read is then given back and the
    // emitter has no spawn mesh.
    const SCRuntime* meshClass = SCRuntime::FindClass(STATIC_MESH_CLASS);
    if (object != nullptr && (meshClass == nullptr || !object->IsKindOf(meshClass)))
    {
        object->Release();
        object = nullptr;
    }
    // Takes over the reference that came from the read, so no further one is added.
    SpawnMesh = object;
    // A shared mesh may have been loaded or requested by another user already, so a load is
    // started only when neither is so.
    if (SpawnMesh != nullptr && SpawnMesh->IsLoaded() == 0 && SpawnMesh->IsPending() == 0)
        SpawnMesh->LoadOverlapped(2);
}

int32_t SParticleEmitter::CopyTo(SGraphicObject* target)
{
    // Subclasses of the emitter pass as well, but only the members this class copies are carried
    // over. On 0 the target is unchanged.
    if (target == nullptr || !target->IsKindOf(&SParticleEmitter::s_runtime))
        return 0;
    SParticleEmitter* to = static_cast<SParticleEmitter*>(target);
    // Needed because memcpy from a field onto itself is undefined.
    if (to == this)
        return 1;

    TStoredFields from;
    TStoredFields into;
    // Both walks run the same code with no branch on values, so entry i has the same field and
    // size in both lists.
    VisitBody(from);
    to->VisitBody(into);
    // Saved now because the loop overwrites it along with the other stored fields.
    const uint32_t ownShakeWordA = to->ShakeWordA;
    for (size_t i = 0; i < from.Fields().size(); ++i)
        std::memcpy(into.Fields()[i].first, from.Fields()[i].first, from.Fields()[i].second);
    // The camera shake's first word belongs to the emitter it is set on.
    to->ShakeWordA = ownShakeWordA;

    // These four are not in the file body, so the walk doesn't note them. Owner, the live
    // particles and the path points are left as the target has them.
    to->Disabled = Disabled;
    to->Capacity = Capacity;
    to->Burst = Burst;
    to->RestSpeedSquared = RestSpeedSquared;

    // One line for each list that VisitBody wraps in Custom. A new list needs a line here too, or
    // copies would silently keep the target's old keys.
    to->ColorCurve = ColorCurve;
    to->AlphaTestCurve = AlphaTestCurve;
    to->RevolveSpeedCurve = RevolveSpeedCurve;
    to->RevolveRadiusCurve = RevolveRadiusCurve;
    to->SpinCurve = SpinCurve;
    to->SizeCurve = SizeCurve;
    to->VelocityCurve = VelocityCurve;
    to->Scripts = Scripts;

    // The material is shared with the source, not cloned, so a change made through one emitter
    // shows in both.
    to->SetMaterial(Material);
    SHoldRef(to->SpawnMesh, SpawnMesh);
    // Shared, not copied: the target holds the same sound objects, one reference more each.
    std::vector<SParticleSound*> sounds = Sounds;
    // The new references are taken before the old ones are released. A sound in both lists could
    // otherwise reach a count of zero in between and be destroyed while still needed.
    for (SParticleSound* sound : sounds)
        if (sound != nullptr)
            sound->AddRef();
    to->ReleaseSounds();
    // Moves the pointers together with the references just taken, so the counts need no further
    // change.
    to->Sounds = std::move(sounds);
    return 1;
}

void SParticleEmitter::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    // A result of 0 means the load failed: the failure is logged and the material is not told.
    if (result == 0)
    {
        SGraphicOutputLine(std::string(LOAD_LINE_CLASS) + " Load Failed! Name : " + GetName());
        return;
    }
    if (Material != nullptr)
        Material->FileOverlapAsynComplete(reserved, result);
}

uint32_t SParticleEmitter::GetMemorySize()
{
    // Counts elements in use, not the vectors' spare capacity. The script texts and the spawn mesh
    // are left out of the sum.
    size_t bytes = Particles.size() * sizeof(SParticle) + PathPoints.size() * sizeof(SVector3);
    bytes += ColorCurve.size() * sizeof(SParticleColorScale);
    bytes += AlphaTestCurve.size() * sizeof(SParticleAlphaTest);
    bytes += RevolveSpeedCurve.size() * sizeof(SRotSpeedMultiplier);
    bytes += RevolveRadiusCurve.size() * sizeof(SRevolutionRadius);
    bytes += SpinCurve.size() * sizeof(SRotSpeedMultiplier);
    bytes += SizeCurve.size() * sizeof(SVector3Scale);
    bytes += VelocityCurve.size() * sizeof(SVector3Scale);
    // Empty places add nothing. A sound shared through CopyTo is counted by each emitter holding
    // it, so totals over several emitters can exceed the real use.
    for (SParticleSound* sound : Sounds)
        if (sound != nullptr)
            bytes += sizeof(SParticleSound);
    if (Material != nullptr)
        bytes += Material->GetMemorySize();
    // Summed in size_t and narrowed once here, so a total of 4 GiB or more would wrap.
    return static_cast<uint32_t>(bytes);
}

int32_t SParticleEmitter::GetExtraCount()
{
    return 0;
}

void SParticleEmitter::SetMaterial(SParticleMaterial* material)
{
    // The emitter holds a reference of its own, which the destructor gives back, so the caller
    // keeps the one it came with. CopyTo relies on this when it passes another emitter's material.
    SHoldRef(Material, material);
}

SSceneHost SParticleEmitter::SceneHost() const
{
    // An emitter not attached to an owner gets a default-constructed host, so callers need no null
    // test on Owner.
    return Owner != nullptr ? Owner->SceneHost() : SSceneHost();
}
