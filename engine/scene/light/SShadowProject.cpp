/*
 * Builds and applies a projected shadow map: callers queue casters and receivers, a light camera
 * is fitted to the scene, the skeletal casters are drawn through it, and the receivers are drawn
 * with the resulting matrix. FitToCasters aims the node and leaves its box in m_casterBox.
 * BuildProjection then derives the corners and planes from that box, and FitToView aims the node
 * again at a slice of the main view. RenderCasters and the receivers must use the same fit,
 * because SecondMatrix, the warp, is also a factor of TextureMatrix. The receiver lists last for
 * one DrawReceivers call, the casters until ClearFrameLists.
 */
#include "engine/scene/light/SShadowProject.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/light/SShadowProjectorMaterial.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/IShadowReceiver.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SShadowProject, SProject);

namespace
{
constexpr float SHADOW_PI = 3.14159265358979f;
constexpr float SHADOW_MIN_LENGTH = 1e-8f;
// World units added on each side of the casters' box, and half the side of the cube used when
// there is no box.
constexpr float CASTER_MARGIN = 15.0f;
// Pitches of the light camera: over the casters; over the view with a light (a point or spot
// light aimed at a focus node is a shade steeper); without a light.
constexpr float CASTER_PITCH = 0.3f * SHADOW_PI;
constexpr float VIEW_PITCH = 0.38888f * SHADOW_PI;
constexpr float VIEW_FOCUS_PITCH = 0.388888f * SHADOW_PI;
constexpr float NO_LIGHT_PITCH = 0.3f * SHADOW_PI;
// The slice of the main view the map covers.
constexpr float VIEW_NEAR = 50.0f;
// Measured from the eye along the corner rays, so the far face lies at a forward depth somewhat
// below this.
constexpr float VIEW_FAR = 6000.0f;
// Only the casters' centres are measured, so this leaves room for what extends behind the farthest
// centre.
constexpr float CASTER_DEPTH_MARGIN = 500.0f;
// Slightly less than the clip range's width of 2, so the fitted content ends at 0.985 and keeps
// off the map's edge.
constexpr float UNIFORM_ZOOM = 1.97f;
// The shadow camera.
constexpr float SHADOW_FAR_PLANE = 100000000.0f;
constexpr float SHADOW_NEAR_PLANE = 10.0f;
constexpr int32_t SHADOW_ORTHOGRAPHIC = 1;
// The trapezoid.
constexpr float APEX_OFFSET = 0.1f;
// Pulls the trapezoid's edges from 1 in to 0.9, leaving a border in the map.
constexpr float FINAL_SCALE = 0.9f;

// A point or direction in the light camera's projected xy plane, where the trapezoid is worked
// out.
struct SShadowPoint
{
    float x;
    float y;
};

SShadowPoint operator-(SShadowPoint a, SShadowPoint b)
{
    return {a.x - b.x, a.y - b.y};
}
SShadowPoint operator+(SShadowPoint a, SShadowPoint b)
{
    return {a.x + b.x, a.y + b.y};
}
SShadowPoint operator*(SShadowPoint a, float k)
{
    return {a.x * k, a.y * k};
}
float PointDot(SShadowPoint a, SShadowPoint b)
{
    return a.x * b.x + a.y * b.y;
}
float PointCross(SShadowPoint a, SShadowPoint b)
{
    return a.x * b.y - a.y * b.x;
}
SShadowPoint UnitPoint(SShadowPoint v)
{
    const float length = std::sqrt(PointDot(v, v));
    // A vector too short to have a direction becomes zero instead of dividing by almost nothing.
    return length < SHADOW_MIN_LENGTH ? SShadowPoint{0.0f, 0.0f} : v * (1.0f / length);
}

SVector3 UnitVector(const SVector3& v)
{
    const float length = std::sqrt(v.Dot(v));
    return length < SHADOW_MIN_LENGTH ? SVector3::ZERO : v * (1.0f / length);
}

float ShadowAcos(float c)
{
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos would
    // give NaN.
    if (c <= -1.0f)
        return SHADOW_PI;
    if (c >= 1.0f)
        return 0.0f;
    return std::acos(c);
}

// Takes the values row by row for row vectors: the translation sits in elements 12 to 14 and a
// product applies its left factor first.
SMatrix4 ShadowRows(const float (&rows)[16])
{
    SMatrix4 m = SMatrix4::IDENTITY;
    for (int i = 0; i < 16; ++i)
        m.m[i] = rows[i];
    return m;
}

SMatrix4 ShadowTranslate(float x, float y)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

SMatrix4 ShadowScale(float x, float y)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = x;
    m.m[5] = y;
    return m;
}

// The world-to-light matrix on `at` with the axes R, U, D (row vectors).
SMatrix4 ShadowLightView(const SVector3& r, const SVector3& u, const SVector3& d,
                         const SVector3& at)
{
    // The axes fill the columns, so a point times this matrix yields its dot products with R, U
    // and D, and the last row subtracts those of `at`. This is a true inverse only for orthonormal
    // axes.
    return ShadowRows({r.x, u.x, d.x, 0.0f, r.y, u.y, d.y, 0.0f, r.z, u.z, d.z, 0.0f, -at.Dot(r),
                       -at.Dot(u), -at.Dot(d), 1.0f});
}

// (x, y, 0, 1) x m.
void ShadowApply(const SMatrix4& m, SShadowPoint p, float out[4])
{
    for (int j = 0; j < 4; ++j)
        out[j] = p.x * m.m[j] + p.y * m.m[4 + j] + m.m[12 + j];
}

// (x / w, y / w) of (x, y, 0, 1) x m.
SShadowPoint ShadowApplyDivided(const SMatrix4& m, SShadowPoint p)
{
    float v[4];
    ShadowApply(m, p, v);
    // A zero w is replaced by 1, so such a point is returned undivided rather than as infinity.
    const float w = v[3] != 0.0f ? v[3] : 1.0f;
    return {v[0] / w, v[1] / w};
}

// The point of the line a + t (b - a) that lies on the line through `on` perpendicular to
// `axis`; `a` itself when the lines are parallel.
SShadowPoint MeetPerpendicular(SShadowPoint a, SShadowPoint b, SShadowPoint on, SShadowPoint axis)
{
    const float along = PointDot(b - a, axis);
    if (std::fabs(along) < SHADOW_MIN_LENGTH)
        return a;
    // With a = (0, 0), b = (2, 4), on = (0, 2) and axis = (0, 1), the fraction is 2 / 4 and the
    // result (1, 2). The fraction is not clamped, so the result may lie beyond b.
    return a + (b - a) * (PointDot(on - a, axis) / along);
}

// The index of the point farthest from the line through `on` perpendicular to `axis`; ties
// keep the lower index.
int32_t ShadowFarthest(const SShadowPoint* t, SShadowPoint on, SShadowPoint axis)
{
    int32_t found = 0;
    float best = 0.0f;
    for (int32_t i = 0; i < 8; ++i)
    {
        // The absolute value makes points on both sides of the line count. If all lie on it, index
        // 0 is returned.
        const float distance = std::fabs(PointDot(t[i] - on, axis));
        if (distance > best)
        {
            best = distance;
            found = i;
        }
    }
    return found;
}

SBox ShadowBoxOf(const SVector3* points, int32_t count)
{
    // Seeded from the first point, so count must be at least 1.
    SBox box{points[0], points[0], SBox::FINITE};
    for (int32_t i = 1; i < count; ++i)
        box.Merge(SBox{points[i], points[i], SBox::FINITE});
    return box;
}

float ShadowExtent(const SBox& box)
{
    // The larger of width and height, since the map is square; depth along z is ignored.
    return std::max(box.maximum.x - box.minimum.x, box.maximum.y - box.minimum.y);
}

SVector3 ShadowCentre(const SBox& box)
{
    return (box.minimum + box.maximum) * 0.5f;
}

int32_t ProjectorEnabled(ISceneDevice* device)
{
    return device != nullptr && device->GetQualityTable().Current().ProjectorEnable != 0 ? 1 : 0;
}

uint32_t InitialMapSide(ISceneDevice* device)
{
    // Reads row 1 of the quality table and not the current row, so switching the current row does
    // not change the map's side.
    const int32_t side = device != nullptr ? device->GetQualityTable().Row(1).ShadowMapSize : 0;
    return side > 0 ? static_cast<uint32_t>(side) : 0;
}

uint32_t ShadowMapFormat(ISceneDevice* device)
{
    return device != nullptr ? device->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_SHADOW_MAP_FORMAT)
                             : 0;
}
} // namespace

// The first map is made with format 0. SetSceneHost replaces it once the host's side or format
// turns out to differ.
SShadowProject::SShadowProject()
    : m_shadowMap(new SShadowProjectorMaterial(InitialMapSide(SceneHost().Device), 0)),
      m_shadowMapSize(InitialMapSide(SceneHost().Device))
{
    Depth = 15000.0f;
    Orthographic = 1;
    m_shadowMap->Owner = this;
    // The projector makes a camera of its own only when the shadow view brings none;
    // GetShadowCamera falls back to it.
    if (m_shadowView.GetCamera() == nullptr)
        m_ownCamera = new SCamera();
}

void SShadowProject::SetSceneHost(const SSceneHost* host)
{
    m_sceneHost = host;
    if (m_ownCamera != nullptr)
        m_ownCamera->SetSceneHost(host);
    const uint32_t side = InitialMapSide(SceneHost().Device);
    const uint32_t format = ShadowMapFormat(SceneHost().Device);
    // Keeps the existing map, and whatever was drawn into it, when the new host asks for the same
    // side and format.
    if (side == m_shadowMapSize && format == m_shadowMapFormat)
        return;
    // The map was made before the projector knew the quality table and the device.
    m_shadowMap->Owner = nullptr;
    m_shadowMap->Release();
    m_shadowMap = new SShadowProjectorMaterial(side, format);
    m_shadowMap->Owner = this;
    m_shadowMapSize = side;
    m_shadowMapFormat = format;
}

SShadowProject::~SShadowProject()
{
    // The back pointer is cleared before the reference is dropped, so a map that someone else
    // still holds does not point at a destroyed projector.
    m_shadowMap->Owner = nullptr;
    m_shadowMap->Release();
    if (m_ownCamera != nullptr)
        m_ownCamera->Release();
}

SCamera* SShadowProject::GetShadowCamera()
{
    // The cast fails both for a missing camera and for one of another class; either way the
    // projector's own camera, possibly null, is the answer.
    if (SCamera* camera = dynamic_cast<SCamera*>(m_shadowView.GetCamera()))
        return camera;
    return m_ownCamera;
}

void SShadowProject::SetShadowMapSize(int32_t /*size*/)
{
    // The map keeps the side it was made with.
}

int32_t SShadowProject::TestCaster(SGraphicObject* /*receiver*/, const SBox& /*worldBox*/)
{
    // Neither the receiver nor its box is tested: one queued caster is enough for a yes.
    return GetCasterCount() > 0 ? 1 : 0;
}

void SShadowProject::AddCaster(SGraphicObject* node)
{
    // Static meshes are tested first because they receive the shadow and must not land in the
    // caster list. Null or any other object matches neither cast and is ignored.
    if (SStaticMeshInstance* mesh = dynamic_cast<SStaticMeshInstance*>(node))
        AddStaticMeshReceiver(mesh);
    else if (SSceneNode* caster = dynamic_cast<SSceneNode*>(node))
        AddCaster(caster);
}

void SShadowProject::AddCaster(SSceneNode* node)
{
    ISceneDevice* sceneDevice = SceneHost().Device;
    const int32_t limit =
        sceneDevice != nullptr ? sceneDevice->GetQualityTable().Current().ProjectNum : 0;
    // The limit is the current quality level's ProjectNum: with 3, a fourth caster is dropped
    // silently. Without a device the limit is 0 and no caster is taken. Duplicates are not
    // filtered and use up places.
    if (node == nullptr || static_cast<int64_t>(m_casters.size()) >= limit)
        return;
    m_casters.push_back(node);
    m_shadowMap->Dirty = 1;
}

void SShadowProject::AddTerrainReceiver(IShadowReceiver* tile)
{
    if (tile != nullptr)
        m_terrainReceivers.push_back(tile);
}

void SShadowProject::AddStaticMeshReceiver(SStaticMeshInstance* mesh)
{
    if (mesh != nullptr)
        m_meshReceivers.push_back(mesh);
}

int32_t SShadowProject::GetProjectorMatrix(SMatrix4* rows)
{
    *rows = TextureMatrix;
    // Reports success even before the first fit, when the matrix is still the identity.
    return 1;
}

SGraphicObject* SShadowProject::GetProjectorTexture()
{
    return m_shadowMap->GetResultTexture();
}

void SShadowProject::SetDrawViewport(SViewport* view)
{
    m_shadowMap->CurrentView = view;
}

// Light and heading.

SLight* SShadowProject::FindShadowLight(const SVector3& point)
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    ISceneQueries* scene = sceneMaps != nullptr
                               ? dynamic_cast<ISceneQueries*>(sceneMaps->GetCurrentSceneManager())
                               : nullptr;
    return scene != nullptr ? scene->FindLightAt(point) : nullptr;
}

float SShadowProject::LightYaw(SLight* light, const SVector3& target)
{
    if (light == nullptr)
        return 0.0f;
    if (light->Kind == SLight::KIND_DIRECTIONAL)
    {
        const SQuaternion q = light->GetOrientation().Normalised();
        // These are the x and z of the light's rotated +z axis, both halved, which atan2 does not
        // notice. A quarter turn about y has y = w = 0.7071, giving atan2(0.5, 0), or 90 degrees.
        return std::atan2(q.x * q.z + q.w * q.y, 0.5f - q.x * q.x - q.y * q.y);
    }
    // For other lights the heading runs from the light to the target. If both coincide the vector
    // is zero and so is the yaw.
    const SVector3 d = UnitVector(target - light->GetWorldPosition());
    return std::atan2(d.x, d.z);
}

SQuaternion SShadowProject::OrientationOf(float yaw, float pitch, SVector3* direction)
{
    float sy = 0.0f;
    float cy = 0.0f;
    float sp = 0.0f;
    float cp = 0.0f;
    SFastSinCos(yaw, &sy, &cy);
    SFastSinCos(pitch, &sp, &cp);
    // A positive pitch looks down: yaw 0 and pitch 0.3 pi give about (0, -0.81, 0.59).
    const SVector3 v = UnitVector(SVector3{sy * cp, -sp, cy * cp});
    if (direction != nullptr)
        *direction = v;
    // The rotation by yaw' about +y after the one by -pitch' about +x turns +z onto v.
    const float turn = std::atan2(v.x, v.z);
    const float tilt = std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
    float st = 0.0f;
    float ct = 0.0f;
    float sx = 0.0f;
    float cx = 0.0f;
    SFastSinCos(turn * 0.5f, &st, &ct);
    // A positive turn about +x carries +z towards -y, hence the minus sign. For the direction
    // above, tilt is -54 degrees and the turn about x is +54.
    SFastSinCos(-tilt * 0.5f, &sx, &cx);
    const SQuaternion aboutY{0.0f, st, 0.0f, ct};
    const SQuaternion aboutX{sx, 0.0f, 0.0f, cx};
    return aboutY * aboutX;
}

void SShadowProject::AimAlong(float yaw, float pitch, const SBox& box)
{
    SVector3 v;
    SetOrientation(OrientationOf(yaw, pitch, &v));
    const float diagonal = (box.maximum - box.minimum).Length();
    // Backing off half the diagonal puts the whole box in front of the position whatever the
    // direction: a cube of side 100 has a diagonal of 173.2, so the node sits 86.6 before its
    // centre.
    SetPosition(ShadowCentre(box) - v * (diagonal / 2.0f), 0);
    m_matrixDirty = 1;
    m_inverseDirty = 1;
    const SQuaternion& q = GetOrientation();
    // The axes are read back from the orientation just set, so that they agree with the node;
    // FitToView passes them straight on to the shadow camera.
    Forward = q.Rotate(SVector3{0.0f, 0.0f, 1.0f});
    Up = q.Rotate(SVector3{0.0f, 1.0f, 0.0f});
    Right = q.Rotate(SVector3{1.0f, 0.0f, 0.0f});
    Origin = GetPosition();
}

// The fits.

void SShadowProject::FitToCasters()
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    // Without a loaded map the previous box and orientation stay in force.
    if (sceneMaps == nullptr || sceneMaps->GetLoadedSceneMap() == nullptr)
        return;
    SBox box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    // Only skeletal casters shape the box, the same ones that RenderCasters draws.
    for (SSceneNode* caster : m_casters)
        if (dynamic_cast<ISkeletalInstance*>(caster) != nullptr)
            box.Merge(caster->GetWorldBox());
    const SVector3 margin{CASTER_MARGIN, CASTER_MARGIN, CASTER_MARGIN};
    // With no skeletal caster the fit falls back to a cube of side 30 around the world origin. A
    // box that is neither empty nor finite passes through without a margin.
    if (box.state == SBox::EMPTY)
        box = SBox{-margin, margin, SBox::FINITE};
    else if (box.state == SBox::FINITE)
        box = SBox{box.minimum - margin, box.maximum + margin, SBox::FINITE};
    m_casterBox = box;
    const SVector3 c = ShadowCentre(box);
    SLight* light = FindShadowLight(c);
    AimAlong(LightYaw(light, c), CASTER_PITCH, box);
}

void SShadowProject::BuildCorners(float m, const SMatrix4& view)
{
    const SVector3 p = GetPosition();
    // Half the diagonal of a square of side m, the distance from its centre to a corner: 141.4 for
    // m = 200. Seen along Forward, the corners run top left, top right, bottom right, bottom left.
    const float h = std::sqrt(2.0f * m * m / 4.0f);
    Corners[0] = p + UnitVector(Up - Right) * h;
    Corners[1] = p + UnitVector(Up + Right) * h;
    Corners[2] = p + UnitVector(Right - Up) * h;
    Corners[3] = p + UnitVector(-Up - Right) * h;
    const SVector3 back = -Forward;
    // The near plane faces backwards, and the point order of the four side planes likewise turns
    // their normals out of the volume.
    Planes[0] = SPlane{back, -back.Dot(p)};
    Origin = p;
    const SVector3* c = Corners;
    Planes[1] = PlaneFromPoints(c[1], c[0], c[0] + Forward);
    Planes[2] = PlaneFromPoints(c[3], c[2], c[2] + Forward);
    Planes[3] = PlaneFromPoints(c[0], c[3], c[3] + Forward);
    Planes[4] = PlaneFromPoints(c[2], c[1], c[1] + Forward);
    // Light-space x and y from -m/2 to m/2 become 0 to 1: for m = 200, x = 100 gives 0.5 + 0.5 =
    // 1. An empty extent gives 0, which sends every point to the middle of the map.
    const float inverse = m > 0.0f ? 1.0f / m : 0.0f;
    TextureMatrix = view * ShadowRows({inverse, 0.0f, 0.0f, 0.0f, 0.0f, inverse, 0.0f, 0.0f, 0.0f,
                                       0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f});
    for (int i = 0; i < 4; ++i)
        FarPoints[i] = c[i] + Forward * BUILD_DEPTH;
    // Must come last, because the bounds and the far plane are taken from the corners and far
    // points set above.
    UpdateBounds();
}

void SShadowProject::BuildProjection(SViewport* mainView)
{
    if (ProjectorEnabled(SceneHost().Device) == 0)
        return;
    Depth = BUILD_DEPTH;
    const SQuaternion& q = GetOrientation();
    Forward = q.Rotate(SVector3{0.0f, 0.0f, 1.0f});
    Up = q.Rotate(SVector3{0.0f, 1.0f, 0.0f});
    Right = q.Rotate(SVector3{1.0f, 0.0f, 0.0f});
    const SMatrix4 view = ShadowLightView(Right, Up, Forward, GetPosition());
    // Works on a copy, as m_casterBox has to stay in world space.
    SBox box = m_casterBox;
    box.Transform(view);
    const float m = ShadowExtent(box);
    // World units per map texel: an extent of 2048 on a side of 1024 gives 2. A map without a side
    // keeps the old scale.
    if (m_shadowMapSize != 0)
        Scale = m / static_cast<float>(m_shadowMapSize);
    BuildCorners(m, view);
    SetUpShadowView(mainView);
    // When this fit goes through it replaces Scale, TextureMatrix, ProjectorBox and the node's
    // pose, while Corners, Planes and FarPoints keep the caster fit. When it returns early, the
    // caster fit stands as a whole.
    FitToView(mainView, &m_shadowView);
    if (SCamera* camera = GetShadowCamera())
        camera->UpdateMatrices();
}

void SShadowProject::SetUpShadowView(SViewport* mainView)
{
    if (mainView != nullptr)
        m_shadowView.X = mainView->X;
    m_shadowView.Width = m_shadowMapSize;
    m_shadowView.Height = m_shadowMapSize;
    m_shadowView.Flags = SHADOW_VIEW_FLAGS;
    SCamera* camera = GetShadowCamera();
    if (camera == nullptr)
        return;
    camera->SetFarPlane(SHADOW_FAR_PLANE);
    camera->SetNearPlane(SHADOW_NEAR_PLANE);
    if (Orthographic != 0)
        camera->SetProjectionType(SHADOW_ORTHOGRAPHIC);
    // The view is square, so an aspect other than 1 would stretch the shadow.
    camera->SetAspect(1.0f);
    camera->UpdateMatrices();
}

SMatrix4 SShadowProject::UniformZoom(const SMatrix4& m, SVector3* points, const SVector3& eye,
                                     ICamera* camera)
{
    // The far points come in to just behind the farthest caster in front of the camera.
    float farthest = 0.0f;
    const SMatrix4& toView = camera->GetViewMatrix();
    for (SSceneNode* caster : m_casters)
    {
        SVector3 centre = ShadowCentre(caster->GetWorldBox());
        STransformPointsProjected(toView, &centre, &centre, 1);
        // Starting from 0 ignores casters behind the main camera. If none is in front, the far
        // points stay where FitToView put them.
        farthest = std::max(farthest, centre.z);
    }
    if (farthest > 0.0f)
        for (int i = 0; i < 4; ++i)
            points[4 + i] = eye + UnitVector(points[i] - eye) * (farthest + CASTER_DEPTH_MARGIN);
    SVector3 projected[8];
    STransformPointsProjected(m, projected, points, 8);
    for (SVector3& p : projected)
        p.z = 0.0f;
    const SBox box = ShadowBoxOf(projected, 8);
    const SVector3 c = ShadowCentre(box);
    const float size = ShadowExtent(box);
    // One factor for both axes keeps the proportions. If x spans -0.4 to 0.1 and y no more, k is
    // 1.97 / 0.5 = 3.94, and with the centre at -0.15 the left edge lands on -0.985.
    const float k = size > 0.0f ? UNIFORM_ZOOM / size : 0.0f;
    return ShadowRows({k, 0.0f, 0.0f, 0.0f, 0.0f, k, 0.0f, 0.0f, 0.0f, 0.0f, k, 0.0f, -c.x * k,
                       -c.y * k, 0.0f, 1.0f});
}

void SShadowProject::FitToView(SViewport* mainView, SViewport* shadowView)
{
    const SSceneHost host = SceneHost();
    ICamera* main = mainView != nullptr ? mainView->GetCamera() : nullptr;
    SCamera* shadow = shadowView == &m_shadowView ? GetShadowCamera()
                      : shadowView != nullptr     ? dynamic_cast<SCamera*>(shadowView->GetCamera())
                                                  : nullptr;
    if (host.Maps == nullptr || host.Maps->GetLoadedSceneMap() == nullptr || main == nullptr ||
        shadow == nullptr)
        return;

    // The slice of the view from 50 to 6000 units.
    const SVector3 eye = main->GetPosition(0);
    const SVector3 forward = main->GetDirection(0);
    const SVector3 up = main->GetUp(0);
    const SVector3 right = main->GetRight(0);
    SFrustum* frustum = dynamic_cast<SFrustum*>(main);
    const float aspect = frustum != nullptr ? frustum->GetAspect() : 1.0f;
    const SVector3 nearCentre = eye + forward * VIEW_NEAR;
    // The field of view is vertical and in radians: at 90 degrees the near face is 50 units high
    // from centre to edge, and an aspect of 1.5 makes it 75 wide from centre to side.
    const float hh = VIEW_NEAR * SFastTan(main->GetFov() / 2.0f);
    const float hw = hh * aspect;
    // The corners go round the face, so 0 and 2, like 4 and 6, are diagonal opposites;
    // ComputeTrapezoidWarp relies on this to find the face centres.
    SVector3 points[8] = {nearCentre + up * hh - right * hw, nearCentre + up * hh + right * hw,
                          nearCentre - up * hh + right * hw, nearCentre - up * hh - right * hw};
    for (int i = 0; i < 4; ++i)
        points[4 + i] = eye + UnitVector(points[i] - eye) * VIEW_FAR;
    // From here on the member holds the box of the view slice, no longer that of the casters.
    m_casterBox = ShadowBoxOf(points, 8);
    const SVector3 c = ShadowCentre(m_casterBox);

    // The light, looked up at the focus node when there is one.
    ISceneNode* focus = dynamic_cast<ISceneNode*>(host.View->GetSceneFocusNode());
    const SVector3 target = focus != nullptr ? focus->GetWorldPosition() : c;
    SLight* light = FindShadowLight(target);
    float pitch = NO_LIGHT_PITCH;
    if (light != nullptr)
        pitch = light->Kind != SLight::KIND_DIRECTIONAL && focus != nullptr ? VIEW_FOCUS_PITCH
                                                                            : VIEW_PITCH;
    // The target only decides the heading; the camera is still placed to look at the centre of the
    // view slice.
    AimAlong(LightYaw(light, target), pitch, m_casterBox);

    shadow->SetPosition(Origin);
    shadow->LookAt(Origin + Forward, Up);
    shadow->SetFOV(FieldOfView * SHADOW_PI / 180.0f);
    // This first update supplies the view matrix with which the slice is measured. The second,
    // below, is needed because the orthographic height depends on that measurement.
    shadow->UpdateMatrices();
    SBox slice = m_casterBox;
    slice.Transform(shadow->GetViewMatrix());
    const float e = ShadowExtent(slice);
    if (m_shadowMapSize != 0)
        Scale = e / static_cast<float>(m_shadowMapSize);
    if (Orthographic != 0)
        shadow->SetOrthoHeight(e);
    shadow->UpdateMatrices();
    const SMatrix4 m = shadow->GetViewMatrix() * shadow->GetProjMatrix();

    const float lengths = std::max(forward.Length() * Forward.Length(), 1e-6f);
    float angle = ShadowAcos(forward.Dot(Forward) / lengths);
    angle = std::fmod(angle, 2.0f * SHADOW_PI);
    SMatrix4 warp = SMatrix4::IDENTITY;
    // When the camera looks nearly along the light, the slice's centre line shrinks towards a
    // point and gives the trapezoid no dependable axis, so a plain zoom is used.
    if (angle < UNIFORM_ZOOM_ANGLE)
        warp = UniformZoom(m, points, eye, main);
    else
        ComputeTrapezoidWarp(&warp, m, points);
    SecondMatrix = warp;
    // The last factor takes clip coordinates from -1..1 to 0..1. The warp must be the one stored
    // in SecondMatrix, or receivers would look up a different place than the casters were drawn
    // to.
    TextureMatrix = m * warp *
                    ShadowRows({0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                                0.0f, 0.5f, 0.5f, 0.0f, 1.0f});
    ProjectorBox = m_casterBox;
}

void SShadowProject::ComputeTrapezoidWarp(SMatrix4* out, const SMatrix4& m, const SVector3* points)
{
    SVector3 projected[8];
    STransformPointsProjected(m, projected, points, 8);
    SShadowPoint t[8];
    for (int i = 0; i < 8; ++i)
        t[i] = {projected[i].x, projected[i].y};
    // The midpoints of two diagonals are the centres of the near and far faces; projected, they
    // define the centre line.
    SVector3 ends[2] = {(points[0] + points[2]) * 0.5f, (points[4] + points[6]) * 0.5f};
    STransformPointsProjected(m, ends, ends, 2);
    const SShadowPoint n{ends[0].x, ends[0].y};
    const SShadowPoint f{ends[1].x, ends[1].y};
    const SShadowPoint axis = UnitPoint(f - n);

    // The far line through the point farthest from n, the near line through the point
    // farthest from the far line, both across the centre line.
    const SShadowPoint s = t[ShadowFarthest(t, n, axis)];
    const SShadowPoint g = t[ShadowFarthest(t, s, axis)];
    const SShadowPoint top = n + axis * PointDot(g - n, axis);
    const SShadowPoint base = n + axis * PointDot(s - n, axis);
    const SShadowPoint u = UnitPoint(base - top);
    // The apex sits 0.1 in front of the near line, where the trapezoid's two sides will meet. A
    // smaller distance would give the near part an even larger share of the map.
    const SShadowPoint apex = top - u * APEX_OFFSET;

    // Each side of the centre line takes the far point at the widest angle from it.
    SShadowPoint chosen[2] = {t[0], t[0]};
    // Angles are never negative, so the first far point found on a side always replaces the t[0]
    // placeholder, which remains only for a side without any.
    float widest[2] = {-1.0f, -1.0f};
    for (int i = 4; i < 8; ++i)
    {
        const float angle = ShadowAcos(PointDot(u, UnitPoint(t[i] - apex)));
        const int side = PointCross(base - top, t[i] - top) > 0.0f ? 1 : 0;
        if (angle > widest[side])
        {
            widest[side] = angle;
            chosen[side] = t[i];
        }
    }
    const SShadowPoint t1 = MeetPerpendicular(apex, chosen[0], g, u);
    const SShadowPoint t2 = MeetPerpendicular(apex, chosen[1], g, u);
    // One far corner is enough, since only its y is used and both far corners lie on the same line
    // across the axis.
    const SShadowPoint b1 = MeetPerpendicular(apex, chosen[0], s, u);

    SMatrix4 w = ShadowTranslate(-(t1.x + t2.x) / 2.0f, -(t1.y + t2.y) / 2.0f);
    // Turns u onto +y. For u = (1, 0) the angle is a quarter turn and the rows below give (0, 1);
    // a negative u.x needs the opposite sense.
    float alpha = ShadowAcos(u.y);
    if (u.x < 0.0f)
        alpha = -alpha;
    const float ca = std::cos(alpha);
    const float sa = std::sin(alpha);
    w = w * ShadowRows({ca, sa, 0.0f, 0.0f, -sa, ca, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                        0.0f, 1.0f});
    const SShadowPoint q = ShadowApplyDivided(w, apex);
    w = w * ShadowTranslate(-q.x, -q.y);
    const SShadowPoint a1 = ShadowApplyDivided(w, t1);
    const SShadowPoint a2 = ShadowApplyDivided(w, t2);
    const float ySum = a1.y + a2.y;
    // Adds a multiple of y to x so that the two near corners sum to x = 0, which makes the
    // trapezoid symmetric about the y axis with its apex at the origin.
    const float shear = ySum != 0.0f ? -(a1.x + a2.x) / ySum : 0.0f;
    w = w * ShadowRows({1.0f, 0.0f, 0.0f, 0.0f, shear, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                        0.0f, 0.0f, 0.0f, 1.0f});
    const SShadowPoint c1 = ShadowApplyDivided(w, t1);
    // Brings t1 to (1, 1) and so t2 to (-1, 1); the sides then follow x = y and x = -y.
    w = w * ShadowScale(c1.x != 0.0f ? 1.0f / c1.x : 1.0f, c1.y != 0.0f ? 1.0f / c1.y : 1.0f);
    // Makes w equal to y, so dividing gives x / y and 1 + 1 / y: the slanted sides become x = 1
    // and x = -1. With the far line at y = 5, near and far land on 2 and 1.2.
    w = w * ShadowRows({1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                        0.0f, 1.0f, 0.0f, 0.0f});
    const SShadowPoint nb = ShadowApplyDivided(w, b1);
    const SShadowPoint nt = ShadowApplyDivided(w, t1);
    // Centres the strip: 2 and 1.2 become 0.4 and -0.4.
    w = w * ShadowTranslate(0.0f, -(nb.y + nt.y) / 2.0f);
    const SShadowPoint fb = ShadowApplyDivided(w, b1);
    // Stretches the far line to -1 and the near line to 1, here by 2.5. Halfway between them, at y
    // = 3, the result is -0.67, so the nearer half of the slice gets five sixths of the map's
    // height.
    w = w * ShadowScale(1.0f, fb.y != 0.0f ? -1.0f / fb.y : 1.0f);
    *out = w * ShadowScale(FINAL_SCALE, FINAL_SCALE);
}

// Drawing.

void SShadowProject::RenderCasters(IRenderInterface* renderInterface)
{
    if (renderInterface == nullptr)
        return;
    SCamera* camera = GetShadowCamera();
    // The warp follows the camera's projection, in the same order as in TextureMatrix.
    const SMatrix4 projection =
        (camera != nullptr ? camera->GetProjMatrix() : SMatrix4::IDENTITY) * SecondMatrix;
    const SSceneHost host = SceneHost();
    IMap* map = host.Maps != nullptr && host.Device != nullptr
                    ? dynamic_cast<IMap*>(host.Maps->GetCurrentSceneMap())
                    : nullptr;
    // Depth of field is off while the casters are drawn, then set again below from the map's
    // distances and the quality level. Without a map or a device it is neither switched off nor
    // restored.
    if (map != nullptr)
        renderInterface->SetDepthOfField(0, 0.0f, 0.0f, 0.0f);
    for (SSceneNode* caster : m_casters)
        if (ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(caster))
            skeletal->RenderShadowMap(renderInterface, &m_shadowView, projection);
    if (map == nullptr)
        return;
    float nearDistance = 0.0f;
    float focusDistance = 0.0f;
    float farDistance = 0.0f;
    map->GetDepthOfFieldDistances(&nearDistance, &focusDistance, &farDistance);
    const uint32_t useDof = host.Device->GetQualityTable().Current().UseDOF != 0 ? 1 : 0;
    renderInterface->SetDepthOfField(useDof, nearDistance, focusDistance, farDistance);
}

void SShadowProject::DrawReceivers(IRenderInterface* renderInterface, SViewport* view)
{
    for (IShadowReceiver* tile : m_terrainReceivers)
        tile->RenderProjected(renderInterface, view, this);
    for (SStaticMeshInstance* mesh : m_meshReceivers)
        mesh->RenderProjected(renderInterface, view, this);
    // Emptied after drawing so that a receiver not queued again is not drawn next time. The
    // casters are left alone.
    m_terrainReceivers.clear();
    m_meshReceivers.clear();
}

void SShadowProject::ClearFrameLists()
{
    m_casters.clear();
    m_terrainReceivers.clear();
    m_meshReceivers.clear();
}

// The node.

uint32_t SShadowProject::GetMemorySize()
{
    // Starts from the scene node's figure and not SProject's, so OWN_BYTES is not added here.
    // Capacities are counted because cleared lists keep their storage.
    return SSceneNode::GetMemorySize() + SHADOW_OWN_BYTES +
           static_cast<uint32_t>(m_casters.capacity() * sizeof(SSceneNode*) +
                                 m_terrainReceivers.capacity() * sizeof(IShadowReceiver*));
}

// Does nothing, as drawing goes through RenderCasters and DrawReceivers.
void SShadowProject::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

void SShadowProject::PostLoad()
{
    if (Material != nullptr)
        Material->FileOverlapAsynComplete(nullptr, 1);
}

void SShadowProject::Update(float seconds)
{
    SProject::Update(seconds);
    if (RebuildOnUpdate != 0 || Material == nullptr || Material->IsLoaded() == 0)
        return;
    // One fit suffices once the vertex buffer is filled; while it is empty, the fit is repeated on
    // each update.
    if (m_fitDone != 0 && !VertexBuffer.empty())
        return;
    m_fitDone = 1;
    FitToCasters();
}
