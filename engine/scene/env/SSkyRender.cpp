/*
 * Draws the sky around the camera: back ambience, the first dome, an optional second dome, the
 * sun, the bands and the effects, in that order, between one PushState and one PopState. RenderSky
 * works out the eye, view and projection once and hands them to the helpers, which place their
 * shapes relative to the eye. A dome segment or directly drawn sun whose material is not ready is
 * requested and left out of this call, so it appears in a later one. The sun is a scene node kept
 * between calls and either drawn here or registered with the scene's corona. The front ambience
 * has its own entry point and its own pair of state calls.
 */
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/env/SAmbience.h"
#include "engine/scene/env/SCorona.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SSkyEffect.h"
#include "engine/scene/env/SSkyMaterials.h"
#include "engine/scene/env/SSkyMeshOBject.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr float SKY_PI = 3.14159265358979f;
constexpr float SKY_DEGREES = SKY_PI / 180.0f;
constexpr uint32_t SKY_TRIANGLE_LIST = 3;
constexpr int32_t SKY_LOAD_PRIORITY = 2;
// The view's flag bit that asks for fog.
constexpr uint32_t SKY_VIEW_FOG_FLAG = 0x10000;
// The render-state word of the mirrored pass.
constexpr uint32_t SKY_MIRROR_STATE = 1;
// The sun stands at 0.6 of the sky's radius.
constexpr float SUN_DISTANCE = SSky::DRAW_RADIUS * 0.6f;
constexpr float SUN_CORONA_DISTANCE = 1e8f;

// The order of the arguments sets the sign: up x forward gives the right axis here, so (0,1,0) x
// (0,0,1) is (1,0,0). Swapping them would flip the view sideways.
SVector3 SkyCross(const SVector3& a, const SVector3& b)
{
    return SVector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float SkyDot(const SVector3& a, const SVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The view from `eye` towards `target` with `up` (left-handed, rows for row vectors).
SMatrix4 SkyLookAtView(const SVector3& eye, const SVector3& target, const SVector3& up)
{
    const SVector3 z = SSkyNormalise(target - eye);
    const SVector3 x = SSkyNormalise(SkyCross(up, z));
    // z and x are already unit length and perpendicular, so their cross product needs no
    // normalising. If `up` is parallel to the view direction, x and y both become zero.
    const SVector3 y = SkyCross(z, x);
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = x.x;
    m.m[1] = y.x;
    m.m[2] = z.x;
    m.m[4] = x.y;
    m.m[5] = y.y;
    m.m[6] = z.y;
    m.m[8] = x.z;
    m.m[9] = y.z;
    m.m[10] = z.z;
    // The eye projected on each axis and negated, so that the eye itself lands on the origin of
    // the view.
    m.m[12] = -SkyDot(x, eye);
    m.m[13] = -SkyDot(y, eye);
    m.m[14] = -SkyDot(z, eye);
    return m;
}

// The reflection about the plane through `point` with the normal `n`.
SMatrix4 SkyReflection(const SVector3& point, const SVector3& normal)
{
    const SVector3 n = SSkyNormalise(normal);
    // Twice the plane's distance from the origin along n. For the point (0,5,0) and the normal
    // (0,1,0) k is 10, m[5] becomes -1 and m[13] becomes 10, so y = 7 maps to -7 + 10 = 3. A zero
    // normal leaves the identity.
    const float k = 2.0f * SkyDot(point, n);
    const float c[3] = {n.x, n.y, n.z};
    SMatrix4 m = SMatrix4::IDENTITY;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            m.m[row * 4 + column] -= 2.0f * c[row] * c[column];
        m.m[12 + row] = k * c[row];
    }
    return m;
}

// Scale by the radius, then move to the eye (after `rotation`).
SMatrix4 SkyDomeWorld(const SMatrix4& rotation, const SVector3& eye)
{
    SMatrix4 place = SMatrix4::IDENTITY;
    for (int i : {0, 5, 10})
        place.m[i] = SSky::DRAW_RADIUS;
    place.m[12] = eye.x;
    place.m[13] = eye.y;
    place.m[14] = eye.z;
    // With row vectors the left matrix acts first: the unit sphere is turned about its own centre,
    // then scaled and moved. The other order would swing the dome around the world origin.
    return rotation * place;
}

SMatrix4 SkyRotationAboutY(float angle)
{
    return SMatrix4::FromRotation(SQuaternion::FromYawPitchRoll(angle, 0.0f, 0.0f));
}

SMatrix4 SkyRotationAboutZ(float angle)
{
    return SMatrix4::FromRotation(SQuaternion::FromYawPitchRoll(0.0f, 0.0f, angle));
}

// Fog from 1000 x a before the dome's radius; a fogged band has no special case for a >= 1.
void SkySetSkyFog(IRenderInterface* renderInterface, uint32_t color, float amount, int32_t dome)
{
    // An amount of exactly zero switches the fog off rather than pushing its range outwards.
    if (amount == 0.0f)
    {
        const uint32_t black = 0;
        renderInterface->SetFog(0, &black, 0.0f, 0.0f);
        return;
    }
    // Start and end lie 1000 units apart whatever the amount is. With 0.25 the fog runs from
    // radius - 250 to radius + 750, so a point at the radius is a quarter of the way through it.
    const float start = SSky::DRAW_RADIUS - 1000.0f * amount;
    float end = (1.0f - amount) * 1000.0f + SSky::DRAW_RADIUS;
    // At an amount of 1 the range would end just at the radius. A dome gets a range of 2 units
    // instead, which puts its surface well past the end of the fog.
    if (dome != 0 && amount >= 1.0f)
        end = start + 2.0f;
    renderInterface->SetFog(1, &color, start, end);
}

// The result is null when there is no current scene manager or when it does not implement
// ISceneQueries, so callers test it before use. `maps` itself must not be null.
ISceneQueries* SkyCurrentScene(ISceneMapSlots* maps)
{
    return dynamic_cast<ISceneQueries*>(maps->GetCurrentSceneManager());
}
} // namespace

// Every early return stands before PushState, which keeps the push and the pop paired. A new
// return further down would have to pop the state first.
void SSky::RenderSky(IRenderInterface* renderInterface, SViewport* view)
{
    const SSceneHost host = SceneHost();
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (renderInterface == nullptr || camera == nullptr || host.Settings == nullptr ||
        host.Maps == nullptr || host.Settings->IsSceneSkyLess() != 0 ||
        host.Maps->GetLoadedSceneMap() == nullptr)
        return;
    // The mode is compared with the one last seen, so the first dome's revision moves only on a
    // change and its vertices are not uploaded again for each call.
    if (SphereMode != m_lastSphereMode)
    {
        m_lastSphereMode = SphereMode;
        m_domes[0].vertices.SphereMode = SphereMode;
        m_domes[0].vertices.IncrementRevision();
    }
    renderInterface->PushState();
    if (m_ambience != nullptr)
        m_ambience->RenderBack(renderInterface, view);

    const SVector3 eye = camera->GetPosition(0);
    SMatrix4 viewMatrix = camera->GetViewMatrix();
    if (host.Settings->IsSceneMirroredPass() != 0)
    {
        renderInterface->SetMirror(SKY_MIRROR_STATE);
        // In the mirrored pass the view is rebuilt from the camera's position, direction and up
        // axis. The reflection stands on the left, so world points are mirrored about the plane
        // through the eye before they are brought into view space.
        viewMatrix = SkyReflection(eye, view->MirrorNormal) *
                     SkyLookAtView(eye, eye + camera->GetDirection(0) * 100.0f, camera->GetUp(0));
    }
    const SMatrix4 projection = camera->GetProjMatrix();
    // Slot 0 takes the world matrix, 1 the view and 2 the projection. DrawDome sets slot 0 alone
    // and relies on the other two being set here.
    renderInterface->SetTransform(1, &viewMatrix);
    renderInterface->SetTransform(2, &projection);
    SetDomeFog(renderInterface, view);

    SDome& first = m_domes[0];
    if (!first.materials.empty())
    {
        const SMatrix4 turn =
            first.turning != 0 ? SkyRotationAboutY(first.angle) : SMatrix4::IDENTITY;
        DrawDome(renderInterface, first, SkyDomeWorld(turn, eye));
    }
    SDome& second = m_domes[1];
    if (second.on != 0 && !second.materials.empty())
    {
        // The tilt comes in degrees and is converted, while the turning angle is used as it is, in
        // radians. The tilt is applied first and the turn about the vertical axis second, so a
        // turning dome carries its tilted axis around with it.
        SMatrix4 turn = SkyRotationAboutZ(second.tilt * SKY_DEGREES);
        if (second.turning != 0)
            turn = turn * SkyRotationAboutY(second.angle);
        DrawDome(renderInterface, second, SkyDomeWorld(turn, eye));
    }
    if (SunOn != 0)
        DrawSun(renderInterface, view, eye);
    // The bands get both matrices as arguments, because DrawSunDirectly may have replaced
    // transforms 1 and 2 by now.
    DrawBands(renderInterface, view, eye, viewMatrix, projection);
    for (SSkyEffect* effect : m_effects)
        if (effect != nullptr)
            effect->Render(renderInterface, view);
    renderInterface->PopState();
}

// Fog needs both the view's flag and a scene with its fog on. Otherwise the fog state is left as
// it was, not switched off.
void SSky::SetDomeFog(IRenderInterface* renderInterface, SViewport* view)
{
    const SSceneHost host = SceneHost();
    ISceneQueries* scene = host.Maps != nullptr ? SkyCurrentScene(host.Maps) : nullptr;
    if ((view->Flags & SKY_VIEW_FOG_FLAG) == 0 || scene == nullptr || scene->IsFogOn() == 0)
        return;
    SkySetSkyFog(renderInterface, scene->GetFogColor(), FogAmount, 1);
}

// Draws one segment per material: material i covers segment i, so the shorter of the segment count
// and the material list ends the loop. Transforms 1 and 2 must already be set.
void SSky::DrawDome(IRenderInterface* renderInterface, SDome& dome, const SMatrix4& world)
{
    renderInterface->SetTransform(0, &world);
    SVertexStream* streams[1] = {&dome.vertices};
    if (renderInterface->SetVertexFormat(DOME_VERTEX_FORMAT, streams) == 0 ||
        renderInterface->SetIndexStream(&dome.indices) == 0)
        return;
    const uint32_t segments = dome.vertices.Segments;
    for (uint32_t i = 0; i < segments && i < dome.materials.size(); ++i)
    {
        SMaterial* material = dome.materials[i];
        if (material == nullptr)
            continue;
        // A segment whose material is still loading leaves a gap for now, and the other segments
        // are drawn all the same.
        if (SSkyMaterials::IsReady(material) == 0)
        {
            SSkyMaterials::RequestLoad(material, SKY_LOAD_PRIORITY);
            continue;
        }
        renderInterface->SetLighting(0, 1, 0, 0, nullptr, 0);
        // 64 triangles use the 192 indices of a segment, so segment 2 starts at index 384. The
        // indices count from the dome's first vertex, hence the vertex range passed is that of the
        // whole dome.
        if (renderInterface->SetMaterial(material) != 0)
            renderInterface->DrawPrimitive(
                SKY_TRIANGLE_LIST, 0, 64, SSkySphereIndexStream::INDICES_PER_SEGMENT * i,
                segments * SSkySphereVertexStream::VERTICES_PER_SEGMENT, 0);
    }
}

// Returns the sun's node, making it on first use, or null when there is no scene to make it in.
// The sun's settings are copied to the node on each call, so a changed size, material or fade
// speed takes effect at the next draw.
SSceneNode* SSky::PrepareSunNode()
{
    // A sun the scene dropped (its map closed) is made again in the scene of now.
    if (m_sunNode != nullptr && m_sunNode->GetSceneManager() == nullptr)
        ReleaseSunNode();
    if (m_sunNode == nullptr)
    {
        const SSceneHost host = SceneHost();
        ISceneQueries* scene = host.Maps != nullptr ? SkyCurrentScene(host.Maps) : nullptr;
        m_sunNode = scene != nullptr ? scene->CreateSceneNode("SSceneNode") : nullptr;
        if (m_sunNode == nullptr)
            return nullptr;
        // The node is kept in m_sunNode between calls, so the sky takes a reference of its own.
        m_sunNode->AddRef();
        m_sunNode->SetBoxFollowsTransform(1);
        m_sunNode->SetCoronaOffset(SVector3{0.0f, 0.0f, 0.0f});
        m_sunNode->SetLocalBox(SBox{SVector3{-100.0f, -100.0f, -100.0f},
                                    SVector3{100.0f, 100.0f, 100.0f}, SBox::FINITE});
    }
    m_sunNode->SetCoronaEnabled(SunOn);
    m_sunNode->SetCoronaFadeSpeed(SunFadeSpeed);
    m_sunNode->SetCoronaSizes(SunSize, SunSize, SunSize);
    m_sunNode->SetCoronaMaterial(m_sunMaterial);
    m_sunNode->SetCoronaDistance(SUN_CORONA_DISTANCE);
    return m_sunNode;
}

// Moves the sun's node with the eye, gives it a box, then either draws it here or leaves it to the
// scene's corona. The node's position and box have to be set before the visibility test, which
// reads the box.
void SSky::DrawSun(IRenderInterface* renderInterface, SViewport* view, const SVector3& eye)
{
    SSceneNode* sun = PrepareSunNode();
    ICamera* camera = view->GetCamera();
    if (sun == nullptr)
        return;
    // Turns the +z axis by yaw and pitch; with both at zero the sun stands straight along +z from
    // the eye.
    const SVector3 direction = SSkyNormalise(
        SQuaternion::FromYawPitchRoll(SunYaw * SKY_DEGREES, SunPitch * SKY_DEGREES, 0.0f)
            .Rotate(SVector3{0.0f, 0.0f, 1.0f}));
    sun->SetPosition(eye + direction * SUN_DISTANCE, 0);
    sun->MarkTransformChanged();
    const float far = camera->GetFarPlane();
    const SVector3 centre = sun->GetPosition() - SVector3{DRAW_RADIUS, DRAW_RADIUS, DRAW_RADIUS} +
                            direction * (far * 0.5f);
    // Half the box's edge, so the box measures two fifths of the far distance along each axis.
    const SVector3 reach{far / 5.0f, far / 5.0f, far / 5.0f};
    sun->SetWorldBox(SBox{centre - reach, centre + reach, SBox::FINITE});
    // Done after the new position and world box are in place, so the scene files the node by its
    // current values.
    if (IOctreeSceneManager* scene = sun->GetSceneManager())
        scene->ReplaceNode(sun);
    if (camera->IsBoxVisible(sun->GetWorldBox()) != 0)
    {
        if (SunDrawnDirectly != 0)
        {
            sun->SetCullEnabled(0);
            DrawSunDirectly(renderInterface, view);
        }
        else
        {
            // On this path nothing is drawn here: the node is only registered, and only once its
            // material is ready. The texture is requested separately if it has not loaded.
            sun->SetCullEnabled(1);
            STexture* texture = m_sunMaterial != nullptr ? m_sunMaterial->Texture : nullptr;
            if (texture != nullptr && texture->IsLoaded() == 0)
                SSkyMaterials::RequestLoad(texture, SKY_LOAD_PRIORITY);
            const SSceneHost host = SceneHost();
            ISceneQueries* scene = host.Maps != nullptr ? SkyCurrentScene(host.Maps) : nullptr;
            if (scene != nullptr && SSkyMaterials::IsReady(m_sunMaterial) != 0)
                scene->GetCorona().Register(sun);
        }
    }
    sun->SetCoronaAtInfinity(1);
}

// Draws the sun as one camera-facing quad. It overwrites the three transforms, the index stream
// and the fog, and relies on RenderSky's PopState to end those changes.
void SSky::DrawSunDirectly(IRenderInterface* renderInterface, SViewport* view)
{
    if (m_sunMaterial == nullptr)
        return;
    if (SSkyMaterials::IsReady(m_sunMaterial) == 0)
    {
        SSkyMaterials::RequestLoad(m_sunMaterial, SKY_LOAD_PRIORITY);
        return;
    }
    ICamera* camera = view->GetCamera();
    // The stream builds its quad from these two pointers, so they must be set before
    // SetVertexFormat hands the stream to the device.
    m_coronaStream.View = view;
    m_coronaStream.Node = m_sunNode;
    // BuildQuad gives corners in world space already, so the world transform must be the identity.
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(1, &camera->GetViewMatrix());
    renderInterface->SetTransform(2, &camera->GetProjMatrix());
    // The quad's six vertices are written out as two whole triangles, so no indices are needed.
    renderInterface->SetIndexStream(nullptr);
    const uint32_t black = 0;
    renderInterface->SetFog(0, &black, 0.0f, 0.0f);
    // The corners depend on the camera and the node, so the revision moves with every draw;
    // otherwise the device could keep the quad of an earlier view.
    m_coronaStream.IncrementRevision();
    m_coronaStream.Ready = 1;
    SVertexStream* streams[1] = {&m_coronaStream};
    if (renderInterface->SetVertexFormat(SUN_VERTEX_FORMAT, streams) == 0)
        return;
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    if (renderInterface->SetMaterial(m_sunMaterial) != 0)
        renderInterface->DrawPrimitive(SKY_TRIANGLE_LIST, 0, 2, 0, 6, 0);
}

void SSky::DrawBands(IRenderInterface* renderInterface, SViewport* view, const SVector3& eye,
                     const SMatrix4& viewMatrix, const SMatrix4& projection)
{
    const SSceneHost host = SceneHost();
    ISceneQueries* scene = host.Maps != nullptr ? SkyCurrentScene(host.Maps) : nullptr;
    for (SSkyMeshOBject* mesh : m_meshes)
    {
        if (mesh == nullptr)
            continue;
        if (mesh->Fogged != 0 && (view->Flags & SKY_VIEW_FOG_FLAG) != 0 && scene != nullptr)
        {
            const uint32_t color = scene->GetFogColor();
            renderInterface->SetFog(scene->IsFogOn(), &color, scene->GetFogStart(),
                                    scene->GetFogEnd());
            // The last argument is 0 for a band, so an amount of 1 or more keeps the full range of
            // 1000 units.
            SkySetSkyFog(renderInterface, color, mesh->FogAmount, 0);
        }
        mesh->Draw(renderInterface, eye, viewMatrix, projection);
    }
}

// Runs apart from RenderSky, so the caller decides what is drawn between the two, and it needs a
// state pair of its own.
void SSky::RenderAmbienceFront(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || m_ambience == nullptr)
        return;
    renderInterface->PushState();
    m_ambience->RenderFront(renderInterface, view);
    renderInterface->PopState();
}
