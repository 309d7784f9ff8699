/*
 * Draws a copy of a static mesh for each live particle, all packed into one vertex and one index
 * stream. Update grows the owner's box, waits for the mesh and then advances an optional two-value
 * flight, which scales texture coordinates and moves the emit origin round an orbit. SubmitBatch
 * counts the copies that fit and sizes the streams, then queues the emitter in a batch, updates
 * the streams only, or draws at once. FillBatchVertices and FillBatchIndices write the actual data
 * later and rely on the count in m_drawn, so a submission must come before them and before Render.
 */
#include "engine/scene/emitter/SMeshEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/base/math/SMath.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SReleaseRef.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SEffectEmitter.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/material/SScalerFilter.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/scene/particle/SQuatMatrix.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SMeshEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t MESH_LOCAL_SPACE = 1;
constexpr uint32_t MESH_DROPPED_UP_TO_346 = 346;
constexpr uint32_t MESH_FLIGHT_VERSION = 353;
constexpr uint32_t MESH_COLOR_BY_FLIGHT_VERSION = 355;
constexpr uint32_t MESH_ORBIT_VERSION = 357;
constexpr uint32_t MESH_WORLD_TRANSFORM = 0;
constexpr uint32_t MESH_TRIANGLE_LIST = 3;
constexpr float MESH_TWO_PI = 6.2831855f;
constexpr float MESH_DEGREES_TO_RADIANS = 0.017453292f;
constexpr float MESH_MIN_LENGTH = 1e-8f;
constexpr float MESH_INFINITE_EXTENT = std::numeric_limits<float>::infinity();

bool MeshIsAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}

// Yaw about y after pitch about x (roll 0), from half-angle sines and cosines.
SQuaternion MeshYawPitch(float yaw, float pitch)
{
    float sy = 0.0f, cy = 1.0f, sp = 0.0f, cp = 1.0f;
    SFastSinCos(yaw * 0.5f, &sy, &cy);
    SFastSinCos(pitch * 0.5f, &sp, &cp);
    return SQuaternion{cy * sp, sy * cp, -sy * sp, cy * cp};
}

// Scaling by `scale`, then moving to `position`.
SMatrix4 MeshScaleAndPosition(const SVector3& scale, const SVector3& position)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = scale.x;
    m.m[5] = scale.y;
    m.m[10] = scale.z;
    m.m[12] = position.x;
    m.m[13] = position.y;
    m.m[14] = position.z;
    return m;
}

// Only the upper 3x3 part is applied, so the translation is left out. The result is not brought
// back to unit length: a matrix that scales by 2 doubles it. ParticleMatrix uses this for the
// pivot as well as FillBatchVertices for normals.
SVector3 MeshTransformNormal(const SMatrix4& m, const SVector3& n)
{
    const float* e = m.m;
    return SVector3{n.x * e[0] + n.y * e[4] + n.z * e[8], n.x * e[1] + n.y * e[5] + n.z * e[9],
                    n.x * e[2] + n.y * e[6] + n.z * e[10]};
}

float MeshLargestOf(const SVector3& v)
{
    return std::max(v.x, std::max(v.y, v.z));
}

// The extents of a box: its size per axis when finite, infinite when infinite, zero when empty.
SVector3 MeshBoxExtents(const SBox& box)
{
    if (box.state == SBox::INFINITE)
        return SVector3{MESH_INFINITE_EXTENT, MESH_INFINITE_EXTENT, MESH_INFINITE_EXTENT};
    if (box.state != SBox::FINITE)
        return SVector3::ZERO;
    return box.maximum - box.minimum;
}

float MeshFlightDistance(const float a[2], const float b[2])
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

int32_t SMeshEmitterVertexStream::GetVertexDecl(SVertexElement* destination)
{
    // The destination needs room for four elements. Their order is that of SMeshEmitterVertex as
    // FillBatchVertices fills it: position, normal, packed colour, texture coordinates; a change
    // to one must be made in the other.
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_FLOAT3, 3, 0, 0, 0};
    destination[2] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[3] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 4;
}

SMeshEmitter::SMeshEmitter()
{
    MaxParticleCount = 1;
    SizeRange = SRangeVector::Uniform(1.0f);
}

SMeshEmitter::~SMeshEmitter()
{
    SetMesh(nullptr);
}

void SMeshEmitter::SetMesh(SStaticMesh* mesh)
{
    // Setting the mesh already held does nothing, so its reference is not touched.
    if (mesh != Mesh)
        SHoldRef(Mesh, mesh);
}

void SMeshEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SMeshEmitter");
    // The calls follow the stored order, and moving one would shift every field after it. Fields
    // behind a version test keep the values they already had when the body is too old to carry
    // them.
    body.Dropped(4, MESH_DROPPED_UP_TO_346);
    body.U32(Hidden);
    body.Dropped(4, MESH_DROPPED_UP_TO_346);
    body.U32(SpareWord);
    body.Dropped(4, MESH_DROPPED_UP_TO_346);
    body.U32(OrientationMode);
    body.U32(OrientationDetail);
    body.Vec3(PivotOffset);
    if (body.Since(MESH_FLIGHT_VERSION))
    {
        body.U32(FlightOn);
        body.U32(FlightByProgress);
        body.Floats(FlightStart, 2);
        body.Floats(FlightEnd, 2);
        body.U32(AcceleratedFlight);
        body.F32(FlightDuration);
    }
    if (body.Since(MESH_COLOR_BY_FLIGHT_VERSION))
        body.U32(ColorByFlight);
    if (body.Since(MESH_ORBIT_VERSION))
    {
        body.F32(OrbitRadius);
        body.F32(OrbitStartAngle);
        body.U32(OrbitDirection);
    }
    // The mesh reference comes last and goes through SetMesh, so reading a body over an earlier
    // one exchanges the held reference properly.
    body.Ref(Mesh, SStaticMesh::s_runtime,
             [this](SGraphicObject* mesh) { SetMesh(static_cast<SStaticMesh*>(mesh)); });
}

int32_t SMeshEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SMeshEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SMeshEmitter*>(target);
    to->Hidden = Hidden;
    to->SpareWord = SpareWord;
    to->OrientationMode = OrientationMode;
    to->OrientationDetail = OrientationDetail;
    to->PivotOffset = PivotOffset;
    to->FlightOn = FlightOn;
    to->FlightByProgress = FlightByProgress;
    std::copy(FlightStart, FlightStart + 2, to->FlightStart);
    std::copy(FlightEnd, FlightEnd + 2, to->FlightEnd);
    to->AcceleratedFlight = AcceleratedFlight;
    to->FlightDuration = FlightDuration;
    to->ColorByFlight = ColorByFlight;
    to->OrbitRadius = OrbitRadius;
    to->OrbitStartAngle = OrbitStartAngle;
    to->OrbitDirection = OrbitDirection;
    // A source without a mesh leaves the target's mesh in place. The running flight (its value,
    // progress and motions) is not copied either; Reset sets it up from the copied settings.
    if (Mesh != nullptr)
        to->SetMesh(Mesh);
    return 1;
}

void SMeshEmitter::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    if (result == 0)
        SGraphicOutputLine(std::string("SStaticmeshEmitter Load Failed! Name : ") +
                           (GetName() != nullptr ? GetName() : ""));
    SParticleEmitter::FileOverlapAsynComplete(reserved, result);
}

uint32_t SMeshEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(sizeof(SMeshEmitter));
}

// The flight.

void SMeshEmitter::StartEvenMotion(float dx, float dy, float seconds)
{
    // AdvanceFlight tries the accelerated motion first, so it is switched off here or it would win
    // over this one. The duration must be above zero because it divides: a change of 3 over 2
    // seconds gives 1.5 per second. Both callers test for that.
    m_accMotion.active = 0;
    m_evenMotion.duration = seconds;
    m_evenMotion.elapsed = 0.0f;
    m_evenMotion.perSecond[0] = dx / seconds;
    m_evenMotion.perSecond[1] = dy / seconds;
    m_evenMotion.moving = 1;
}

void SMeshEmitter::Reset()
{
    SParticleEmitter::Reset();
    // A flight driven by SetProgress keeps its value and motion through a reset.
    if (FlightByProgress != 0)
        return;
    FlightValue[0] = FlightStart[0];
    FlightValue[1] = FlightStart[1];
    FlightProgress = 0.0f;
    m_evenMotion.moving = 0;
    m_accMotion.active = 0;
    // Written as a negation so that a NaN duration is turned away along with zero and negative
    // ones; the flight then rests at its start.
    if (!(FlightDuration > 0.0f))
        return;
    const float dx = FlightEnd[0] - FlightStart[0];
    const float dy = FlightEnd[1] - FlightStart[1];
    if (AcceleratedFlight != 0)
        m_accMotion.InitAccModel(SVector3{dx, dy, 0.0f}, FlightDuration);
    else
        StartEvenMotion(dx, dy, FlightDuration);
}

void SMeshEmitter::SetProgress(uint32_t milliseconds, float fraction)
{
    // The fraction is not clamped, so values outside 0 to 1 aim beyond the two ends. From 0 to 10,
    // a fraction of 0.25 aims at 2.5.
    const float target[2] = {FlightStart[0] + (FlightEnd[0] - FlightStart[0]) * fraction,
                             FlightStart[1] + (FlightEnd[1] - FlightStart[1]) * fraction};
    // The motion begins at the current value, not at the start of the flight: going from 1 to 2.5
    // in 500 milliseconds runs at 3 per second. FlightProgress follows later, as Update advances
    // the flight.
    if (milliseconds != 0)
    {
        StartEvenMotion(target[0] - FlightValue[0], target[1] - FlightValue[1],
                        static_cast<float>(milliseconds) / 1000.0f);
        return;
    }
    // Without a duration the value jumps. Any running motion is stopped first, or the next update
    // would carry the value away from the target.
    m_evenMotion.moving = 0;
    m_accMotion.active = 0;
    FlightValue[0] = target[0];
    FlightValue[1] = target[1];
    UpdateProgress();
}

void SMeshEmitter::UpdateProgress()
{
    // A flight that goes nowhere has arrived: no ratio of two zero lengths is taken.
    const float whole = MeshFlightDistance(FlightStart, FlightEnd);
    if (!(whole > 0.0f))
    {
        FlightProgress = 1.0f;
        return;
    }
    // Progress is the straight distance from the start over the whole distance: for a flight from
    // (0, 0) to (3, 4), the value (1.5, 2) gives 2.5 / 5 = 0.5. The clamp holds a value beyond the
    // end at 1.
    FlightProgress = std::clamp(MeshFlightDistance(FlightStart, FlightValue) / whole, 0.0f, 1.0f);
}

void SMeshEmitter::AdvanceFlight(float dt)
{
    float step[2] = {0.0f, 0.0f};
    bool moved = false;
    // The accelerated motion has precedence; the even one is looked at only when the first reports
    // no step.
    if (m_accMotion.Interpolation(dt) != 0)
    {
        step[0] = m_accMotion.step.x;
        step[1] = m_accMotion.step.y;
        moved = true;
    }
    else if (m_evenMotion.moving != 0)
    {
        // The last step is cut to the time left, so the flight does not overshoot: with a duration
        // of 1, 0.9 elapsed and a dt of 0.25, only 0.1 is used. The moving flag falls on that same
        // step, whose distance is still added below.
        const float t = std::min(dt, m_evenMotion.duration - m_evenMotion.elapsed);
        m_evenMotion.elapsed += t;
        if (m_evenMotion.elapsed >= m_evenMotion.duration)
            m_evenMotion.moving = 0;
        if (t > 0.0f)
        {
            step[0] = m_evenMotion.perSecond[0] * t;
            step[1] = m_evenMotion.perSecond[1] * t;
            moved = true;
        }
    }
    if (moved)
    {
        FlightValue[0] += step[0];
        FlightValue[1] += step[1];
    }
}

void SMeshEmitter::FeedScalerFilter()
{
    if (Material == nullptr)
        return;
    STexCoordFilter* filters[] = {Material->CoordFilter1, Material->CoordFilter2};
    for (STexCoordFilter* filter : filters)
    {
        // The cast of a null filter is null too, so an empty place is skipped like a filter of
        // another class. Only the first scaler found takes the value.
        auto* scaler = dynamic_cast<SScalerFilter*>(filter);
        if (scaler == nullptr)
            continue;
        scaler->ScaleU = FlightValue[0];
        scaler->ScaleV = FlightValue[1];
        return;
    }
}

void SMeshEmitter::GetEmitOrigin(SVector3* origin)
{
    if (origin == nullptr)
        return;
    if (FlightOn == 0)
    {
        *origin = SVector3::ZERO;
        return;
    }
    // One whole flight is one full turn in the x-z plane, begun at the start angle. With a radius
    // of 100, a start angle of 0 and a progress of 0.25 the angle is a quarter turn and the origin
    // about (0, 0, 100), or (0, 0, -100) when OrbitDirection is set.
    const float a = FlightProgress * MESH_TWO_PI + OrbitStartAngle * MESH_DEGREES_TO_RADIANS;
    float s = 0.0f, c = 1.0f;
    SFastSinCos(a, &s, &c);
    const float z = OrbitRadius * s;
    *origin = SVector3{OrbitRadius * c, 0.0f, OrbitDirection != 0 ? -z : z};
}

int32_t SMeshEmitter::GetColourCurveProgress(float* progress) const
{
    // On a 0 result the caller's value is left untouched.
    if (ColorByFlight == 0 || progress == nullptr)
        return 0;
    *progress = FlightProgress;
    return 1;
}

// Simulation.

void SMeshEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    // A hidden emitter or one without a mesh keeps the extents it had.
    if (Hidden == 0 && Mesh != nullptr)
        Extents = MeshBoxExtents(Mesh->LocalBox);
    // CollisionExtent acts as a factor on the mesh's size per axis: 0.5 on an axis 40 long gives
    // 20.
    CollisionExtentInUse = SVector3{CollisionExtent.x * Extents.x, CollisionExtent.y * Extents.y,
                                    CollisionExtent.z * Extents.z};
}

bool SMeshEmitter::MeshReady()
{
    // A failed mesh is not asked for again. Otherwise a call that finds the mesh unloaded moves
    // its load along and returns false, so callers simply try again on their next pass.
    if (Mesh == nullptr || Mesh->IsFailed() != 0)
        return false;
    if (Mesh->IsLoaded() != 0)
        return true;
    if (Mesh->IsPending() != 0)
        Mesh->UpdateDownLoadRevision();
    else
        Mesh->LoadOverlapped(2);
    return false;
}

void SMeshEmitter::GrowOwnerBox()
{
    // Only a finite box is grown; an empty or infinite one is left as it is.
    if (Owner->GetLocalBox().state != SBox::FINITE)
        return;
    // With uniform sizes only the x bounds count. For x sizes of 1 and 3, extents of (10, 20, 5)
    // and a SizeScale of (1, 2, 1), k is 3 * 20 = 60 and the box is expanded by (60, 120, 60).
    float pad = std::max(SizeRange.xFirst, SizeRange.xSecond);
    if (UniformSize == 0)
        pad = std::max(
            {pad, SizeRange.yFirst, SizeRange.ySecond, SizeRange.zFirst, SizeRange.zSecond});
    const float k = pad * MeshLargestOf(Extents);
    Owner->LocalBoxExpand(SVector3{SizeScale.x * k, SizeScale.y * k, SizeScale.z * k});
}

void SMeshEmitter::MergeParticleBoxes()
{
    if (Mesh->LocalBox.state == SBox::EMPTY)
        return;
    // Merging starts from the owner's current box, so what is already in it is kept.
    SBox merged = Owner->GetLocalBox();
    const size_t slots = std::min(static_cast<size_t>(std::max(Capacity, 0)), Particles.size());
    const size_t used = std::min(static_cast<size_t>(std::max(UsedSlots, 0)), slots);
    for (size_t i = 0; i < used; ++i)
    {
        const SParticle& particle = Particles[i];
        SMatrix4 m =
            Spin != 0 ? SQuatMatrix(SEffectEmitter::SpinRotation(particle)) : SMatrix4::IDENTITY;
        m = m * MeshScaleAndPosition(particle.size, particle.position);
        SBox box = Mesh->LocalBox;
        box.TransByMatrix(m);
        merged.Merge(box);
    }
    Owner->ReplaceLocalBox(merged);
}

void SMeshEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f || Owner == nullptr)
        return;
    // This needs only the extents stored by Start, so it runs even while the mesh is still
    // loading. The flight below, by contrast, stands still until the mesh is ready.
    GrowOwnerBox();
    if (!MeshReady())
        return;
    MergeParticleBoxes();
    if (FlightOn == 0)
        return;
    // The order matters: the filter and the progress both read the value that AdvanceFlight has
    // just moved.
    AdvanceFlight(dt);
    FeedScalerFilter();
    UpdateProgress();
}

// The particle's matrix.

SMatrix4 SMeshEmitter::ParticleMatrix(const SParticle& particle,
                                      const SVector3& viewDirection) const
{
    SQuaternion orientation = SQuaternion::IDENTITY;
    if (OrientationMode == ORIENT_CAMERA)
    {
        SVector3 d = viewDirection;
        // Without its y part the direction turns the mesh about the vertical axis only.
        if (OrientationDetail == 1)
            d.y = 0.0f;
        // A direction too short to normalise becomes zero, for which both angles are 0 and the
        // mesh stays unturned.
        d = d.Length() < MESH_MIN_LENGTH ? SVector3::ZERO : d.Normalised();
        const float yaw = std::atan2(d.x, d.z);
        const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
        // The two angles bring the mesh's +z axis onto the view direction: (1, 0, 0) gives a yaw
        // of a quarter turn and no pitch. The pitch is negated because a positive turn about x
        // tips +z downwards.
        orientation = MeshYawPitch(yaw, -pitch);
    }
    else if (OrientationMode == ORIENT_MOTION && OrientationDetail <= 1)
    {
        // Detail 0 lays the mesh's z axis along the motion and detail 1 its y axis; a larger
        // detail does not enter this branch and leaves the mesh unturned.
        const SVector3 axis = OrientationDetail == 0 ? SVector3::UNIT_Z : SVector3::UNIT_Y;
        orientation = axis.GetQuaternionTo(particle.direction, SVector3::ZERO);
    }
    // The spin turns a vertex first, the orientation rule after it.
    const SQuaternion turn =
        Spin != 0 ? orientation * SEffectEmitter::SpinRotation(particle) : orientation;
    SMatrix4 m = SQuatMatrix(turn);
    const float size[3] = {particle.size.x, particle.size.y, particle.size.z};
    // Vertices are multiplied as rows, so scaling each matrix row by its own axis applies the size
    // before the turn, along the mesh's own axes.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.m[row * 4 + column] *= size[row];
    // The pivot goes through the scaled rotation, so it grows and turns with the particle: with no
    // turn and a size of 2, an offset of (0, 5, 0) lifts the mesh by 10.
    const SVector3 pivot = MeshTransformNormal(m, PivotOffset);
    m.m[12] = particle.position.x + pivot.x;
    m.m[13] = particle.position.y + pivot.y;
    m.m[14] = particle.position.z + pivot.z;
    return m;
}

SMatrix4 SMeshEmitter::PlacedMatrix(const SParticle& particle, const SVector3& viewDirection,
                                    bool uiRotation) const
{
    SMatrix4 local = SMatrix4::FromRotation(EmitterRotation);
    local.m[12] = EmitterPosition.x;
    local.m[13] = EmitterPosition.y;
    local.m[14] = EmitterPosition.z;
    if (uiRotation)
        local = local * SQuatMatrix(Owner->UiRotation);
    // In the products below the leftmost matrix acts first. Owner must not be null here;
    // FillBatchVertices checks it.
    const SMatrix4 w = ParticleMatrix(particle, viewDirection);
    if (OrientationMode == ORIENT_CAMERA)
    {
        // The owner's rotation would undo the facing: only its scale and position apply.
        const SMatrix4 placed = MeshScaleAndPosition(Owner->GetScale(), Owner->GetPosition());
        if (Space == MESH_LOCAL_SPACE)
            return w * local * placed;
        // The particle is already placed in the world, so it is first taken back into the owner's
        // frame, then given the emitter's own transform and placed again. With no emitter offset
        // or rotation the two owner steps cancel out and the particle stays where it was.
        SMatrix4 back = SMatrix4::IDENTITY;
        back.MakeInverseAffine(Owner->GetPosition(), Owner->GetScale(), SQuaternion::IDENTITY);
        return w * back * local * placed;
    }
    if (Space == MESH_LOCAL_SPACE)
        return w * local * Owner->GetLocalToWorld();
    return w * Owner->GetWorldToLocal() * local * Owner->GetLocalToWorld();
}

SVector3 SMeshEmitter::ViewDirection() const
{
    // The camera of the submitted view comes first, then the scene's; with neither, the view is
    // taken to run along +z.
    ICamera* camera = nullptr;
    if (SViewport* view = VertexStream.GetView())
        camera = view->GetCamera();
    if (camera == nullptr)
        if (ISceneView* sceneView = SceneHost().View)
            camera = sceneView->GetSceneCamera();
    return camera != nullptr ? camera->GetDirection(0) : SVector3::UNIT_Z;
}

// Drawing.

void SMeshEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* view)
{
    // Everything is cleared before the first early return. A frame that submits nothing thus
    // leaves m_drawn at 0, and Render and the two fill methods then write and draw nothing.
    BatchCount = 0;
    m_drawn = 0;
    SingleValid = 0;
    VertexStream.Prepare(this, view, 0);
    IndexStream.Prepare(this, 0);
    if (Disabled != 0 || InRange == 0 || Owner == nullptr || !MeshReady())
        return;
    const uint32_t meshVertices = static_cast<uint32_t>(Mesh->VertexStream.GetVertexCount());
    if (meshVertices == 0 || Hidden != 0)
        return;
    const uint32_t live = CountLiveParticles();
    // A lone live particle also has its matrix and lit colour stored in the Single members, with
    // SingleValid telling whether they hold this submission's values.
    if (live == 1)
    {
        for (size_t i = 0; i < Particles.size() && i < static_cast<size_t>(UsedSlots); ++i)
        {
            if (!MeshIsAlive(Particles[i]))
                continue;
            SingleMatrix = ParticleMatrix(Particles[i], ViewDirection());
            if (Space == MESH_LOCAL_SPACE)
                SingleMatrix = SingleMatrix * Owner->GetLocalToWorld();
            for (int c = 0; c < 4; ++c)
                SingleColor[c] =
                    Particles[i].color[c] * (Lighting != 0 ? Owner->LightColor[c] : 1.0f);
            SingleValid = 1;
            break;
        }
    }
    // Only whole copies whose vertices stay within the 16-bit indices are drawn.
    m_drawn = SParticleCutToIndexRange(live, meshVertices);
    BatchCount = m_drawn;
    if (m_drawn == 0)
        return;
    uint32_t meshIndices = 0;
    for (const SMeshSection& section : Mesh->Sections)
        meshIndices += section.triangleCount * 3u;
    // The streams are prepared again now that the sizes are known; the fill methods use these
    // counts as their upper limits.
    VertexStream.Prepare(this, view, m_drawn * meshVertices);
    IndexStream.Prepare(this, m_drawn * meshIndices);
    SEmitterBatch* batch = ChooseBatchList();
    // A batching list only records the emitter here; the drawing is left to the batch, so this
    // must return before the direct path.
    if (batch != nullptr && batch->IsBatching() != 0)
    {
        batch->AddEmitter(SEmitterBatch::KIND_MESH, this, view);
        return;
    }
    if (renderInterface == nullptr)
        return;
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    // In this mode the streams are handed over for the effect's two slots, vertices in 0 and
    // indices in 1, without a draw.
    if (drawLists != nullptr && drawLists->IsStreamUpdateOnly() != 0)
    {
        renderInterface->UpdateVertexStream(&VertexStream, drawLists->GetUiEffectStreamSlot(0));
        renderInterface->UpdateIndexStream(&IndexStream, drawLists->GetUiEffectStreamSlot(1));
        return;
    }
    Draw(renderInterface);
}

void SMeshEmitter::Draw(IRenderInterface* renderInterface)
{
    VertexStream.MarkForDraw();
    SVertexStream* const streams[] = {&VertexStream, nullptr};
    if (renderInterface->SetVertexFormat(VERTEX_FORMAT, streams) == 0)
        return;
    IndexStream.MarkForDraw();
    if (renderInterface->SetIndexStream(&IndexStream) == 0)
        return;
    renderInterface->SetTransform(MESH_WORLD_TRANSFORM, &SMatrix4::IDENTITY);
    renderInterface->SetFog(0, nullptr, 0.0f, 0.0f);
    const uint32_t vertexCount = static_cast<uint32_t>(VertexStream.GetVertexCount());
    // The start offset is in bytes and an index takes two, hence the halving.
    uint32_t first = static_cast<uint32_t>(IndexStream.GetStartOffset()) / 2;
    for (size_t k = 0; k < Mesh->Sections.size(); ++k)
    {
        // FillBatchIndices writes all copies of one section together, so a single call draws that
        // section for every copy. Sections of 10 and 4 triangles with 3 copies give 30 triangles
        // from `first`, then 12 triangles starting 90 indices later.
        const uint32_t triangles = Mesh->Sections[k].triangleCount * m_drawn;
        ApplyMaterialParameters(Material);
        // The first section wears the emitter's own material, the others those of the mesh.
        SGraphicObject* material = k == 0 ? static_cast<SGraphicObject*>(Material)
                                          : Mesh->GetSectionMaterial(static_cast<uint32_t>(k));
        if (renderInterface->SetMaterial(dynamic_cast<IMaterialSource*>(material)) != 0)
            renderInterface->DrawPrimitive(MESH_TRIANGLE_LIST, 0, triangles, first, vertexCount, 0);
        // The position moves on even when the material could not be set and the section was
        // skipped, or the later sections would draw the wrong indices.
        first += triangles * 3;
    }
}

void SMeshEmitter::Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                          uint32_t indexSlot)
{
    // Unlike Draw, this issues one call over all indices with the emitter's material, whatever
    // sections the mesh has.
    if (renderInterface == nullptr || m_drawn == 0 || IndexStream.GetIndexCount() <= 0)
        return;
    if (renderInterface->SetVertexStream(VERTEX_FORMAT, &VertexStream, vertexSlot) == 0)
        return;
    if (renderInterface->SetDynamicIndexStream(&IndexStream, indexSlot) == 0)
        return;
    renderInterface->SetTransform(MESH_WORLD_TRANSFORM, &SMatrix4::IDENTITY);
    renderInterface->SetFog(0, nullptr, 0.0f, 0.0f);
    ApplyMaterialParameters(Material);
    if (renderInterface->SetMaterial(Material) == 0)
        return;
    const uint32_t indexCount = static_cast<uint32_t>(IndexStream.GetIndexCount());
    renderInterface->DrawPrimitive(MESH_TRIANGLE_LIST, 0, indexCount / 3,
                                   static_cast<uint32_t>(IndexStream.GetStartOffset()) / 2,
                                   static_cast<uint32_t>(VertexStream.GetVertexCount()), 0);
}

int32_t SMeshEmitter::GetBatchVertexDecl(int32_t* records)
{
    // Four elements are enough, as GetVertexDecl writes exactly four.
    SVertexElement elements[4];
    const int32_t count = VertexStream.GetVertexDecl(elements);
    return WriteBatchDecl(elements, count, records);
}

uint32_t SMeshEmitter::GetBatchVertexCount()
{
    return static_cast<uint32_t>(VertexStream.GetVertexCount());
}

uint32_t SMeshEmitter::GetBatchVertexDataSize()
{
    return static_cast<uint32_t>(VertexStream.GetDataSize());
}

uint32_t SMeshEmitter::GetBatchIndexDataSize()
{
    return static_cast<uint32_t>(IndexStream.GetDataSize());
}

uint32_t SMeshEmitter::GetBatchIndexCount()
{
    return static_cast<uint32_t>(IndexStream.GetIndexCount());
}

void SMeshEmitter::SetBatchOwner(uint32_t baseVertex)
{
    // The base is kept in the index stream until FillBatchIndices takes it and adds it to the
    // indices it writes.
    IndexStream.SetBaseVertex(baseVertex);
}

uint32_t SMeshEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    if (destination == nullptr || Mesh == nullptr || Owner == nullptr || m_drawn == 0)
        return 0;
    std::vector<SStaticMeshVertex>& vertices = Mesh->VertexStream.GetVertices();
    std::vector<SStaticMeshUV>& uvs = Mesh->UVStreams[0].GetVertices();
    const size_t perCopy = vertices.size();
    // Never more copies than the submission counted, nor than the destination holds.
    const size_t room = std::min<size_t>(capacity / sizeof(SMeshEmitterVertex),
                                         static_cast<size_t>(VertexStream.GetVertexCount()));
    if (perCopy == 0)
        return 0;
    // Only whole copies are written. With room for 250 vertices and 100 per copy, two copies go
    // out even when m_drawn is 5.
    const uint32_t copies = static_cast<uint32_t>(std::min<size_t>(m_drawn, room / perCopy));
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffectOriented() != 0;
    const SVector3 viewDirection = ViewDirection();
    const SNodeFade* fade = Owner->GetFade();
    const bool fading = (fade->flags & SNodeFade::FADING) != 0;
    auto* out = static_cast<SMeshEmitterVertex*>(destination);
    uint32_t copy = 0;
    const size_t used = std::min(static_cast<size_t>(std::max(UsedSlots, 0)), Particles.size());
    // Dead particles are skipped without leaving a gap: `copy` counts the live ones written, so
    // the copies lie one after another as the indices expect.
    for (size_t i = 0; i < used && copy < copies; ++i)
    {
        const SParticle& particle = Particles[i];
        if (!MeshIsAlive(particle))
            continue;
        const SMatrix4 m = PlacedMatrix(particle, viewDirection, uiRotation);
        float c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = particle.color[k] * (Lighting != 0 ? Owner->LightColor[k] : 1.0f);
        if (fading)
        {
            // Unlike the other kinds, blend mode 0 fades its alpha too.
            if (BlendModeInUse > 2)
                for (int k = 0; k < 3; ++k)
                    c[k] *= fade->value;
            else
                c[3] *= fade->value;
        }
        const uint32_t color = SPackParticleColor(c);
        SMeshEmitterVertex* at = out + static_cast<size_t>(copy) * perCopy;
        for (size_t v = 0; v < perCopy; ++v)
        {
            const SVector3 p = SParticleTransformPoint(m, vertices[v].position);
            const SVector3 n = MeshTransformNormal(m, vertices[v].normal);
            // A mesh with fewer texture coordinates than vertices gets (0, 0) for the rest, so
            // nothing past the end of the list is read.
            const SStaticMeshUV uv = v < uvs.size() ? uvs[v] : SStaticMeshUV{0.0f, 0.0f};
            at[v] = SMeshEmitterVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, color, uv.u, uv.v};
        }
        ++copy;
    }
    // The result is in bytes and counts only the copies written, which may be fewer than planned.
    return static_cast<uint32_t>(copy * perCopy * sizeof(SMeshEmitterVertex));
}

uint32_t SMeshEmitter::FillBatchIndices(void* destination, uint32_t capacity)
{
    // The base is taken ahead of the early return, so this happens even when no index is written.
    const uint32_t base = IndexStream.TakeBaseVertex();
    if (destination == nullptr || Mesh == nullptr || m_drawn == 0)
        return 0;
    const std::vector<uint16_t>& indices = Mesh->IndexStream.GetIndices();
    const uint32_t perCopy = static_cast<uint32_t>(Mesh->VertexStream.GetVertexCount());
    // The capacity is in bytes, two to an index; the prepared count limits the output as well.
    const uint32_t room =
        std::min(capacity / 2, static_cast<uint32_t>(IndexStream.GetIndexCount()));
    auto* out = static_cast<uint16_t*>(destination);
    uint32_t written = 0;
    for (const SMeshSection& section : Mesh->Sections)
    {
        const size_t first = section.firstIndex;
        const size_t count = static_cast<size_t>(section.triangleCount) * 3;
        if (first + count > indices.size())
            continue; // the mesh checked its sections on load; nothing past its indices is read
        // Every copy shifts the mesh's indices to its own block of vertices: index 7 in copy 2,
        // with 100 vertices per copy and a base of 200, becomes 7 + 200 + 200 = 407. The section
        // loop is the outer one because Draw counts on this layout.
        for (uint32_t copy = 0; copy < m_drawn; ++copy)
            for (size_t i = 0; i < count && written < room; ++i)
                out[written++] = static_cast<uint16_t>(indices[first + i] + base + copy * perCopy);
    }
    return written * 2;
}
