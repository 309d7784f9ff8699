// How a simple emitter lays out its particles as quads: the camera frame, the orientation
// modes, spin, texture frames, anchors and the extra turned quads.
#include <cmath>
#include <cstring>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SParticleVertex.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
// The value of Space for which the camera frame is converted into the owner's space.
constexpr uint32_t LAYOUT_LOCAL_SPACE = 1;
// Radians of camera roll. Below this the camera's rotation is used as it is, without the trip
// through yaw and pitch.
constexpr float ROLL_THRESHOLD = 0.001f;
constexpr float DIRECTION_THRESHOLD = 0.1f;
// Just under 1 so that a held animation stays on a late cell: 0.99 * 16 cells truncates to 15, the
// last one, while 1.0 would give 16 and wrap to cell 0.
constexpr float HELD_FRAME_END = 0.99f;
// About half a turn, shared out between the extra quads. A quad turned by the whole of it would
// lie in its starting plane again.
constexpr float EXTRA_QUAD_TURN = 3.14f;

struct CameraFrame
{
    SVector3 eye;
    SVector3 right;
    SVector3 up;
    SVector3 forward;
    SVector3 worldUp;
};

float ClampTo(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// v turned about the unit axis n by `angle` radians (right-handed).
SVector3 TurnAboutAxis(const SVector3& v, const SVector3& n, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + n.Cross(v) * s + n * (n.Dot(v) * (1.0f - c));
}

// Builds the axes the orientation modes work with. Without a view or a camera it starts from an
// eye at the origin and unrotated axes, so the layout still gets usable directions.
CameraFrame MakeCameraFrame(const SParticleEmitter& emitter, SViewport* view)
{
    CameraFrame f{SVector3::ZERO, SVector3::UNIT_X, SVector3::UNIT_Y, SVector3::UNIT_Z,
                  SVector3::UNIT_Y};
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    SQuaternion q = SQuaternion::IDENTITY;
    if (camera != nullptr)
    {
        q = camera->GetRotation();
        float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
        q.GetYawPitchRoll(&yaw, &pitch, &roll);
        // A rolled camera still gets upright billboards.
        if (std::fabs(roll) >= ROLL_THRESHOLD)
            q = SQuaternion::FromYawPitchRoll(yaw, pitch, 0.0f);
        f.eye = camera->GetPosition(0);
    }
    f.right = q.Rotate(SVector3::UNIT_X);
    f.up = q.Rotate(SVector3::UNIT_Y);
    f.forward = q.Rotate(SVector3::UNIT_Z);
    // Local-space particles are measured from the owner, so eye and axes must be brought into the
    // same space before they are mixed with particle positions. The conjugate undoes the owner's
    // unit rotation; the eye is a point, not a direction, and takes its own conversion.
    if (emitter.Space == LAYOUT_LOCAL_SPACE && emitter.Owner != nullptr)
    {
        f.eye = SParticleEyeInEmitterSpace(emitter, f.eye);
        const SQuaternion back = emitter.Owner->GetOrientation().Conjugate();
        f.right = back.Rotate(f.right);
        f.up = back.Rotate(f.up);
        f.forward = back.Rotate(f.forward);
        f.worldUp = back.Rotate(f.worldUp);
    }
    return f;
}

// The two bones a quad of modes 9 and 10 spans: the owner's attach name and attach group name
// looked up on the skeletal instance the owner is attached to.
struct BonePair
{
    bool valid[2] = {false, false};
    int32_t index[2] = {-1, -1};
    SVector3 position[2];
    SVector3 direction[2];
};

// Both entries stay invalid when there is no owner, instance or mesh. Each name is resolved on its
// own, so one bone can be valid without the other, and SpanBones handles that case.
BonePair FindBones(const SParticleEmitter& emitter)
{
    BonePair bones;
    const SParticleOwner* owner = emitter.Owner;
    ISkeletalInstance* skeletal = owner != nullptr ? owner->GetOwner() : nullptr;
    if (skeletal == nullptr || skeletal->GetMesh() == nullptr)
        return bones;
    const char* names[2] = {owner->AttachName.c_str(), owner->AttachGroupName.c_str()};
    const SVector3 offsets[2] = {owner->AttachOffsetA, owner->AttachOffsetB};
    const SVector3 directions[2] = {owner->AttachVectorA, owner->AttachVectorB};
    const int32_t count = skeletal->GetBoneCount();
    for (int i = 0; i < 2; ++i)
    {
        const int32_t index = skeletal->FindBoneIndex(names[i]);
        // An index outside the skeleton leaves this entry invalid, as does a failed transform
        // below.
        if (index == -1 || index < 0 || index >= count)
            continue;
        SMatrix4 transform = SMatrix4::IDENTITY;
        if (skeletal->GetBoneTransform(names[i], &transform, offsets[i],
                                       SVector3{1.0f, 1.0f, 1.0f}) == 0)
            continue;
        const float* m = transform.m;
        const SVector3& d = directions[i];
        bones.valid[i] = true;
        bones.index[i] = index;
        // The matrix works on row vectors, so the translation sits in elements 12 to 14.
        bones.position[i] = SVector3{m[12], m[13], m[14]};
        // Only the 3x3 part is applied, since a direction must not pick up the translation: (0, 0,
        // 1) becomes (m[8], m[9], m[10]). The result is not normalised here.
        bones.direction[i] =
            SVector3{d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
                     d.x * m[2] + d.y * m[6] + d.z * m[10]};
    }
    return bones;
}

// Height axis, drawn position and bone direction of a quad between the bones (modes 9, 10).
void SpanBones(const BonePair& bones, const SVector3& up, float h, SVector3& a, SVector3& p,
               SVector3& boneDirection)
{
    // Two different bones are needed to span a quad; the same bone twice takes the single-bone
    // path below.
    if (bones.valid[0] && bones.valid[1] && bones.index[0] != bones.index[1])
    {
        // Half the distance, because LayOutQuads doubles it later. Bones at y = 4 and y = 0 give a
        // height axis of 2 and a centre at y = 2, and the finished quad is 4 high. The particle's
        // own height h is not used here.
        a = (bones.position[0] - bones.position[1]) * 0.5f;
        p = (bones.position[0] + bones.position[1]) * 0.5f;
        SVector3 n = bones.direction[0] + bones.direction[1];
        constexpr float tiny = 0.0001f;
        // Opposite bone directions cancel out, and a vector near zero has no direction to
        // normalise, so the Y axis stands in.
        if (std::fabs(n.x) < tiny && std::fabs(n.y) < tiny && std::fabs(n.z) < tiny)
            n = SVector3::UNIT_Y;
        boneDirection = n.Normalised();
        return;
    }
    // With one valid bone the quad keeps the particle's height and moves to that bone, the first
    // entry winning. With none, p stays at the particle.
    a = up * h;
    boneDirection = SVector3::UNIT_Y;
    for (int i = 0; i < 2; ++i)
        if (bones.valid[i])
        {
            p = bones.position[i];
            boneDirection = bones.direction[i].Normalised();
            return;
        }
}

// The texture cell of frame n on a C x R grid.
void FrameCell(int64_t n, int32_t columns, int32_t rows, bool rowMajor, bool cap, float rect[4])
{
    int64_t col = 0;
    int64_t row = 0;
    // Frame 5 on a 4 x 2 grid is column 1, row 1 when counted along rows, and column 2, row 1 when
    // counted down columns. Both counts must be above zero, which the caller checks.
    if (rowMajor)
    {
        row = n / columns;
        col = n % columns;
    }
    else
    {
        col = n / rows;
        row = n % rows;
    }
    // The rectangle is left, top, right, bottom in texture coordinates: column 2, row 1 of a 4 x 2
    // grid gives 0.5, 0.5, 0.75, 1.0.
    rect[0] = static_cast<float>(col) / static_cast<float>(columns);
    rect[1] = static_cast<float>(row) / static_cast<float>(rows);
    rect[2] = rect[0] + 1.0f / static_cast<float>(columns);
    rect[3] = rect[1] + 1.0f / static_cast<float>(rows);
    // Capping limits just the right and bottom edges, so n itself must already lie within the
    // grid.
    if (cap)
    {
        rect[2] = rect[2] > 1.0f ? 1.0f : rect[2];
        rect[3] = rect[3] > 1.0f ? 1.0f : rect[3];
    }
}

void WholeFrame(float rect[4])
{
    rect[0] = 0.0f;
    rect[1] = 0.0f;
    rect[2] = 1.0f;
    rect[3] = 1.0f;
}
} // namespace

// Writes the drawing transform, then hands the sink one quad per live particle, each followed at
// once by its turned copies. Per particle the order matters: the mode gives half-size axes, spin
// turns them, and doubling and anchoring come last.
void SSimpleEmitter::LayOutQuads(SViewport* view, bool distortion, bool extraQuads,
                                 float transform[16], QuadSink& sink)
{
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffectOriented() != 0;
    const SMatrix4 f = SParticleDrawTransform(*this, uiRotation);
    std::memcpy(transform, f.m, sizeof(f.m));
    const CameraFrame cam = MakeCameraFrame(*this, view);
    // The member itself is raised to 1, so a setting of zero is corrected for later readers too.
    if (LoopsPerLife < 1)
        LoopsPerLife = 1;
    const float loops = static_cast<float>(LoopsPerLife);
    const int32_t columns = TextureColumns;
    const int32_t rows = TextureRows;
    const uint32_t extra = extraQuads ? ExtraQuadsInUse() : 0;
    const SQuaternion ownerRotation =
        Owner != nullptr ? Owner->GetOrientation() : SQuaternion::IDENTITY;
    const bool spansBones = OrientationMode == 9 || OrientationMode == 10;
    // The bones are the same for the whole emitter, so they are looked up once, before the loop.
    const BonePair bones = spansBones ? FindBones(*this) : BonePair{};

    // Caps the particles laid out at the count held by the stream, even if more slots are alive.
    // Dead slots are skipped without using up the count.
    uint32_t left = Stream.Particles;
    const size_t used = UsedSlots > 0 ? static_cast<size_t>(UsedSlots) : 0;
    for (size_t i = 0; i < used && i < Particles.size() && left > 0; ++i)
    {
        const SParticle& particle = Particles[i];
        if ((particle.flags & SParticle::ALIVE) == 0)
            continue;
        --left;
        SSimpleQuad quad{};
        // a. Colour.
        float rgba[4] = {particle.color[0], particle.color[1], particle.color[2],
                         particle.color[3]};
        uint32_t color =
            distortion ? SPackParticleColor(rgba) : SParticleOutputColor(*this, particle);
        // b. Life fraction.
        float t = 0.0f;
        float sheetT = 0.0f;
        if (particle.lifetime != 0.0f)
        {
            const float life = ClampTo(particle.age / particle.lifetime, 0.0f, 1.0f);
            // Position within the current loop: age 1.5 of a lifetime of 2 with 2 loops gives 0.75
            // * 2 = 1.5, so t = 0.5.
            t = life * loops - std::floor(life * loops);
            sheetT = t;
            // The animation plays once at loop speed and then stays at its end: with 2 loops and a
            // lifetime of 2 it is held from age 1 on. For distortion just sheetT is held, while t
            // goes on looping.
            if (HoldLastFrame != 0 && LoopsPerLife >= 2)
            {
                const float held = ClampTo(loops * particle.age / particle.lifetime, 0.0f,
                                           distortion ? 1.0f : HELD_FRAME_END);
                sheetT = held;
                if (!distortion)
                    t = held;
            }
            if (!distortion && ReverseFrames != 0)
            {
                t = 1.0f - t;
                sheetT = t;
            }
        }
        // c, d, e.
        SVector3 p = particle.position;
        // The direction comes from the real movement when there is enough of it, otherwise from
        // the particle's stored direction, because a tiny movement gives an unsteady axis.
        const SVector3 moved = particle.position - particle.previousPosition;
        const float movedSquared = moved.LengthSquared();
        const SVector3 d =
            movedSquared > DIRECTION_THRESHOLD ? moved.Normalised() : particle.direction;
        const SVector3 d6 =
            movedSquared < DIRECTION_THRESHOLD ? particle.direction : moved.Normalised();
        // Modes 2, 5 and 6 use this axis; modes 3 and 4 read the emitter's NormalisedAxis
        // directly.
        const SVector3 k =
            OwnAxis != 0 ? SVector3{particle.ownAxis[0], particle.ownAxis[1], particle.ownAxis[2]}
                         : NormalisedAxis;
        // f, g.
        const float w = particle.size.x;
        const float h = particle.size.y;
        SVector3 a = SVector3::ZERO;
        SVector3 b = SVector3::ZERO;
        // Axis for the spin step. Modes that don't set their own normal turn about the camera's
        // forward direction.
        SVector3 n = cam.forward;
        // Each mode sets a, the height axis, and b, the width axis, at half size. An unlisted mode
        // leaves both at zero, so its quad has no area but still reaches the sink.
        switch (OrientationMode)
        {
        case 0:
        // Mode 8 stands upright in the world, while mode 0 follows the camera's tilt.
        case 8:
            a = (OrientationMode == 0 ? cam.up : cam.worldUp) * h;
            b = cam.right * w;
            break;
        case 1:
            a = d * h;
            b = d.Cross(d.GetNonParallel()) * w;
            n = a.Cross(b).Normalised();
            break;
        // The quad lies across the axis, turned with the owner, and spins about it.
        case 2:
        {
            const SVector3 j = ownerRotation.Rotate(k);
            a = j.Cross(j.GetNonParallel()) * h;
            b = j.Cross(a).Normalised() * w;
            n = j;
            break;
        }
        // The cross product is not normalised, so the width shrinks with the angle between
        // movement and axis: at 30 degrees it is half of w, and at 0 it vanishes.
        case 3:
            a = d * h;
            b = d.Cross(NormalisedAxis) * w;
            break;
        case 4:
            a = d.Cross(NormalisedAxis) * h;
            b = d * w;
            break;
        // The height is fixed to the axis and the quad swings round it towards the eye, which is
        // why the eye must be in the same space as p.
        case 5:
            a = k.Normalised() * h;
            b = k.Normalised().Cross(p - cam.eye).Normalised() * w;
            break;
        case 6:
            a = k.Normalised() * h;
            b = d6 * w;
            break;
        case 7:
            a = SVector3::UNIT_Y * h;
            b = SVector3::UNIT_X * w;
            break;
        case 9:
        case 10:
        {
            // Without bones the quad faces the camera at the particle.
            SVector3 boneDirection;
            // Besides the height axis this may replace p, so later steps must use p and not
            // particle.position.
            SpanBones(bones, cam.up, h, a, p, boneDirection);
            b = (OrientationMode == 9 ? a.Cross(cam.forward) : a.Cross(boneDirection))
                    .Normalised() *
                w;
            break;
        }
        // The width is at right angles to the world's up axis, so the quad stays level while it
        // stretches along the movement.
        case 11:
            a = d * h;
            b = cam.worldUp.Cross(d).Normalised() * w;
            n = a.Cross(b).Normalised();
            break;
        // Stretches along the movement, with the width at right angles to the camera's forward
        // direction.
        case 12:
            a = d * h;
            b = cam.forward.Cross(d).Normalised() * w;
            n = a.Cross(b).Normalised();
            break;
        case 13:
            a = d * h;
            b = (p - particle.revolveCentre).Cross(d).Normalised() * w;
            n = a.Cross(b).Normalised();
            break;
        // Both axes are at right angles to the line from the revolve centre, so the quad faces
        // along that line.
        case 14:
            b = (p - particle.revolveCentre).Cross(cam.worldUp).Normalised() * w;
            a = b.Cross(p - particle.revolveCentre).Normalised() * h;
            n = a.Cross(b).Normalised();
            break;
        default:
            break;
        }
        // h. Spin.
        if (Spin != 0)
        {
            const SVector3 angles = particle.startRotation + particle.rotation;
            // The fixed-plane mode turns freely on three angles; the others use just the first,
            // about n. Both axes get the same turn, which keeps the quad's shape.
            if (OrientationMode == 7)
            {
                const SQuaternion r = SQuaternion::FromYawPitchRoll(angles.y, angles.x, angles.z);
                a = r.Rotate(a);
                b = r.Rotate(b);
            }
            else
            {
                a = TurnAboutAxis(a, n, angles.x);
                b = TurnAboutAxis(b, n, angles.x);
            }
        }
        // i. Texture frame.
        WholeFrame(quad.rect);
        WholeFrame(quad.second);
        if (columns > 0 && rows > 0)
        {
            const bool rowMajor = RowMajorFrames != 0;
            // A particle with its own random cell keeps it for life; -1 means that it has none.
            if (particle.frame != -1 && RandomStartFrame != 0)
                FrameCell(particle.frame < 0 ? 0 : particle.frame, columns, rows, rowMajor, true,
                          quad.rect);
            else if (particle.lifetime != 0.0f)
            {
                const int64_t total = static_cast<int64_t>(columns) * rows;
                int64_t range = total;
                int64_t frame = 0;
                // LastFrame is exclusive while t is below 1: frames 4 to 8 with t = 0.5 give 2 + 4
                // = 6, and the highest is 7. This branch reads t, the whole-sheet branch sheetT.
                if (LastFrame != 0)
                {
                    range = static_cast<int64_t>(LastFrame) - FirstFrame;
                    range = range < 1 ? 1 : range;
                    frame = static_cast<int64_t>(t * static_cast<float>(range)) + FirstFrame;
                }
                else
                    frame = static_cast<int64_t>(sheetT * static_cast<float>(total));
                if (RandomFrameOffset != 0)
                    frame += particle.frame;
                frame = frame < 0 ? 0 : frame;
                // A frame past the sheet wraps round. On a 4 x 2 grid frame 9 becomes 9 % 8 = 1,
                // or for distortion (9 % 4) * 2 = 2.
                if (frame >= total)
                    frame = distortion ? (frame % columns) * rows : frame % total;
                FrameCell(frame, columns, rows, rowMajor, true, quad.rect);
                if (FrameBlend != 0)
                {
                    // The fraction between two frames replaces the particle's alpha, and the lower
                    // 24 bits keep the colour. With t = 0.4 and 8 frames, 3.2 gives a blend of
                    // 0.2.
                    const float scaled = t * static_cast<float>(range);
                    rgba[3] = scaled - std::floor(scaled);
                    color = (color & 0x00FFFFFFu) | (SPackParticleChannel(rgba[3]) << 24);
                    // When the next frame would reach the range, the second set repeats the
                    // current cell, so the blend has no visible effect.
                    if (frame + 1 == range)
                        std::memcpy(quad.second, quad.rect, sizeof(quad.rect));
                    else
                        FrameCell(frame + 1, columns, rows, rowMajor, false, quad.second);
                }
            }
        }
        if (distortion && AlphaOnlyFades != 0 && DistortionShrink != 0)
        {
            const float mean = UniformSize != 0 ? (SizeRange.xFirst + SizeRange.xSecond) * 0.5f
                                                : (SizeRange.zFirst + SizeRange.zSecond) * 0.5f;
            // Pulls the coordinates towards the centre as size.z nears the mean size: size 1
            // against a mean of 2 gives g = 0.5, turning 0 and 1 into 0.25 and 0.75. A zero mean
            // leaves them unchanged.
            const float g = mean != 0.0f ? ClampTo(particle.size.z / mean, 0.0f, 1.0f) : 0.0f;
            for (float& x : quad.rect)
                x = x + (0.5f - x) * g;
        }
        // j, k, l.
        a = a * 2.0f;
        b = b * 2.0f;
        quad.color = color;
        quad.position = p;
        quad.height = a;
        quad.width = b;
        // Anchors are fractions of the full axes, and 0.5 centres the quad: a half-width of 1 is
        // doubled to 2 and starts 1 before p. Spin came earlier, so it pivots about p.
        quad.corner = p - a * AnchorAlong - b * AnchorAcross - cam.forward * StoredValueD;
        sink.Quad(quad);
        // m. Extra quads, turned about the height axis.
        const SVector3 axis = a.Normalised();
        for (uint32_t q = 1; q <= extra; ++q)
        {
            // One extra quad turns by 1.57 and forms a cross; two turn by about 1.05 and 2.09.
            const float angle =
                static_cast<float>(q) * EXTRA_QUAD_TURN / static_cast<float>(extra + 1);
            float s = 0.0f, c = 1.0f;
            // A quaternion takes the sine and cosine of half the angle.
            SFastSinCos(angle * 0.5f, &s, &c);
            const SQuaternion turn{axis.x * s, axis.y * s, axis.z * s, c};
            // Turns the original b, not the previous copy, because the angle already grows with q.
            // Colour, texture cells and height carry over from the first quad.
            quad.width = turn.Rotate(b);
            quad.corner = p - quad.width * AnchorAcross - a * AnchorAlong;
            sink.Quad(quad);
        }
    }
}
