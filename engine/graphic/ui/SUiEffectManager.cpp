/*
 * Owns the playing UI effects by id and creates, places, advances and draws them in a view whose
 * origin is the screen's centre, with y up and one world unit per pixel at depth 0. SetScreenSize
 * builds the views and has to run before anything is drawn. Effects added or removed by id while
 * Update walks the active map are set aside and merged when the next Update begins. Render draws
 * one layer through the emitter batches; the style methods place effects on a widget first, and
 * draw them at once or as an update followed by a submit.
 */
#include "engine/graphic/ui/SUiEffectManager.h"

#include <cmath>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SMath.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/IEmitter.h"
#include "engine/sceneapi/ISceneNode.h"

std::atomic<SUiEffectManager*> g_UiEffectManager{nullptr};

namespace
{
constexpr float UI_PI = 3.14159265358979f;
// The perspective view's field of view.
constexpr float UI_FOV = UI_PI / 4.0f;
// The orthographic view sits this far in front of the screen plane.
constexpr float UI_ORTHO_DISTANCE = 1000.0f;
// A launch direction shorter than this is no direction.
constexpr float UI_MIN_DIRECTION = 1e-8f;
// Depth-function override values around an upper-layer pass.
constexpr int32_t UI_DEPTH_ALWAYS = 7;
constexpr int32_t UI_DEPTH_DEFAULT = 3;

// Gives null for a null node as well as for one that is no effect, so the result of FindEffect can
// be passed straight in and tested once.
IEffect* EffectOf(SGraphicObject* node)
{
    return dynamic_cast<IEffect*>(node);
}

ISceneNode* SceneNodeOf(SGraphicObject* node)
{
    return dynamic_cast<ISceneNode*>(node);
}

// The rotation of `radians` about the view axis.
SQuaternion UiRollOf(float radians)
{
    // A quaternion holds half the angle: a quarter turn gives z = sin(45 degrees) = 0.7071 and w =
    // 0.7071.
    return {0.0f, 0.0f, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}

// The Hamilton product a * b, which turns by b first and by a second. It does not commute, so
// swapping the arguments changes the order of the turns.
SQuaternion UiMultiply(const SQuaternion& a, const SQuaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The orientation of a widget's angles in degrees: z first, then x, then y, as the UI's own
// rotation matrix turns. The UI's y axis points down the screen and the manager's up, so the
// turn is the mirror image (x and z parts negated): an effect turns the way its widget does.
SQuaternion UiWidgetOrientation(const SVector3& degrees)
{
    // Converts degrees to radians and halves them in one step: 90 degrees become 0.7854, whose
    // sine and cosine are both 0.7071.
    const float toHalf = UI_PI / 360.0f;
    const SQuaternion qx{std::sin(degrees.x * toHalf), 0.0f, 0.0f, std::cos(degrees.x * toHalf)};
    const SQuaternion qy{0.0f, std::sin(degrees.y * toHalf), 0.0f, std::cos(degrees.y * toHalf)};
    const SQuaternion qz{0.0f, 0.0f, std::sin(degrees.z * toHalf), std::cos(degrees.z * toHalf)};
    const SQuaternion screen = UiMultiply(UiMultiply(qy, qx), qz);
    // A widget turned by 90 degrees about z has z = 0.7071 here and leaves with z = -0.7071; a
    // turn about y passes unchanged, because flipping the y axis does not alter it.
    return {-screen.x, screen.y, -screen.z, screen.w};
}

// Where the own space of a screen-space effect lies in the manager's view: its rotation, then
// its origin (row vectors).
SMatrix4 UiSpaceMatrix(const SUiEffectFields& fields)
{
    // Elements 12 to 14 are the fourth row, which a row vector picks up as its translation after
    // the rotation.
    SMatrix4 space = SMatrix4::FromRotation(fields.spaceRotation);
    space.m[12] = fields.spaceOrigin.x;
    space.m[13] = fields.spaceOrigin.y;
    space.m[14] = fields.spaceOrigin.z;
    return space;
}

SVector3 UiNormalise(const SVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Returning zero avoids a division by a vanishing length; callers get a zero vector when start
    // and target coincide.
    if (length < UI_MIN_DIRECTION)
        return SVector3::ZERO;
    return {v.x / length, v.y / length, v.z / length};
}

// A uniform draw in [-pi/2, pi/2] from the facade's random source.
float UiLaunchAngle(IUiHost* host)
{
    // A draw of 1610612736 is a share of 0.75, and (1.5 - 1) * 0.5 * pi gives pi/4, or 45 degrees
    // to one side. A draw of 0 gives -pi/2.
    const double share = static_cast<double>(host->NextUiRandom()) / 2147483648.0;
    return static_cast<float>((share * 2.0 - 1.0) * 0.5 * static_cast<double>(UI_PI));
}

// Runs `step` on the effect with its time-scale override cleared, restoring it afterwards.
template <class Step> void UiWithoutOverride(IEffect* effect, Step step)
{
    // The saved value is written back after the step, so the effect has to outlive `step`, and
    // whatever the step itself writes to the override is lost.
    SUiEffectFields* fields = effect->GetUiEffectFields();
    const float saved = fields->timeScaleOverride;
    fields->timeScaleOverride = 0.0f;
    step();
    fields->timeScaleOverride = saved;
}
} // namespace

SUiEffectManager::SUiEffectManager(IUiHost* host) : m_host(host)
{
}

// Gives back the one reference held for each stored node. Waiting effects are owned just as active
// ones are; the waiting stops are plain ids and need no release.
SUiEffectManager::~SUiEffectManager()
{
    for (auto& entry : m_waiting)
        entry.second->Release();
    for (auto& entry : m_active)
        entry.second->Release();
    for (SGraphicObject* node : m_extraNodes)
        node->Release();
}

// Moves the origin from the top left corner to the centre and turns y upwards. On a 1920 by 1080
// screen, pixel (0, 0) becomes (-960, 540) and pixel (960, 540) becomes (0, 0).
SVector3 SUiEffectManager::ScreenToWorld(float x, float y, float z) const
{
    return {x - m_width * 0.5f, m_height * 0.5f - y, z};
}

// Replaces both views and the projection derived from them. The size stored first is what
// ScreenToWorld uses, so points converted earlier keep the centre of the old size.
void SUiEffectManager::SetScreenSize(uint32_t width, uint32_t height)
{
    m_width = static_cast<float>(width);
    m_height = static_cast<float>(height);
    const float aspect = SViewport::AspectOf(width, height);
    m_perspective =
        std::make_unique<SViewport>(nullptr, width, height, SViewport::SCENE_FLAGS, aspect);
    m_orthographic =
        std::make_unique<SViewport>(nullptr, width, height, SViewport::SCENE_FLAGS, aspect);
    // Emitters are handed the centre in pixels, (960, 540) for 1920 by 1080, so the active effects
    // have to be told when the size changes.
    for (auto& entry : m_active)
    {
        IEffect* effect = EffectOf(entry.second);
        for (int32_t i = 0; effect != nullptr && i < effect->GetEmitterCount(); ++i)
            if (IEmitter* emitter = effect->GetEmitter(i))
                emitter->SetScreenSpaceCentre(m_width * 0.5f, m_height * 0.5f);
    }
    // Half the screen height over the tangent of half the field of view: from there the view spans
    // exactly the screen's height at depth 0. For 1080 lines it is 540 / 0.41421, about 1303.7.
    const float distance = m_height * 0.5f / std::tan(UI_PI / 8.0f);
    if (ICamera* camera = m_perspective->GetCamera())
    {
        camera->SetProjection(0, UI_FOV, 0.0f);
        camera->SetAspect(aspect);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->SetPosition({0.0f, 0.0f, -distance});
        camera->UpdateMatrices();
        // The scaling below applies to this copy, and just to the column that yields depth, so x,
        // y and w stay as the camera computes them. Drawing with the camera's own matrix instead
        // would give other depths.
        m_uiProjection = camera->GetProjMatrix();
        // Depth measured in screen pixels: at depth 0 one world unit stays one pixel.
        for (int32_t row = 0; row < 4; ++row)
            m_uiProjection.m[row * 4 + 2] /= distance;
    }
    // This view takes the screen's height where the other takes a field of view, so the size of an
    // effect does not depend on its depth.
    if (ICamera* camera = m_orthographic->GetCamera())
    {
        camera->SetProjection(1, 0.0f, m_height);
        camera->SetAspect(aspect);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->SetPosition({0.0f, 0.0f, -UI_ORTHO_DISTANCE});
        camera->UpdateMatrices();
    }
}

// Creates an effect node under `id` and returns it borrowed: the reference that came with the
// creation goes into the map. Null means that the limit was reached or the object could not be
// created, and then nothing is stored.
SGraphicObject* SUiEffectManager::AddEffect(uint32_t id, const char* name)
{
    // The limit is tested before the id is looked up, so at the limit an id that is already stored
    // is refused too and its old effect stays.
    if (GetEffectCount() >= MAX_EFFECTS)
    {
        SGraphicOutputLine("Warning: Effect: ");
        for (const auto& entry : m_active)
        {
            IEffect* effect = EffectOf(entry.second);
            const char* resource = effect != nullptr ? effect->GetEffectResName() : nullptr;
            SGraphicOutputLine(std::string("Effect: ") + (resource != nullptr ? resource : ""));
        }
        SGraphicOutputLine("Warning: MaxUIEffect");
        return nullptr;
    }
    SObject* object = SCRuntime::CreateObjectByName("SEffect");
    SGraphicObject* node = dynamic_cast<SGraphicObject*>(object);
    IEffect* effect = dynamic_cast<IEffect*>(object);
    ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(object);
    // Later code uses the object through these three types. As an object lacking one of them is
    // turned away here, what the maps hold can be cast to an effect or a scene node without
    // another test.
    if (node == nullptr || effect == nullptr || sceneNode == nullptr)
    {
        if (object != nullptr)
            object->Release();
        return nullptr;
    }
    sceneNode->SetNodeId(id);
    sceneNode->SetSceneHost(m_host->GetSceneParts());
    effect->SetEffectRes(name);
    // During the walk in Update the new effect goes to the waiting map, because replacing an entry
    // of the active map could release the very effect that is being updated.
    std::map<uint32_t, SGraphicObject*>& target = m_walking != 0 ? m_waiting : m_active;
    // The lookup creates a null slot for a new id, which is filled below; with an id already
    // present it yields the older node, whose reference is dropped first.
    SGraphicObject*& slot = target[id];
    // A newer effect of the id replaces one still stored under it.
    if (slot != nullptr && slot != node)
        slot->Release();
    slot = node;
    return node;
}

// Returns a borrowed pointer, null for an unknown id. The search covers the active map alone, so
// an effect created during a walk is not found until the next Update has merged it.
SGraphicObject* SUiEffectManager::FindEffect(uint32_t id) const
{
    auto found = m_active.find(id);
    return found != m_active.end() ? found->second : nullptr;
}

// Drops the effect without notifying its callback. Outside a walk the result tells whether the id
// was active.
int32_t SUiEffectManager::RemoveEffect(uint32_t id)
{
    if (m_walking != 0)
    {
        // Erasing now could invalidate the iterator of the walk, so the id is noted for
        // ApplyWaiting. The result is 1 without a look at whether the effect exists.
        m_waitingStops[id] = id;
        return 1;
    }
    auto found = m_active.find(id);
    if (found == m_active.end())
        return 0;
    SGraphicObject* node = found->second;
    // The entry leaves the map before the release, so anything the release sets off no longer
    // finds the id.
    m_active.erase(found);
    node->Release();
    return 1;
}

// Creates a second effect from the same resource under a fresh id and returns that id, or -1 when
// the source is not active, has no resource name or the copy cannot be created. The fields are
// copied whole, callback and user data included, so the end of the copy is notified to the same
// callback as the end of the source.
int32_t SUiEffectManager::CloneEffect(uint32_t id)
{
    IEffect* source = EffectOf(FindEffect(id));
    const char* resource = source != nullptr ? source->GetEffectResName() : nullptr;
    if (resource == nullptr)
        return -1;
    const uint32_t cloneId = SObject::NewObjectId();
    const std::string name = resource;
    SGraphicObject* clone = AddEffect(cloneId, name.c_str());
    if (clone == nullptr)
        return -1;
    *EffectOf(clone)->GetUiEffectFields() = *source->GetUiEffectFields();
    // Position, orientation and scale live in the scene node and not in the copied fields, so they
    // are carried over separately.
    ISceneNode* from = SceneNodeOf(FindEffect(id));
    ISceneNode* to = SceneNodeOf(clone);
    to->SetPosition(from->GetWorldPosition(), 0);
    to->SetOrientation(from->GetOrientation());
    // One factor is set for the whole node, taken from x; this relies on the uniform scales that
    // the methods here set.
    to->SetScaleFactors(from->GetScaleFactors().x);
    EffectOf(clone)->SetUpdateMark(source->HasUpdateMark());
    // A screen-space effect's copy draws in a space of its own as well (the copied fields
    // place it where the source's lies).
    if (source->GetUiEffectFields()->screenSpace != 0)
        EffectOf(clone)->PlayAsUiEffect();
    // A copy of an effect bound to a scene node follows that node too.
    if (source->GetUiEffectFields()->attachNode != -1)
        EffectOf(clone)->SetFollowUiNode(source->GetUiEffectFields()->attachNode);
    return static_cast<int32_t>(cloneId);
}

// Takes a reference of its own, so the caller may drop its node before the pass is drawn; EndPass
// gives it back. A node added twice is drawn twice and released twice.
void SUiEffectManager::AddExtraNode(SGraphicObject* node)
{
    if (node == nullptr)
        return;
    node->AddRef();
    m_extraNodes.push_back(node);
}

// Hands the callback to the host, and does nothing when the effect has none. The field is not
// cleared, so the caller must take the effect out of the map to keep it from being notified again.
void SUiEffectManager::NotifyFinished(IEffect* effect)
{
    const SUiEffectFields* fields = effect->GetUiEffectFields();
    if (fields->callback == 0 || m_host == nullptr)
        return;
    m_host->PostUiEffectFinished(fields->callback, fields->userData);
}

// Merges what was set aside during the last walk. Stops come first and search both maps, so an
// effect that was created and stopped within one walk is released without having been updated.
void SUiEffectManager::ApplyWaiting()
{
    for (const auto& stop : m_waitingStops)
    {
        for (std::map<uint32_t, SGraphicObject*>* map : {&m_waiting, &m_active})
        {
            auto found = map->find(stop.first);
            if (found != map->end())
            {
                found->second->Release();
                map->erase(found);
            }
        }
    }
    m_waitingStops.clear();
    // The reference moves along with the pointer into an empty slot. If the id is still active,
    // the active effect stays and the waiting one is released, unlike in AddEffect, where the
    // newer one wins.
    for (auto& entry : m_waiting)
    {
        SGraphicObject*& slot = m_active[entry.first];
        if (slot != nullptr)
            entry.second->Release();
        else
            slot = entry.second;
    }
    m_waiting.clear();
}

// Advances the active effects by one frame and drops those that have ended, in this order: merge
// the waiting changes, then walk the map with additions and removals diverted.
void SUiEffectManager::Update(float dt, float dilation)
{
    // Undoes the time dilation: a dt of 0.008 at a dilation of 0.5 gives 0.016 unscaled seconds.
    // With a dilation of zero or less there is nothing to divide by, and dt is taken as it is.
    const float unscaled = dilation > 0.0f ? dt / dilation : dt;
    ApplyWaiting();
    // From here until the flag is cleared, AddEffect and RemoveEffect leave the active map alone,
    // which keeps `it` valid while effects run their updates.
    m_walking = 1;
    for (auto it = m_active.begin(); it != m_active.end();)
    {
        SGraphicObject* node = it->second;
        IEffect* effect = EffectOf(node);
        const SUiEffectFields* fields = effect != nullptr ? effect->GetUiEffectFields() : nullptr;
        // An effect that died (its file did not load) never plays: it leaves like a finished
        // one, so that whoever waits for its end hears of it.
        if (fields == nullptr || fields->finished != 0 || effect->IsFinished() != 0 ||
            effect->HasDied() != 0 || (fields->done[0] != 0 && fields->done[1] != 0))
        {
            // Notified before the release, while the fields can still be read.
            if (effect != nullptr)
                NotifyFinished(effect);
            node->Release();
            // The erased iterator is dead, so the walk goes on from the one erase returns, and
            // `continue` skips the increment at the end.
            it = m_active.erase(it);
            continue;
        }
        if (effect->IsPlaying() != 0 || effect->HasUpdateMark() != 0)
        {
            // Effects that follow scaled time slow down with the scene; the others get the
            // unscaled step and keep their pace.
            const float seconds = fields->scaledTime != 0 ? dt : unscaled;
            ISceneNode* sceneNode = SceneNodeOf(node);
            // An emitter that places effects of its own does so in the update: an effect that
            // a widget turned has them turn with it.
            m_oriented = fields->oriented;
            UiWithoutOverride(effect, [&] { sceneNode->Update(seconds); });
            m_oriented = 0;
        }
        ++it;
    }
    m_walking = 0;
}

// Empties both emitter batches and opens them, so that emitters drawn next gather their geometry
// there. FlushEmitterBatches has to follow, or the gathered geometry is discarded by the next
// reset.
void SUiEffectManager::ResetEmitterBatches()
{
    for (uint32_t i = 0; m_host != nullptr && i < 2; ++i)
        if (SEmitterBatch* batch = m_host->GetEmitterBatch(i))
        {
            batch->Clear();
            batch->SetBatching(1);
        }
}

// Submits and then draws what both batches gathered, under the transforms set at that moment, and
// closes them. Whoever goes on drawing batched effects has to call ResetEmitterBatches again.
void SUiEffectManager::FlushEmitterBatches(IRenderInterface* renderInterface, SViewport* view,
                                           int32_t value1, int32_t value2)
{
    for (uint32_t i = 0; m_host != nullptr && i < 2; ++i)
        if (SEmitterBatch* batch = m_host->GetEmitterBatch(i))
        {
            batch->Submit(renderInterface, view, static_cast<uint32_t>(value1),
                          static_cast<uint32_t>(value2));
            batch->Render(renderInterface, view, static_cast<uint32_t>(value1),
                          static_cast<uint32_t>(value2));
            batch->SetBatching(0);
        }
}

// Draws one effect between a reset and a flush made by the caller. On both paths the batches are
// open again on return, so the caller can draw the next effect and flush once at the end.
void SUiEffectManager::DrawEffect(IRenderInterface* renderInterface, SGraphicObject* node,
                                  SViewport* view, int32_t value1, int32_t value2)
{
    IEffect* effect = EffectOf(node);
    if (effect == nullptr)
        return;
    const SUiEffectFields* fields = effect->GetUiEffectFields();
    ICamera* camera = view->GetCamera();
    if (fields == nullptr || fields->screenSpace == 0 || camera == nullptr)
    {
        // Without a space of its own, the effect shares the view matrix with its neighbours and
        // can join the batch already open.
        UiWithoutOverride(effect, [&] { effect->RenderInUiLayer(renderInterface, view); });
        return;
    }
    // The effect draws at the origin of its own space, which the view matrix places: what was
    // batched before it is drawn first (the order stays), then the effect on its own.
    FlushEmitterBatches(renderInterface, view, value1, value2);
    ResetEmitterBatches();
    // With row vectors the left matrix acts first: a point goes from the effect's own space into
    // the manager's view space, then through the camera.
    const SMatrix4 placed = UiSpaceMatrix(*fields) * camera->GetViewMatrix();
    renderInterface->SetTransform(1, &placed);
    UiWithoutOverride(effect, [&] { effect->RenderInUiLayer(renderInterface, view); });
    // This flush has to come while the placed matrix is still set; after the view matrix is
    // restored, the geometry would be drawn at the wrong place.
    FlushEmitterBatches(renderInterface, view, value1, value2);
    ResetEmitterBatches();
    renderInterface->SetTransform(1, &camera->GetViewMatrix());
}

// Draws the active effects of one layer, then the extra nodes of that layer. Nothing happens until
// SetScreenSize has created the views. Effects are drawn in ascending order of id, the order of
// the map, so of two in a layer the larger id comes later.
void SUiEffectManager::Render(IRenderInterface* renderInterface, int32_t layer, int32_t value1,
                              int32_t value2)
{
    if (renderInterface == nullptr || m_renderDisabled != 0 || !m_perspective)
        return;
    m_layerValues[0] = value1;
    m_layerValues[1] = value2;
    if (layer != 0)
    {
        // Layers other than 0 are drawn with the depth function overridden, so earlier depth does
        // not hide them. The matching branch at the end lifts the override and pops the state; a
        // return between the two would leave both in force.
        renderInterface->SetDepthFuncOverride(1, UI_DEPTH_ALWAYS);
        renderInterface->PushState();
    }
    SViewport* view = m_perspective.get();
    ICamera* camera = view->GetCamera();
    if (!m_active.empty())
    {
        ResetEmitterBatches();
        renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
        if (camera != nullptr)
            renderInterface->SetTransform(1, &camera->GetViewMatrix());
        renderInterface->SetTransform(2, &m_uiProjection);
        for (const auto& entry : m_active)
        {
            IEffect* effect = EffectOf(entry.second);
            const SUiEffectFields* fields = effect->GetUiEffectFields();
            // Hiding affects this test and not Update, so a hidden effect keeps running and
            // reappears at its current point in time.
            if (fields->layer == layer && effect->IsPlaying() != 0 && fields->hidden == 0)
                DrawEffect(renderInterface, entry.second, view, value1, value2);
        }
        FlushEmitterBatches(renderInterface, view, value1, value2);
    }
    if (!m_extraNodes.empty())
    {
        // The flush above closed the batches, and drawing may have changed the transforms, so the
        // second list sets up everything anew.
        ResetEmitterBatches();
        renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
        if (camera != nullptr)
            renderInterface->SetTransform(1, &camera->GetViewMatrix());
        renderInterface->SetTransform(2, &m_uiProjection);
        for (SGraphicObject* node : m_extraNodes)
        {
            IEffect* effect = EffectOf(node);
            // Extra nodes are drawn whether or not they are playing or hidden; being listed for
            // the pass is enough.
            if (effect != nullptr && effect->GetUiEffectFields()->layer == layer)
                DrawEffect(renderInterface, node, view, value1, value2);
        }
        FlushEmitterBatches(renderInterface, view, value1, value2);
    }
    if (layer != 0)
    {
        renderInterface->SetDepthFuncOverride(0, UI_DEPTH_DEFAULT);
        renderInterface->PopState();
    }
}

// Ends the life of the extra nodes. Render leaves the list in place, so passes for different
// layers can draw from it before this call.
void SUiEffectManager::EndPass()
{
    for (SGraphicObject* node : m_extraNodes)
        node->Release();
    m_extraNodes.clear();
}

// Keeps the styles whose effect is active. The result points into `styles`, which therefore must
// neither be changed nor destroyed while the list is in use.
std::vector<const SUiEffectRenderStyle*>
SUiEffectManager::ListStyles(const std::vector<SUiEffectRenderStyle>& styles) const
{
    std::vector<const SUiEffectRenderStyle*> listed;
    for (const SUiEffectRenderStyle& style : styles)
        if (FindEffect(static_cast<uint32_t>(style.effectId)) != nullptr)
            listed.push_back(&style);
    return listed;
}

// Sets the transforms for drawing on a widget and raises the flags, which EndStyles must lower
// again. Both views have to exist, which DrawableStyles checks beforehand.
SViewport* SUiEffectManager::BeginStyles(IRenderInterface* renderInterface, int32_t orthographic)
{
    SViewport* view = orthographic != 0 ? m_orthographic.get() : m_perspective.get();
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    if (ICamera* camera = view->GetCamera())
    {
        renderInterface->SetTransform(1, &camera->GetViewMatrix());
        // The orthographic view uses its camera's projection as it is; the perspective one uses
        // the copy whose depth is measured in pixels.
        renderInterface->SetTransform(2, orthographic != 0 ? &camera->GetProjMatrix()
                                                           : &m_uiProjection);
    }
    // The emitters lay their geometry out while the effects are drawn: the flags tell them to
    // turn by each effect's UI rotation.
    m_oriented = 1;
    m_drawing3D = orthographic != 0 ? 0 : 1;
    return view;
}

// Lowers the flags only; the transforms set by BeginStyles stay as they are for the caller.
void SUiEffectManager::EndStyles()
{
    m_oriented = 0;
    m_drawing3D = 0;
}

std::vector<const SUiEffectRenderStyle*>
SUiEffectManager::DrawableStyles(IRenderInterface* renderInterface,
                                 const std::vector<SUiEffectRenderStyle>& styles) const
{
    // SetScreenSize creates the two views together, so testing the perspective one answers for the
    // orthographic one as well.
    if (renderInterface == nullptr || !m_perspective || styles.empty())
        return {};
    return ListStyles(styles);
}

// Puts an effect on its widget before it is drawn. The rotation applies to both kinds of effect;
// one with a space of its own keeps its place, since its origin comes from its fields and not from
// the style.
void SUiEffectManager::PlaceStyle(const SUiEffectRenderStyle& style, const SMatrix4& widget,
                                  const SQuaternion& orientation, IEffect* effect,
                                  ISceneNode* sceneNode)
{
    effect->SetUiRotation(orientation);
    SUiEffectFields* fields = effect->GetUiEffectFields();
    fields->oriented = 1;
    if (fields->screenSpace != 0)
        return;
    // The style's point is in the widget's own coordinates. The widget matrix, with its
    // perspective division, turns it into screen pixels, which ScreenToWorld then converts; the
    // style's `reserved` value serves as the depth.
    SVector3 point{static_cast<float>(style.x), static_cast<float>(style.y), 0.0f};
    STransformPointsProjected(widget, &point, &point, 1);
    sceneNode->SetPosition(ScreenToWorld(point.x, point.y, static_cast<float>(style.reserved)), 0);
    // Cancels a move in progress, which would otherwise carry the effect away from the widget on
    // the next update.
    fields->moving = 0;
}

// Places and draws a widget's effects in one go through the emitter batches, in the order of the
// styles.
void SUiEffectManager::RenderStyles(IRenderInterface* renderInterface,
                                    const std::vector<SUiEffectRenderStyle>& styles,
                                    const SUiTransform& transform, int32_t orthographic,
                                    int32_t value1, int32_t value2)
{
    const std::vector<const SUiEffectRenderStyle*> listed = DrawableStyles(renderInterface, styles);
    if (listed.empty())
        return;
    const SMatrix4 widget = SUiTransform::MainMatrix(transform.translation, transform.rotation,
                                                     transform.pivot, transform.scale);
    const SQuaternion orientation = UiWidgetOrientation(transform.rotation);
    ResetEmitterBatches();
    SViewport* view = BeginStyles(renderInterface, orthographic);
    for (const SUiEffectRenderStyle* style : listed)
    {
        SGraphicObject* node = FindEffect(static_cast<uint32_t>(style->effectId));
        IEffect* effect = EffectOf(node);
        ISceneNode* sceneNode = SceneNodeOf(node);
        if (effect == nullptr || sceneNode == nullptr)
            continue;
        PlaceStyle(*style, widget, orientation, effect, sceneNode);
        // Placing comes before this test, so an effect that is not playing is already where it
        // belongs when it starts.
        if (effect->IsPlaying() != 0)
            DrawEffect(renderInterface, node, view, value1, value2);
    }
    // The batches are drawn while the transforms and flags of BeginStyles still hold.
    FlushEmitterBatches(renderInterface, view, value1, value2);
    EndStyles();
}

// First half of drawing in two steps: places the effects and lets their emitters lay out geometry,
// which SubmitStyles draws later. The layer values are stored before any effect is drawn, because
// they name the slots the geometry goes to.
void SUiEffectManager::UpdateStyles(IRenderInterface* renderInterface,
                                    const std::vector<SUiEffectRenderStyle>& styles,
                                    const SUiTransform& transform, int32_t orthographic,
                                    int32_t value1, int32_t value2)
{
    const std::vector<const SUiEffectRenderStyle*> listed = DrawableStyles(renderInterface, styles);
    if (listed.empty())
        return;
    m_layerValues[0] = value1;
    m_layerValues[1] = value2;
    const SMatrix4 widget = SUiTransform::MainMatrix(transform.translation, transform.rotation,
                                                     transform.pivot, transform.scale);
    const SQuaternion orientation = UiWidgetOrientation(transform.rotation);
    SViewport* view = BeginStyles(renderInterface, orthographic);
    for (const SUiEffectRenderStyle* style : listed)
    {
        SGraphicObject* node = FindEffect(static_cast<uint32_t>(style->effectId));
        IEffect* effect = EffectOf(node);
        ISceneNode* sceneNode = SceneNodeOf(node);
        if (effect == nullptr || sceneNode == nullptr)
            continue;
        PlaceStyle(*style, widget, orientation, effect, sceneNode);
        // Drawn straight: the emitters find no batch open and hand their geometry on as the
        // caller's mode asks (to the shared buffers of the layer values' slots).
        if (effect->IsPlaying() != 0)
            UiWithoutOverride(effect, [&] { effect->RenderInUiLayer(renderInterface, view); });
    }
    EndStyles();
}

// Second half of the two steps; UpdateStyles has to run first with the same styles and layer
// values. Positions are not computed again, as the first half has left them in the scene nodes, so
// just the rotation is derived from the widget's transform.
void SUiEffectManager::SubmitStyles(IRenderInterface* renderInterface,
                                    const std::vector<SUiEffectRenderStyle>& styles,
                                    const SUiTransform& transform, int32_t orthographic,
                                    int32_t value1, int32_t value2)
{
    const std::vector<const SUiEffectRenderStyle*> listed = DrawableStyles(renderInterface, styles);
    if (listed.empty())
        return;
    m_layerValues[0] = value1;
    m_layerValues[1] = value2;
    const SQuaternion orientation = UiWidgetOrientation(transform.rotation);
    SViewport* view = BeginStyles(renderInterface, orthographic);
    ICamera* camera = view->GetCamera();
    for (const SUiEffectRenderStyle* style : listed)
    {
        IEffect* effect = EffectOf(FindEffect(static_cast<uint32_t>(style->effectId)));
        if (effect == nullptr)
            continue;
        effect->SetUiRotation(orientation);
        // Only what the update drew has its geometry where the emitters draw it from.
        if (effect->IsPlaying() == 0)
            continue;
        // Unlit, as the emitter batches draw: the UI's own lighting stays with the UI.
        renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
        // An effect with its own space needs the same view matrix here as in DrawEffect. It is set
        // for this effect alone and replaced by the camera's before the next one.
        const SUiEffectFields* fields = effect->GetUiEffectFields();
        const bool ownSpace = fields->screenSpace != 0 && camera != nullptr;
        if (ownSpace)
        {
            const SMatrix4 placed = UiSpaceMatrix(*fields) * camera->GetViewMatrix();
            renderInterface->SetTransform(1, &placed);
        }
        effect->SubmitEmitters(renderInterface, view, value1, value2);
        if (ownSpace)
            renderInterface->SetTransform(1, &camera->GetViewMatrix());
    }
    EndStyles();
}

// The render side of the facade's operations.

void SUiEffectManager::PlayUiEffect(uint32_t id, const SUiEffectDesc& desc,
                                    const SCallbackPair& callback)
{
    // The returned pointer is used throughout, and not FindEffect, because an effect created
    // during a walk is still in the waiting map and would not be found.
    SGraphicObject* node = AddEffect(id, desc.name);
    if (node == nullptr)
    {
        SGraphicOutputLine(std::string(" Play UIEffect error: Create SceneNode failure Name: ") +
                           desc.name);
        return;
    }
    IEffect* effect = EffectOf(node);
    ISceneNode* sceneNode = SceneNodeOf(node);
    SUiEffectFields* fields = effect->GetUiEffectFields();
    // Both other types count as fixed; the variant differs from the plain fixed type by one field.
    const int32_t fixed = desc.type != SUiEffectDesc::TYPE_LAUNCHED ? 1 : 0;
    fields->renderFlags |= SUiEffectFields::RENDER_UI;
    fields->uiFlag = 1;
    fields->variant = desc.type == SUiEffectDesc::TYPE_VARIANT ? 1 : 0;
    fields->paramC = desc.effectParamC;
    effect->SetUpdateMark(desc.marked);

    SVector3 start =
        ScreenToWorld(static_cast<float>(desc.startX), static_cast<float>(desc.startY), 0.0f);
    // For an attached effect the projected centre of the node's box replaces the given start
    // point. If there is no main view or the node is not found, startX and startY remain in force.
    if (desc.attachNode != -1 && m_host != nullptr && m_host->GetMainView() != nullptr)
    {
        if (ISceneNode* attached = SceneNodeOf(m_host->FindSceneNode(desc.attachNode)))
        {
            const SBox box = attached->GetWorldBox();
            const SVector3 centre{(box.minimum.x + box.maximum.x) * 0.5f,
                                  (box.minimum.y + box.maximum.y) * 0.5f,
                                  (box.minimum.z + box.maximum.z) * 0.5f};
            const SVector3 screen = m_host->GetMainView()->Project(centre);
            // Depth is dropped, so the effect starts in the plane where one unit is one pixel,
            // however far away the node stands.
            start = ScreenToWorld(screen.x, screen.y, 0.0f);
        }
    }
    fields->startPoint = start;
    const SVector3 target =
        ScreenToWorld(static_cast<float>(desc.targetX), static_cast<float>(desc.targetY), 0.0f);
    if (fixed)
    {
        fields->hasTarget = desc.hasTarget != 0 ? 1 : 0;
        if (desc.hasTarget != 0)
            fields->targetPoint = target;
    }
    else
    {
        fields->targetPoint = target;
        // The launch direction is the direction to the target, turned by up to 90 degrees to
        // either side within the screen plane. With the target straight to the right, towards is
        // (1, 0, 0), and an angle of pi/2 gives (0, 1, 0), straight up. If start and target
        // coincide, the direction is zero.
        const SVector3 towards = UiNormalise({target.x - start.x, target.y - start.y, 0.0f});
        const float angle = UiLaunchAngle(m_host);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        fields->launchDirection =
            UiNormalise({towards.x * c - towards.y * s, towards.x * s + towards.y * c, 0.0f});
        // A launched effect has a target whatever desc.hasTarget says, since its direction is
        // derived from one.
        fields->hasTarget = 1;
    }
    fields->callback = callback.callback;
    fields->userData = callback.userData;
    fields->speedFactor = 1.0f;
    fields->effectType = fixed ? SUiEffectFields::TYPE_FIXED : SUiEffectFields::TYPE_LAUNCHED;
    fields->scalePercent = desc.scalePercent;
    fields->paramA = desc.effectParamA;
    fields->paramB = desc.effectParamB;
    fields->layer = desc.layer;
    // A launched effect keeps the values its fields were created with. That is why the test at the
    // end reads fields->attachNode and not the description.
    if (fixed)
    {
        fields->screenSpace = desc.screenSpace;
        fields->attachNode = desc.attachNode;
    }
    const SQuaternion roll = UiRollOf(static_cast<float>(desc.rotation) * UI_PI / 180.0f);
    sceneNode->SetPosition(start, 0);
    // The percentage becomes a factor: 150 gives 1.5.
    sceneNode->SetScaleFactors(static_cast<float>(desc.scalePercent) / 100.0f);
    sceneNode->SetOrientation(roll);
    effect->ResetLocalTransform(1);
    if (fixed && desc.screenSpace != 0)
    {
        // The effect stays at the origin of its own space; the space keeps the start point and
        // the rotation.
        fields->spaceOrigin = start;
        fields->spaceRotation = roll;
        effect->PlayAsUiEffect();
    }
    // An effect bound to a scene node stands over the node's screen point from now on.
    if (fields->attachNode != -1)
        effect->SetFollowUiNode(fields->attachNode);
}

// A soft stop leaves the effect in the map until Update finds it finished, drops it and notifies
// its callback. A hard stop removes it by id, and no callback is notified.
void SUiEffectManager::StopUiEffect(uint32_t id, int32_t soft)
{
    SGraphicObject* node = FindEffect(id);
    if (node == nullptr)
        return;
    if (soft != 0)
    {
        if (IEffect* effect = EffectOf(node))
            effect->Stop();
        return;
    }
    RemoveEffect(id);
}

// Moves an effect to a screen pixel at depth 0. An unknown id is ignored.
void SUiEffectManager::SetUiEffectPos(uint32_t id, int32_t x, int32_t y)
{
    SGraphicObject* object = FindEffect(id);
    IEffect* effect = EffectOf(object);
    ISceneNode* node = SceneNodeOf(object);
    if (effect == nullptr || node == nullptr)
        return;
    const SVector3 point = ScreenToWorld(static_cast<float>(x), static_cast<float>(y), 0.0f);
    SUiEffectFields* fields = effect->GetUiEffectFields();
    // An effect with its own space is drawn at that space's origin, so the space is moved and the
    // node stays where it is.
    if (fields->screenSpace != 0)
        fields->spaceOrigin = point;
    else
        node->SetPosition(point, 0);
}

// Records a move relative to the current position; the effect is not displaced here. The given
// callback replaces the one stored earlier, which will then not be notified, and a second call
// restarts the move from the position reached.
void SUiEffectManager::MoveUiEffect(uint32_t id, int32_t dx, int32_t dy, uint32_t time,
                                    int32_t speed, const SCallbackPair& callback)
{
    SGraphicObject* object = FindEffect(id);
    IEffect* effect = EffectOf(object);
    ISceneNode* node = SceneNodeOf(object);
    if (effect == nullptr || node == nullptr)
        return;
    SUiEffectFields* fields = effect->GetUiEffectFields();
    // Starts from whichever position SetUiEffectPos would write, so that the move continues from
    // where the effect is seen.
    const SVector3 position =
        fields->screenSpace != 0 ? fields->spaceOrigin : node->GetWorldPosition();
    const SVector3 scale = node->GetScaleFactors();
    fields->moving = 1;
    fields->moveStart = position;
    // dy counts pixels downwards and is therefore subtracted: from (0, 0, 0), dx = 100 and dy = 50
    // lead to (100, -50, 0). A time of 500 milliseconds becomes 0.5 seconds.
    fields->moveEnd = {position.x + static_cast<float>(dx), position.y - static_cast<float>(dy),
                       position.z};
    fields->moveDuration = static_cast<float>(time) * 0.001f;
    fields->moveElapsed = 0.0f;
    // A speed of 200 percent gives a factor of 2.0; zero or a negative speed falls back to normal
    // speed.
    fields->speedFactor = speed > 0 ? static_cast<float>(speed) / 100.0f : 1.0f;
    fields->moveSize = (scale.x + scale.y + scale.z) / 3.0f;
    fields->callback = callback.callback;
    fields->userData = callback.userData;
}

void SUiEffectManager::SetUiEffectScale(uint32_t id, uint32_t percent)
{
    if (ISceneNode* node = SceneNodeOf(FindEffect(id)))
        node->SetScaleFactors(static_cast<float>(percent) / 100.0f);
}

// Takes the scale as a factor and not as a percentage, and ignores effects whose fields do not ask
// for an exact scale.
void SUiEffectManager::SetUiEffectExactScale(uint32_t id, float scale)
{
    SGraphicObject* object = FindEffect(id);
    IEffect* effect = EffectOf(object);
    if (effect != nullptr && effect->GetUiEffectFields()->exactScale != 0)
        SceneNodeOf(object)->SetScaleFactors(scale);
}

void SUiEffectManager::SetHideUiEffect(uint32_t id, int32_t hide)
{
    // The lowest bit decides: 1 hides, while 0 and 2 both show.
    if (IEffect* effect = EffectOf(FindEffect(id)))
        effect->GetUiEffectFields()->hidden = hide & 1;
}

// Moves the end point alone; the start point and the flag that says whether there is a target stay
// as PlayUiEffect set them.
void SUiEffectManager::UpdateUiLineEffect(uint32_t id, int32_t x, int32_t y)
{
    if (IEffect* effect = EffectOf(FindEffect(id)))
        effect->GetUiEffectFields()->targetPoint =
            ScreenToWorld(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

// Ends the active effects at once, notifying each callback before the release. Effects in the
// waiting map are not touched.
void SUiEffectManager::ClearAllUiPlayOneceEffect()
{
    std::map<uint32_t, SGraphicObject*> active;
    // The swap empties the active map first, so code reached through a notification or release
    // sees no effect that is about to go, and cannot disturb this loop by changing the map.
    active.swap(m_active);
    for (auto& entry : active)
    {
        if (IEffect* effect = EffectOf(entry.second))
            NotifyFinished(effect);
        entry.second->Release();
    }
}
