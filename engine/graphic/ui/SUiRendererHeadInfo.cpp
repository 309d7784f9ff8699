/*
 * Keeps the textures shown above scene nodes, from creation through appear and disappear
 * animations to drawing. The public methods post commands, and the underscore methods carry them
 * out on the render thread. Live head infos are listed by node in m_headInfos with their textures
 * in m_textures; those that are vanishing move to m_fading until Update has played their animation
 * out. Content arrives as a Begin, Add and End sequence that copies geometry into the head info's
 * state. Each pass collects the visible ones, sorts them, turns their content into screen vertices
 * in m_sprite and draws these.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SAttackInfoState.h"
#include "engine/graphic/ui/SHeadInfoTextureState.h"
#include "engine/graphic/ui/SReadUiRecord.h"
#include "engine/graphic/ui/SUiEffectManager.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISceneNodeHeadInfoTexture.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IUiAttackInfoMaterial.h"

namespace
{
constexpr float HEAD_APPEAR_SECONDS = 0.8f;
constexpr float HEAD_DISAPPEAR_SECONDS = 0.5f;
// Over the 0.5 seconds of disappearing this makes -2 * 0.5 = -1, which takes fadeValue from 1 to
// 0.
constexpr float HEAD_FADE_RATE = -2.0f; // per second while disappearing
// Squared distances beyond which distance-limited head infos are not drawn: from the focus
// node, and from the camera without one; the second of each pair holds for fading ones.
constexpr float HEAD_FOCUS_LIMITS[2] = {64000000.0f, 16000000.0f};
// Squared so that no root is needed: the focus limits are distances of 8000 and 4000, the camera
// limits about 8158 and 4308.
constexpr float HEAD_CAMERA_LIMITS[2] = {66560000.0f, 18560000.0f};
constexpr float HEAD_TOWARDS_CAMERA = 50.0f;
constexpr float HEAD_CAMERA_OFFSET = 180.0f;
// Applies to a whole pass, not to one head info.
constexpr int32_t HEAD_MAX_EFFECTS = 128;
constexpr int32_t HEAD_DEPTH_ALWAYS = 7;
constexpr uint32_t HEAD_UI_VERTEX_TYPE = 1;
constexpr uint32_t HEAD_PRIMITIVE_LINES = 1;
constexpr uint32_t HEAD_PRIMITIVE_TRIANGLES = 3;
constexpr int32_t HEAD_EFFECT_SLOTS[2] = {6, 7};

// Written by the posting method and read back as the same type by its Exec function, so a change
// of fields must suit both.
struct SHeadCreateArgs
{
    int32_t id;
    int32_t width;
    int32_t height;
    int32_t nodeId;
    int32_t fade;
    int32_t anchorKind;
    int32_t distanceLimit;
    int32_t cameraOffset;
};

// Shared by several commands. For ClearEffectFromHeadInfo the id field carries that method's value
// argument, which the Exec function does not pass on.
struct SHeadNodeArgs
{
    int32_t nodeId;
    int32_t id;
};

// The fields run x, y, id, unlike the parameters of BeginAddRenderTargetQueue, which start with
// the id.
struct SHeadBeginArgs
{
    int32_t x;
    int32_t y;
    int32_t id;
};

struct SHeadAddArgs
{
    int32_t id;
    uint32_t key;
};

// ReservedSlot43 uses this too and sends its flag in the id field.
struct SHeadIdArgs
{
    int32_t id;
};

struct SHeadEffectArgs
{
    int32_t effectId;
    int32_t nodeId;
    int32_t value;
    int32_t x;
    int32_t y;
};

// Rises slowly, fast in the middle, slowly to its end: constant acceleration that turns at
// half time.
float HeadEaseInOut(float p)
{
    // The two halves meet at 0.5: p = 0.25 gives 0.125, p = 0.5 gives 0.5 and p = 0.75 gives
    // 0.875.
    return p < 0.5f ? 2.0f * p * p : 1.0f - 2.0f * (1.0f - p) * (1.0f - p);
}

// Like the other Exec functions here, it drops the command when SReadUiRecord returns no renderer.
void ExecCreateSceneNodeHeadTexture(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadCreateArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_CreateSceneNodeHeadTexture(a.id, a.width, a.height, a.nodeId, a.fade,
                                              a.anchorKind, a.distanceLimit, a.cameraOffset);
}

void ExecDestorySceneNodeHeadTexture(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadNodeArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_DestorySceneNodeHeadTexture(a.nodeId, a.id);
}

// Hiding goes by texture id alone; the node id in the record is not used.
void ExecHideSceneNodeHeadTexture(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadNodeArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_HideSceneNodeHeadTexture(a.id);
}

void ExecBeginAddRenderTargetQueue(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadBeginArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_BeginAddRenderTargetQueue(a.id, a.x, a.y);
}

void ExecAddRenderTargetQueue(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadAddArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_AddRenderTargetQueue(a.id, a.key);
}

void ExecEndAddRenderTargetQueue(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadIdArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_EndAddRenderTargetQueue(a.id);
}

// The value field of the record is not handed on.
void ExecAddEffectToHeadInfo(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadEffectArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_AddEffectToHeadInfo(a.effectId, a.nodeId, a.x, a.y);
}

void ExecClearEffectFromHeadInfo(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadNodeArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_ClearEffectFromHeadInfo(a.nodeId);
}

void ExecSetHeadInfoVisible(SGraphic*, const uint8_t* record, uint32_t size)
{
    SHeadIdArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_SetHeadInfoVisible(a.id);
}

// Removes the cloned instances from the effect manager before forgetting their numbers; once the
// list is cleared, nothing here could name them for removal. Without a manager just the list is
// emptied.
void ClearHeadEffects(SHeadInfoTextureState& state)
{
    if (SUiEffectManager* effects = g_UiEffectManager.load())
        for (const STargetUiEffect& effect : state.effects)
            effects->RemoveEffect(effect.instance);
    state.effects.clear();
}

// A vector too short to have a direction gives zero, so a camera standing right at the anchor adds
// no offset instead of causing a division by zero.
SVector3 HeadNormalised(const SVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 1e-6f ? v * (1.0f / length) : SVector3::ZERO;
}

// Left squared because it is compared with the squared limits above.
float HeadDistanceSquared(const SVector3& a, const SVector3& b)
{
    const SVector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Screen rectangle of a head info: left, top, right, bottom and depth.
struct SHeadRect
{
    float left;
    float top;
    float right;
    float bottom;
    float z;
};

// The head info's rectangle over its node (the anchor kinds).
SHeadRect ComputeHeadInfoScreenRect(const SHeadInfoTextureState& state, ISceneNode* node,
                                    ISkeletalInstance* skeletal, SViewport* view,
                                    uint32_t downSample)
{
    // Without a camera the position falls back to the origin and the axes to world x and y.
    ICamera* camera = view->GetCamera();
    const SVector3 position = node->GetWorldPosition();
    const SBox box = node->GetWorldBox();
    const SVector3 centre = (box.minimum + box.maximum) * 0.5f;
    // The top centre of the world box is the anchor for nodes without a skeletal mesh; for the
    // others the head height above the node's position replaces it.
    SVector3 anchor{centre.x, box.maximum.y, centre.z};
    if (skeletal != nullptr && skeletal->GetMesh() != nullptr)
        anchor = position + SVector3{0.0f, skeletal->GetHeadHeight(), 0.0f};
    const SVector3 cameraPosition = camera != nullptr ? camera->GetPosition(0) : SVector3::ZERO;
    const SVector3 right = camera != nullptr ? camera->GetRight(0) : SVector3{1.0f, 0.0f, 0.0f};
    const SVector3 up = camera != nullptr ? camera->GetUp(0) : SVector3{0.0f, 1.0f, 0.0f};
    // Moves the anchor itself, so it affects just the kinds that build on it. Kinds 5 to 8 start
    // from the box centre or the node's position and are not shifted.
    if (state.cameraOffset != 0)
        anchor = anchor + HeadNormalised(cameraPosition - anchor) * HEAD_CAMERA_OFFSET;
    // Measured along the world x axis, not along the camera's right.
    const float halfWidth = (box.maximum.x - box.minimum.x) * 0.5f;
    // The animated scale enters here, so a head info grows and shrinks around its projected point.
    const float width = static_cast<float>(state.width) * state.scale;
    const float height = static_cast<float>(state.height) * state.scale;
    SVector3 point;
    // Where the projected point lies in the rectangle: 0 left or top, 0.5 centre, 1 right or
    // bottom.
    float across = 0.5f;
    float down = 1.0f;
    switch (state.anchorKind)
    {
    case 1:
    case 2:
    {
        // Kind 1 stands to the left of the anchor and kind 2 to the right. With across at 1 the
        // right edge touches the point, with 0 the left edge, so the rectangle extends away from
        // the node.
        const float side = state.anchorKind == 1 ? -1.0f : 1.0f;
        point = anchor + right * (side * std::max(0.8f * halfWidth, 5.0f)) + up * 40.0f +
                HeadNormalised(cameraPosition - anchor) * HEAD_TOWARDS_CAMERA;
        across = state.anchorKind == 1 ? 1.0f : 0.0f;
        down = 0.5f;
        break;
    }
    // The offset is multiplied by the scale too: at scale 0 the point lies on the anchor, and it
    // moves outwards as the head info grows.
    case 4:
        point = anchor +
                (right * 50.0f + HeadNormalised(cameraPosition - anchor) * 50.0f) * state.scale;
        break;
    case 5:
        point = centre;
        down = 0.5f;
        break;
    case 6:
    case 7:
    case 8:
    {
        // The least sideways distance for kinds 7 and 8: a skeletal node with a half width of 25
        // would give 20 and is raised to 30. Kind 6 has side 0 and stays centred on the position.
        const float least = skeletal != nullptr ? 30.0f : 5.0f;
        const float side = state.anchorKind == 7 ? -1.0f : (state.anchorKind == 8 ? 1.0f : 0.0f);
        point = position + right * (side * std::max(0.8f * halfWidth, least)) +
                HeadNormalised(cameraPosition - position);
        break;
    }
    default:
        point = anchor + HeadNormalised(cameraPosition - anchor) * HEAD_TOWARDS_CAMERA;
        break;
    }
    const SVector3 screen = view->Project(point);
    // A 200 by 50 head info at point (400, 300) with across 0.5 and down 1 spans 300 to 500 and
    // 250 to 300, so its bottom edge rests on the point.
    SHeadRect rect{screen.x - width * across, screen.y - height * down,
                   screen.x - width * across + width, screen.y - height * down + height, screen.z};
    if (downSample != 0)
    {
        // Halves the rectangle around its own centre: 300 to 500 by 250 to 300 becomes 350 to 450
        // by 262.5 to 287.5.
        const float cx = (rect.left + rect.right) * 0.5f;
        const float cy = (rect.top + rect.bottom) * 0.5f;
        rect = SHeadRect{cx - width * 0.25f, cy - height * 0.25f, cx + width * 0.25f,
                         cy + height * 0.25f, rect.z};
    }
    return rect;
}
} // namespace

// The logic thread's halves.

void SUiRenderer::CreateSceneNodeHeadTexture(int32_t id, int32_t width, int32_t height,
                                             int32_t nodeId, int32_t fade, int32_t anchorKind,
                                             int32_t distanceLimit, int32_t cameraOffset)
{
    m_host->PostCommand(
        &ExecCreateSceneNodeHeadTexture,
        SHeadCreateArgs{id, width, height, nodeId, fade, anchorKind, distanceLimit, cameraOffset},
        0, "CreateSceneNodeHeadTexture");
}

// An id of -1 stands for every head info of the node.
void SUiRenderer::DestorySceneNodeHeadTexture(int32_t nodeId, int32_t id)
{
    m_host->PostCommand(&ExecDestorySceneNodeHeadTexture, SHeadNodeArgs{nodeId, id}, 0,
                        "DestorySceneNodeHeadTexture");
}

void SUiRenderer::HideSceneNodeHeadTexture(int32_t nodeId, int32_t id)
{
    m_host->PostCommand(&ExecHideSceneNodeHeadTexture, SHeadNodeArgs{nodeId, id}, 0,
                        "HideSceneNodeHeadTexture");
}

// Starts a new content list. Expected order: this call, one AddRenderTargetQueue for each key,
// then EndAddRenderTargetQueue; keys that arrive after the end are not taken into the content.
void SUiRenderer::BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y)
{
    m_host->PostCommand(&ExecBeginAddRenderTargetQueue, SHeadBeginArgs{x, y, id}, 0,
                        "BeginAddRenderTargetQueue");
}

void SUiRenderer::AddRenderTargetQueue(int32_t id, uint32_t key)
{
    // The command looks the key up in m_geometry, so vertices still waiting in the batches must be
    // posted before it, or the key would be absent or out of date.
    FlushGeometryBatches();
    m_host->PostCommand(&ExecAddRenderTargetQueue, SHeadAddArgs{id, key}, 0,
                        "AddRenderTargetQueue");
}

void SUiRenderer::EndAddRenderTargetQueue(int32_t id)
{
    m_host->PostCommand(&ExecEndAddRenderTargetQueue, SHeadIdArgs{id}, 0,
                        "EndAddRenderTargetQueue");
}

void SUiRenderer::AddEffectToHeadInfo(int32_t effectId, int32_t nodeId, int32_t value, int32_t x,
                                      int32_t y)
{
    m_host->PostCommand(&ExecAddEffectToHeadInfo, SHeadEffectArgs{effectId, nodeId, value, x, y}, 0,
                        "AddEffectToHeadInfo");
}

void SUiRenderer::ClearEffectFromHeadInfo(int32_t nodeId, int32_t value)
{
    m_host->PostCommand(&ExecClearEffectFromHeadInfo, SHeadNodeArgs{nodeId, value}, 0,
                        "ClearEffectFromHeadInfo");
}

void SUiRenderer::ReservedSlot43(int32_t flag)
{
    // The pass reads the flag on the render thread: it travels in order with the head infos.
    m_host->PostCommand(&ExecSetHeadInfoVisible, SHeadIdArgs{flag}, 0, "ReservedSlot43");
}

// The render thread's halves.

SHeadInfoTextureState* SUiRenderer::FindHeadInfo(int32_t id) const
{
    // Null covers both an id without a texture and a texture that is not a head info; callers use
    // this to tell head infos from other textures.
    ISceneNodeHeadInfoTexture* head = dynamic_cast<ISceneNodeHeadInfoTexture*>(FindTexture(id));
    return head != nullptr ? head->GetHeadInfoState() : nullptr;
}

// Destroys the m_geometry buffers under the listed keys. The copies in content.geometry belong to
// the state and are not touched.
void SUiRenderer::DropContentKeys(SHeadInfoTextureState& state)
{
    for (uint32_t key : state.content.keys)
        m_geometry.DestoryGeomeBuffer(key);
}

// Makes a head info for a node or reuses the one already listed there under this id. Returns 1
// when it is ready, 0 when the node has no skeletal mesh, the id belongs to another kind of
// texture or creation fails. A nonzero fade makes it appear with an animation, and later disappear
// with one.
int32_t SUiRenderer::_CreateSceneNodeHeadTexture(int32_t id, int32_t width, int32_t height,
                                                 int32_t nodeId, int32_t fade, int32_t anchorKind,
                                                 int32_t distanceLimit, int32_t cameraOffset)
{
    SGraphicObject* node = nullptr;
    ISkeletalInstance* skeletal = FindSkeletal(nodeId, &node);
    if (node == nullptr)
        return 0;
    auto parked = m_fading.find(id);
    if (parked != m_fading.end())
    {
        ISceneNodeHeadInfoTexture* head = dynamic_cast<ISceneNodeHeadInfoTexture*>(parked->second);
        // A vanishing head info of the same id and node gives way at once to its successor. One
        // that belongs to another node plays on.
        if (head != nullptr && head->GetHeadInfoState()->nodeId == nodeId)
            ReleaseHeadInfo(id);
    }
    if (skeletal == nullptr || skeletal->GetMesh() == nullptr)
        return 0;
    // The id is taken by a texture of another kind, which must not be destroyed for this.
    if (FindTexture(id) != nullptr && FindHeadInfo(id) == nullptr)
        return 0;
    // This adds an entry for the node if there was none, which is why the failure path below
    // removes an empty one again.
    SHeadInfoDesc& desc = m_headInfos[nodeId];
    auto listed = desc.textures.find(id);
    SHeadInfoTextureState* state = FindHeadInfo(id);
    if (listed != desc.textures.end() && state != nullptr)
    {
        // Asking again with the same fade value only drops the effects; size, anchor and any
        // running animation stay as they are. With another value the existing texture is set up
        // afresh below.
        if (listed->second.fade == fade)
        {
            ClearHeadEffects(*state);
            return 1;
        }
        listed->second.fade = fade;
    }
    else
    {
        // A head info of this id listed under another node moves here: the other listing must
        // not take the new texture for its own.
        _DestroyTexture(id);
        for (auto& other : m_headInfos)
            if (other.first != nodeId)
                other.second.textures.erase(id);
        // The state is looked up anew, because an earlier pointer would belong to the texture just
        // destroyed.
        if (CreateRegistered(id, "SSceneNodeHeadInfoTexture") == nullptr ||
            (state = FindHeadInfo(id)) == nullptr)
        {
            _DestroyTexture(id);
            if (desc.textures.empty())
                m_headInfos.erase(nodeId);
            return 0;
        }
        desc.textures[id].fade = fade;
    }
    ClearHeadEffects(*state);
    state->anchorKind = anchorKind;
    state->scaleFlag = 1.0f;
    state->width = width;
    state->height = height;
    state->distanceLimit = distanceLimit;
    state->cameraOffset = cameraOffset;
    state->nodeId = nodeId;
    // A reused state may still hold values of an earlier animation, so both animations are stopped
    // and their values set to the fully visible end.
    state->disappearPending = 0;
    state->fadeValue = 1.0f;
    state->scale = 1.0f;
    state->fade.active = 0;
    state->scaleAnim.active = 0;
    if (fade != 0)
    {
        // Grows from nothing to full size, accelerating for half the time, then slowing.
        state->scale = 0.0f;
        // The first argument is the change, not the target: the updates add each step's delta to
        // scale, so 0 plus a total of 1 ends at 1.
        state->scaleAnim.Start(1.0f, HEAD_APPEAR_SECONDS, &HeadEaseInOut);
    }
    return 1;
}

// Ends a parked head info for good: effects, geometry buffers and then the texture reference that
// m_fading held. Does nothing for an id that is not parked.
void SUiRenderer::ReleaseHeadInfo(int32_t id)
{
    auto parked = m_fading.find(id);
    if (parked == m_fading.end())
        return;
    SGraphicObject* texture = parked->second;
    // Taken out of the map before the release, so that no entry is left pointing to a released
    // texture.
    m_fading.erase(parked);
    if (ISceneNodeHeadInfoTexture* head = dynamic_cast<ISceneNodeHeadInfoTexture*>(texture))
    {
        ClearHeadEffects(*head->GetHeadInfoState());
        DropContentKeys(*head->GetHeadInfoState());
    }
    if (texture != nullptr)
        texture->Release();
}

// Takes head infos off a node. Those with a fade are parked in m_fading to shrink away, the others
// are destroyed at once; in both cases the listing goes immediately.
void SUiRenderer::_DestorySceneNodeHeadTexture(int32_t nodeId, int32_t id)
{
    auto desc = m_headInfos.find(nodeId);
    if (desc == m_headInfos.end())
        return;
    std::map<int32_t, SUiHeadElem>& textures = desc->second.textures;
    for (auto listed = textures.begin(); listed != textures.end();)
    {
        if (id != -1 && listed->first != id)
        {
            ++listed;
            continue;
        }
        const int32_t textureId = listed->first;
        SHeadInfoTextureState* state = FindHeadInfo(textureId);
        if (state != nullptr && listed->second.fade != 0)
        {
            // Parked with its disappear animation; the update releases it when that ends.
            auto registered = m_textures.find(textureId);
            SGraphicObject* texture = registered->second;
            // The reference moves from m_textures to m_fading without a release. This frees the id
            // in m_textures, so a new texture can use it while the old one vanishes.
            m_textures.erase(registered);
            // An older parked texture of this id must go first: the assignment below would
            // overwrite its pointer and leave its reference unreleased.
            if (m_fading.count(textureId) != 0)
                ReleaseHeadInfo(textureId);
            m_fading[textureId] = texture;
            state->nodeId = nodeId;
            state->fade.Start(HEAD_FADE_RATE * HEAD_DISAPPEAR_SECONDS, HEAD_DISAPPEAR_SECONDS,
                              nullptr);
            // Starts from the current scale: a head info still growing at 0.4 shrinks by 0.4 and
            // so ends at 0, not below.
            state->scaleAnim.Start(-state->scale, HEAD_DISAPPEAR_SECONDS, &HeadEaseInOut);
            state->disappearPending = 1;
        }
        else if (state != nullptr)
        {
            ClearHeadEffects(*state);
            DropContentKeys(*state);
            _DestroyTexture(textureId);
        }
        // Also reached when no state was found, in which case just the stale listing is removed.
        listed = textures.erase(listed);
    }
    if (textures.empty())
        m_headInfos.erase(desc);
}

// CollectHeadInfos then passes it over, while listing, content and effects remain.
void SUiRenderer::_HideSceneNodeHeadTexture(int32_t id)
{
    if (SHeadInfoTextureState* state = FindHeadInfo(id))
        state->shown = 0;
}

// Opens the content of a head info or, failing that, of an attack info with this id. Copied
// geometry of a head info stays in its map, but drawing goes by the key list, so old entries
// without a listed key are not drawn.
void SUiRenderer::_BeginAddRenderTargetQueue(int32_t id, int32_t x, int32_t y)
{
    SUiTargetContent* content = nullptr;
    if (SHeadInfoTextureState* head = FindHeadInfo(id))
    {
        content = &head->content;
    }
    else if (SAttackInfoState* billboard = FindAttackInfo(id))
    {
        content = &billboard->content;
        content->geometry.clear();
    }
    if (content == nullptr)
        return;
    content->offsetX = x;
    content->offsetY = y;
    // While this is 0, CollectHeadInfos leaves out a head info that has no effects, so half-filled
    // content does not appear by itself.
    content->complete = 0;
    content->keys.clear();
}

// Moves one geometry buffer into the open content: the data is copied, then the original in
// m_geometry is destroyed. The original goes even if the id has no content or the content is
// already complete, so a key can be handed over just once.
void SUiRenderer::_AddRenderTargetQueue(int32_t id, uint32_t key)
{
    const SGeomeBufferRenderData* data = m_geometry.FindRenderData(key);
    if (data == nullptr)
        return;
    SUiTargetContent* content = nullptr;
    if (SHeadInfoTextureState* head = FindHeadInfo(id))
        content = &head->content;
    else if (SAttackInfoState* billboard = FindAttackInfo(id))
        content = &billboard->content;
    if (content != nullptr && content->complete == 0)
    {
        // The order of the keys is the order in which their vertices are appended for drawing.
        content->keys.push_back(key);
        content->geometry[key] = *data;
    }
    m_geometry.DestoryGeomeBuffer(key);
}

// Closes the content, which makes it drawable and shuts out further keys until the next begin.
void SUiRenderer::_EndAddRenderTargetQueue(int32_t id)
{
    if (SHeadInfoTextureState* head = FindHeadInfo(id))
        head->content.complete = 1;
    else if (SAttackInfoState* billboard = FindAttackInfo(id))
        billboard->content.complete = 1;
}

// Puts an effect on the first of the node's head infos that has a state, and returns after that
// one. An effect with the same effectId there is only moved, so repeated calls do not pile up
// instances.
void SUiRenderer::_AddEffectToHeadInfo(int32_t effectId, int32_t nodeId, int32_t x, int32_t y)
{
    auto desc = m_headInfos.find(nodeId);
    if (desc == m_headInfos.end())
        return;
    for (const auto& listed : desc->second.textures)
    {
        SHeadInfoTextureState* state = FindHeadInfo(listed.first);
        if (state == nullptr)
            continue;
        for (STargetUiEffect& effect : state->effects)
            if (effect.effectId == effectId)
            {
                effect.x = x;
                effect.y = y;
                return;
            }
        SUiEffectManager* effects = g_UiEffectManager.load();
        const int32_t instance =
            effects != nullptr ? effects->CloneEffect(static_cast<uint32_t>(effectId)) : -1;
        // A negative instance means that there was no manager or no clone, and nothing is added.
        if (instance >= 0)
            state->effects.push_back(
                STargetUiEffect{effectId, x, y, static_cast<uint32_t>(instance)});
        return;
    }
}

// Unlike adding, this reaches all head infos listed for the node.
void SUiRenderer::_ClearEffectFromHeadInfo(int32_t nodeId)
{
    auto desc = m_headInfos.find(nodeId);
    if (desc == m_headInfos.end())
        return;
    for (const auto& listed : desc->second.textures)
        if (SHeadInfoTextureState* state = FindHeadInfo(listed.first))
            ClearHeadEffects(*state);
}

void SUiRenderer::Update(float seconds)
{
    m_lastStep = seconds;
    UpdateHeadInfos(seconds);
    UpdateAttackInfos(seconds);
    ProcessPendingAttackInfo(seconds);
}

// Advances the animations of listed and parked head infos and removes those that are finished or
// whose texture has gone.
void SUiRenderer::UpdateHeadInfos(float seconds)
{
    for (auto desc = m_headInfos.begin(); desc != m_headInfos.end();)
    {
        std::map<int32_t, SUiHeadElem>& textures = desc->second.textures;
        for (auto listed = textures.begin(); listed != textures.end();)
        {
            SHeadInfoTextureState* state = FindHeadInfo(listed->first);
            // The texture can be destroyed by id without its listing being told; the listing is
            // dropped here.
            if (state == nullptr)
            {
                listed = textures.erase(listed);
                continue;
            }
            if (listed->second.fade != 0)
            {
                // Each step adds only its own delta, so the scale is a running sum of the eased
                // curve.
                if (state->scaleAnim.Advance(seconds) != 0)
                    state->scale += state->scaleAnim.lastDelta;
                // Puts the scale at exactly 1 once growth is over, so rounding left by the summed
                // deltas does not stay.
                if (state->scaleAnim.active == 0 && state->disappearPending == 0)
                    state->scale = 1.0f;
                if (state->fade.Advance(seconds) != 0)
                    state->fadeValue += state->fade.lastDelta;
                if (state->scaleAnim.active == 0 && state->disappearPending != 0)
                {
                    ClearHeadEffects(*state);
                    DropContentKeys(*state);
                    _DestroyTexture(listed->first);
                    listed = textures.erase(listed);
                    continue;
                }
            }
            ++listed;
        }
        // Empty nodes are removed so that RenderHeadInfoPass can return early when m_headInfos is
        // empty.
        if (textures.empty())
            desc = m_headInfos.erase(desc);
        else
            ++desc;
    }
    // Parked head infos play their disappear animation out, undrawn, and then go.
    for (auto parked = m_fading.begin(); parked != m_fading.end();)
    {
        ISceneNodeHeadInfoTexture* head = dynamic_cast<ISceneNodeHeadInfoTexture*>(parked->second);
        SHeadInfoTextureState* state = head != nullptr ? head->GetHeadInfoState() : nullptr;
        if (state != nullptr)
        {
            if (state->scaleAnim.Advance(seconds) != 0)
                state->scale += state->scaleAnim.lastDelta;
            if (state->fade.Advance(seconds) != 0)
                state->fadeValue += state->fade.lastDelta;
        }
        if (state == nullptr || state->scaleAnim.active == 0)
        {
            const int32_t id = parked->first;
            // Step on before the release: ReleaseHeadInfo erases this entry, which would leave the
            // iterator invalid.
            ++parked;
            ReleaseHeadInfo(id);
            continue;
        }
        ++parked;
    }
}

// Fills the element list with the head infos to draw in this pass. Nodes are tested first for
// scene, visibility, view and mesh, then each of their head infos for content and distance.
// Positions and scales are filled in later by RenderHeadInfoPass.
void SUiRenderer::CollectHeadInfos(SViewport* view)
{
    std::vector<SSpriteUiVertexStream::SHeadInfoRenderElem>& elems = m_sprite.GetHeadInfoElems();
    elems.clear();
    ICamera* camera = view->GetCamera();
    ISceneNode* focus = dynamic_cast<ISceneNode*>(m_host->GetFocusNode());
    const SVector3 from = focus != nullptr
                              ? focus->GetWorldPosition()
                              : (camera != nullptr ? camera->GetPosition(0) : SVector3::ZERO);
    // The limits must match the point the distance is measured from, so both depend on the focus
    // node.
    const float* limits = focus != nullptr ? HEAD_FOCUS_LIMITS : HEAD_CAMERA_LIMITS;
    for (const auto& desc : m_headInfos)
    {
        SGraphicObject* nodeObject = nullptr;
        ISkeletalInstance* skeletal = FindSkeletal(desc.first, &nodeObject);
        ISceneNode* node = dynamic_cast<ISceneNode*>(nodeObject);
        if (node == nullptr || node->GetSceneManager() == nullptr ||
            (node->GetStatusFlags() & ISceneNode::STATUS_VISIBLE) == 0 ||
            (camera != nullptr && camera->IsBoxVisible(node->GetWorldBox()) == 0) ||
            (skeletal != nullptr && skeletal->GetMesh() == nullptr))
            continue;
        const float d2 = HeadDistanceSquared(node->GetWorldPosition(), from);
        for (const auto& listed : desc.second.textures)
        {
            SHeadInfoTextureState* state = FindHeadInfo(listed.first);
            if (state == nullptr || state->shown == 0)
                continue;
            // Effects alone are enough to be drawn; without them the content must be complete and
            // not empty.
            if (state->effects.empty() &&
                (state->content.complete == 0 || state->content.keys.empty()))
                continue;
            // With a focus node 5000 away the squared distance is 25000000: a head info without
            // fade is below 64000000 and stays, one with fade is past 16000000 and is left out. A
            // distanceLimit of 0 skips the test.
            if (state->distanceLimit != 0 && ((listed.second.fade == 0 && d2 > limits[0]) ||
                                              (listed.second.fade != 0 && d2 >= limits[1])))
                continue;
            SSpriteUiVertexStream::SHeadInfoRenderElem elem;
            // Points into the node's map, so the element is valid only while the listing stays
            // unchanged; the pass clears the list at its end.
            elem.elem = &listed.second;
            elem.textureId = listed.first;
            elem.node = nodeObject;
            elem.texture = FindTexture(listed.first);
            elem.distanceSquared = d2;
            elems.push_back(elem);
        }
    }
}

// Appends a content's vertices to m_sprite, placed by the matrix and faded by alpha from 0 to 255.
// The stored geometry keeps its own coordinates and colours, so the same content can be placed
// anew in each pass.
void SUiRenderer::AppendSpriteContent(SUiTargetContent& content, const SMatrix4& matrix,
                                      uint32_t alpha)
{
    std::vector<SUiBatchElement>& batches = m_sprite.GetBatches();
    std::vector<_SUiVertex>& out = m_sprite.GetVertices();
    for (uint32_t key : content.keys)
    {
        auto found = content.geometry.find(key);
        if (found == content.geometry.end())
            continue;
        SGeomeBufferRenderData& data = found->second;
        // The loop below reads data.transformed, so that must be brought up to date first.
        RefreshTransformedVertices(data);
        SUiBatchElement* open = batches.empty() ? nullptr : &batches.back();
        AppendRunBatches(
            data, SUiBatchElement(), batches, open,
            [&out] { return static_cast<int32_t>(out.size()); },
            [&out, &data, &matrix, alpha](int32_t first, int32_t count)
            {
                const float* m = matrix.m;
                for (int32_t i = first; i < first + count; ++i)
                {
                    const _SUiVertex& v = data.transformed[static_cast<size_t>(i)];
                    _SUiVertex w = v;
                    // Vertices are row vectors with the translation in m[12] to m[14]: x 100 with
                    // a scale of 0.5 and a left edge of 300 lands at 350.
                    w.x = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
                    w.y = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
                    w.z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
                    // The device reads the colour with red and blue the other way round.
                    const uint32_t c = v.colour;
                    // Scales the vertex alpha and rounds to the nearest value: 200 with alpha 128
                    // gives (25600 + 127) / 255 = 100. An alpha of 255 leaves it unchanged.
                    const uint32_t a = (((c >> 24) & 0xFFu) * alpha + 127u) / 255u;
                    // 0xFF112233 becomes 0xFF332211 at full alpha.
                    w.colour =
                        (a << 24) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
                    out.push_back(w);
                }
            });
    }
}

// Draws what AppendSpriteContent gathered, in batch order and with pixel coordinates mapped to the
// view. Device state is pushed before and popped after, so the two calls must stay paired.
void SUiRenderer::DrawSprites(IRenderInterface* renderInterface, SViewport* view)
{
    std::vector<SUiBatchElement>& batches = m_sprite.GetBatches();
    if (m_sprite.GetVertices().empty() || batches.empty())
        return;
    const float w = static_cast<float>(view->Width);
    const float h = static_cast<float>(view->Height);
    SMatrix4 projection = SMatrix4::IDENTITY;
    // Maps pixels to the range -1 to 1 with y turned downwards, shifted by half a pixel to the
    // left and up. At a width of 800, x = 0 becomes -1 - 1/800 and x = 400 becomes -1/800. A zero
    // side gives 0 instead of a division by zero.
    projection.m[0] = w != 0.0f ? 2.0f / w : 0.0f;
    projection.m[5] = h != 0.0f ? -2.0f / h : 0.0f;
    projection.m[10] = 1.0f;
    projection.m[12] = -1.0f - (w != 0.0f ? 1.0f / w : 0.0f);
    projection.m[13] = 1.0f + (h != 0.0f ? 1.0f / h : 0.0f);
    projection.m[14] = 0.0f;
    renderInterface->PushState();
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(1, &SMatrix4::IDENTITY);
    renderInterface->SetTransform(2, &projection);
    NormaliseTexelCoordinates(batches, m_sprite.GetVertices());
    // Comes after the last change to the vertices and before the stream is bound for drawing.
    m_sprite.IncrementRevision();
    renderInterface->SetFog(0, nullptr, 0.0f, 0.0f);
    // The sprites carry their colours in their vertices: unlit, whatever a model drawn before left.
    renderInterface->SetLighting(0, 0, 1, 0, nullptr, 0);
    renderInterface->SetIndexStream(nullptr);
    renderInterface->SetCullMode(0);
    // The depth test passes everywhere, so batches cover each other in drawing order. The override
    // is taken back explicitly before the state is popped.
    renderInterface->SetDepthFuncOverride(1, HEAD_DEPTH_ALWAYS);
    SVertexStream* streams[1] = {&m_sprite};
    if (renderInterface->SetVertexFormat(HEAD_UI_VERTEX_TYPE, streams) != 0)
        for (const SUiBatchElement& element : batches)
        {
            if (element.count == 0)
                continue;
            SGraphicObject* texture = FindTexture(element.textureId);
            // A texture that is not loaded leaves its batch out of this pass. Loading is requested
            // only if none is pending, so repeated passes do not ask again meanwhile.
            if (texture != nullptr && texture->IsLoaded() == 0)
            {
                if (texture->IsPending() == 0)
                    texture->LoadOverlapped(2);
                continue;
            }
            SGraphicObject* material = texture;
            // Lines, kind 1, may be drawn without a texture and keep a null material; other kinds
            // get the fallback.
            if (texture == nullptr && element.kind != 1)
                material = Fallback(FALLBACK_C);
            if (renderInterface->SetMaterial(dynamic_cast<IMaterialSource*>(material)) == 0)
                continue;
            const uint32_t first = static_cast<uint32_t>(element.first);
            const uint32_t count = static_cast<uint32_t>(element.count);
            // Six vertices make three lines or two triangles.
            if (element.kind == 1)
                renderInterface->DrawPrimitive(HEAD_PRIMITIVE_LINES, first, count / 2, 0, count,
                                               first);
            else
                renderInterface->DrawPrimitive(HEAD_PRIMITIVE_TRIANGLES, first, count / 3, 0, count,
                                               first);
        }
    renderInterface->SetDepthFuncOverride(0, HEAD_DEPTH_ALWAYS);
    renderInterface->PopState();
}

// Runs the whole pass for one view: collect, sort, compute each rectangle, gather effects and
// vertices, then draw. It returns before touching m_sprite when there is nothing listed or the
// visible flag is 0.
void SUiRenderer::RenderHeadInfoPass(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || view == nullptr || m_headInfos.empty() ||
        m_headInfoVisible == 0)
        return;
    CollectHeadInfos(view);
    std::vector<SSpriteUiVertexStream::SHeadInfoRenderElem>& elems = m_sprite.GetHeadInfoElems();
    if (elems.size() >= 2)
        std::sort(elems.begin(), elems.end(), &SSpriteUiVertexStream::CompareHeadInfoElem);
    // Vertices and batches are cleared together, since the batches refer to positions in the
    // vertex list.
    m_sprite.ClearVertices();
    m_sprite.GetBatches().clear();
    const uint32_t downSample = m_host->GetQualityTable().GetDownSample();
    std::vector<SUiEffectRenderStyle>& effectStyles = m_headEffects;
    effectStyles.clear();
    for (SSpriteUiVertexStream::SHeadInfoRenderElem& elem : elems)
    {
        SHeadInfoTextureState* state = FindHeadInfo(elem.textureId);
        ISceneNode* node = dynamic_cast<ISceneNode*>(elem.node);
        if (state == nullptr || node == nullptr)
            continue;
        const SHeadRect rect = ComputeHeadInfoScreenRect(
            *state, node, dynamic_cast<ISkeletalInstance*>(elem.node), view, downSample);
        // Screen pixels per content unit, with animation and down sampling already included: a
        // width of 200 drawn across 100 pixels gives 0.5. A zero width gives 0 and avoids the
        // division.
        elem.scaleX = state->width != 0 ? (rect.right - rect.left) / state->width : 0.0f;
        elem.scaleY = state->height != 0 ? (rect.bottom - rect.top) / state->height : 0.0f;
        elem.x = rect.left;
        elem.y = rect.top;
        elem.z = rect.z;
        for (const STargetUiEffect& effect : state->effects)
        {
            // Ends only the effects of this head info; its sprite content is still appended below.
            if (static_cast<int32_t>(effectStyles.size()) >= HEAD_MAX_EFFECTS)
                break;
            const float scale = downSample != 0 ? 2.0f : 1.0f;
            // Effect positions follow the rectangle and are doubled when down sampling is on: x 10
            // at scale 0.5 and left 350 gives 355.5 * 2 = 711. Without it, x 10 at scale 1 and
            // left 300 gives 310.
            effectStyles.push_back(SUiEffectRenderStyle{
                static_cast<int32_t>((effect.x * elem.scaleX + rect.left + 0.5f) * scale),
                static_cast<int32_t>((effect.y * elem.scaleY + rect.top + 0.5f) * scale), 0,
                static_cast<int32_t>(effect.instance)});
        }
        // Takes content coordinates, which start at the top left corner, onto the rectangle at its
        // projected depth.
        SMatrix4 matrix = SMatrix4::IDENTITY;
        matrix.m[0] = elem.scaleX;
        matrix.m[5] = elem.scaleY;
        matrix.m[12] = rect.left;
        matrix.m[13] = rect.top;
        matrix.m[14] = rect.z;
        // Clamped because fadeValue is a sum of animation steps and may pass either end; outside 0
        // to 1 the conversion would leave the byte range. 0.5 becomes 128.
        const float alpha = std::min(std::max(state->fadeValue, 0.0f), 1.0f);
        AppendSpriteContent(state->content, matrix, static_cast<uint32_t>(alpha * 255.0f + 0.5f));
    }
    // The effects are handed over before the sprites are drawn, so sprites, which ignore depth,
    // come on top where both overlap.
    if (!effectStyles.empty())
        if (SUiEffectManager* effects = g_UiEffectManager.load())
            effects->RenderStyles(renderInterface, effectStyles, SUiTransform{}, 1,
                                  HEAD_EFFECT_SLOTS[0], HEAD_EFFECT_SLOTS[1]);
    DrawSprites(renderInterface, view);
    // The elements hold raw pointers to listings, nodes and textures that a later command or
    // update may remove, so none are kept between passes.
    elems.clear();
}
