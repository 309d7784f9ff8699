/*
 * Creates, animates, draws and destroys short-lived billboards above scene nodes, and answers
 * touch tests against bit masks. Calls from the logic thread are posted as commands, whose Exec
 * functions run the underscored methods on the render thread. A new billboard is set up at once
 * or, while grouping is on, queued in m_pending, which ProcessPendingAttackInfo empties one entry
 * at a time. SetupAttackInfo places it and starts its interpolators, UpdateAttackInfos steps them
 * by kind until the state is FINISHED and then destroys it, and RenderAttackInfoPass draws what is
 * active. These steps share m_attackInfos, keyed by texture id.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/graphic/ui/IUiHost.h"
#include "engine/graphic/ui/SAttackInfoState.h"
#include "engine/graphic/ui/SReadUiRecord.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/IUiAttackInfoMaterial.h"

namespace
{
constexpr float ATTACK_GROUP_INTERVAL = 0.2f; // seconds between two grouped billboards
constexpr float ATTACK_GROUP_DELAY = -1.0f;   // the first waits this much longer
// World units between the top of the node's box and the billboard, for the kinds below 6.
constexpr float ATTACK_ABOVE_BOX = 50.0f;
constexpr float ATTACK_RISE = 100.0f; // world units kinds 6 and 7 rise
// SetHitMask accepts slots 0 to 15, so m_hitMasks must hold at least this many.
constexpr int32_t ATTACK_MASKS = 16;

// Payload of the posted create command. CreateScenNodeInteractiveTexture fills it by position, so
// the order of the members must match its braces.
struct SAttackCreateArgs
{
    int32_t id;
    int32_t width;
    int32_t height;
    int32_t nodeId;
    int32_t kind;
};

void ExecCreateScenNodeInteractiveTexture(SGraphic*, const uint8_t* record, uint32_t size)
{
    // The arguments are used only when SReadUiRecord hands back a renderer; otherwise the command
    // does nothing.
    SAttackCreateArgs a{};
    if (SUiRenderer* renderer = SReadUiRecord(record, size, &a))
        renderer->_CreateScenNodeInteractiveTexture(a.id, a.width, a.height, a.nodeId, a.kind);
}

void ExecBegineCreateInteractiveTexture(SGraphic*, const uint8_t*, uint32_t)
{
    if (SUiRenderer* renderer = g_UiRenderer.load())
        renderer->_BegineCreateInteractiveTexture();
}

void ExecEndCreateInteractiveTexture(SGraphic*, const uint8_t*, uint32_t)
{
    if (SUiRenderer* renderer = g_UiRenderer.load())
        renderer->_EndCreateInteractiveTexture();
}

float AttackEaseOut(float p)
{
    return 1.0f - (1.0f - p) * (1.0f - p);
}

// The view billboards are placed through: the off-screen one while the post chain draws the
// scene into its targets.
SViewport* AttackView(IUiHost* host)
{
    SRenderPostProcessor* post = host->GetPostProcessor();
    if (post != nullptr && post->IsPostOn() != 0 && host->GetOffscreenView() != nullptr)
        return host->GetOffscreenView();
    return host->GetMainView();
}

// Advances interpolator `index` and adds its change to `value`.
void AttackAdvance(SAttackInfoState& b, int32_t index, float seconds, float* value)
{
    if (b.motion[index].Advance(seconds) != 0)
        *value += b.motion[index].lastDelta;
}

int32_t AttackEnded(const SAttackInfoState& b, int32_t index)
{
    return b.motion[index].active == 0 ? 1 : 0;
}

// Pops the scale from 0 to 1.5, settles it at 1.0, then fades over 1.9 s. The steps are separate
// ifs, not else branches, so the call that ends START also runs the first GROW step with the same
// t.
void AdvanceKind1(SAttackInfoState& b, float t)
{
    if (b.state & SAttackInfoState::START)
    {
        AttackAdvance(b, 1, t, &b.scale);
        if (AttackEnded(b, 1))
            b.state = (b.state & ~SAttackInfoState::START) | SAttackInfoState::GROW |
                      SAttackInfoState::FADE_READY;
    }
    if (b.state & SAttackInfoState::GROW)
    {
        AttackAdvance(b, 2, t, &b.scale);
        AttackAdvance(b, 6, t, &b.screenY);
        if (AttackEnded(b, 2))
            b.state &= ~SAttackInfoState::GROW;
    }
    // True only once both START and GROW are cleared. The rise (0.4 s) outlasts the settling (0.2
    // s), which is why FADING goes on advancing interpolator 6 and waits for it too.
    if (b.state == SAttackInfoState::FADE_READY)
    {
        b.state = SAttackInfoState::FADING;
        b.motion[5].Start(-b.alpha, 1.9f, nullptr);
    }
    else if (b.state == SAttackInfoState::FADING)
    {
        AttackAdvance(b, 6, t, &b.screenY);
        AttackAdvance(b, 5, t, &b.alpha);
        if (AttackEnded(b, 5) && AttackEnded(b, 6))
            b.state = SAttackInfoState::FINISHED;
    }
}

// Pops the scale to 1.2 and settles at 0.9 while rising; then it swells by 1.5 to 2.4 as it fades.
// Alpha is gone after 0.2 s, but the state waits for the 0.3 s swell as well.
void AdvanceKind2(SAttackInfoState& b, float t)
{
    if (b.state & SAttackInfoState::START)
    {
        AttackAdvance(b, 1, t, &b.scale);
        if (AttackEnded(b, 1))
            b.state = (b.state & ~SAttackInfoState::START) | SAttackInfoState::GROW;
    }
    if (b.state & SAttackInfoState::GROW)
    {
        AttackAdvance(b, 2, t, &b.scale);
        AttackAdvance(b, 6, t, &b.screenY);
        if (AttackEnded(b, 2) && AttackEnded(b, 6))
            b.state &= ~SAttackInfoState::GROW;
    }
    // Unlike kind 1 there is no FADE_READY flag here: no flags left at all means that START and
    // GROW are both done and the fade can start.
    if (b.state == 0)
    {
        b.state = SAttackInfoState::FADING;
        b.motion[4].Start(1.5f, 0.3f, &AttackEaseOut);
        b.motion[5].Start(-b.alpha, 0.2f, nullptr);
    }
    else if (b.state == SAttackInfoState::FADING)
    {
        AttackAdvance(b, 4, t, &b.scale);
        AttackAdvance(b, 5, t, &b.alpha);
        if (AttackEnded(b, 4) && AttackEnded(b, 5))
            b.state = SAttackInfoState::FINISHED;
    }
}

// Grows and rises together, holds, then fades. It serves kind 5 as well, through the default case
// in UpdateAttackInfos. Each call runs a single stage, and an unexpected state ends the billboard
// instead of leaving it on screen.
void AdvanceKind3(SAttackInfoState& b, float t)
{
    if (b.state == SAttackInfoState::START)
    {
        AttackAdvance(b, 1, t, &b.scale);
        AttackAdvance(b, 6, t, &b.screenY);
        if (AttackEnded(b, 1) && AttackEnded(b, 6))
            b.state = SAttackInfoState::GROW;
    }
    else if (b.state == SAttackInfoState::GROW)
    {
        AttackAdvance(b, 2, t, &b.scale);
        if (AttackEnded(b, 2))
        {
            b.state = SAttackInfoState::FADING;
            b.motion[5].Start(-b.alpha, 0.6f, nullptr);
        }
    }
    else if (b.state == SAttackInfoState::FADING)
    {
        AttackAdvance(b, 5, t, &b.alpha);
        if (AttackEnded(b, 5))
            b.state = SAttackInfoState::FINISHED;
    }
    else
    {
        b.state = SAttackInfoState::FINISHED;
    }
}

void AdvanceKind4(SAttackInfoState& b, float t)
{
    if (b.state == SAttackInfoState::START)
    {
        AttackAdvance(b, 5, t, &b.alpha);
        // Setup already put alpha at 1 and interpolator 5 adds to it, so it is brought back to 1
        // here; the fade then takes off exactly 1 and ends at 0.
        if (AttackEnded(b, 5))
            b.alpha = 1.0f;
        AttackAdvance(b, 6, t, &b.screenY);
        if (AttackEnded(b, 6))
            b.state = SAttackInfoState::FADING;
    }
    else if (b.state == SAttackInfoState::FADING)
    {
        AttackAdvance(b, 4, t, &b.alpha);
        AttackAdvance(b, 2, t, &b.scale);
        if (AttackEnded(b, 2))
            b.state = SAttackInfoState::FINISHED;
    }
}

// Kinds 6 and 7 have a single stage, for which FADE_READY stands. The rise moves the world
// position, not screenY, because RenderAttackInfoPass projects these kinds again at each draw and
// would overwrite a screen offset.
void AdvanceRising(SAttackInfoState& b, float t)
{
    if (b.state != SAttackInfoState::FADE_READY)
        return;
    AttackAdvance(b, 4, t, &b.alpha);
    b.alpha = std::min(std::max(b.alpha, 0.0f), 1.0f);
    AttackAdvance(b, 6, t, &b.world.y);
    if (AttackEnded(b, 6))
        b.state = SAttackInfoState::FINISHED;
}
} // namespace

// The logic thread's halves.

void SUiRenderer::CreateScenNodeInteractiveTexture(int32_t id, int32_t width, int32_t height,
                                                   int32_t nodeId, int32_t kind)
{
    m_host->PostCommand(&ExecCreateScenNodeInteractiveTexture,
                        SAttackCreateArgs{id, width, height, nodeId, kind}, 0,
                        "CreateScenNodeInteractiveTexture");
}

void SUiRenderer::BegineCreateInteractiveTexture()
{
    // A command without arguments is the bare header: the function to run and a payload size of 0.
    const SRecordHeader record{&ExecBegineCreateInteractiveTexture, 0};
    m_host->PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 0,
                              "BegineCreateInteractiveTexture");
}

void SUiRenderer::EndCreateInteractiveTexture()
{
    const SRecordHeader record{&ExecEndCreateInteractiveTexture, 0};
    m_host->PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 0,
                              "EndCreateInteractiveTexture");
}

// Returns 0 when the mask bit under the point is set and 1 otherwise; an id without a usable mask
// also gives 1. The first active slot with the id decides, so later slots with the same id are not
// read.
int32_t SUiRenderer::HitTestInteractiveTexture(int32_t id, int32_t x, int32_t y)
{
    for (const SUiHitMask& mask : m_hitMasks)
    {
        if (mask.active == 0 || mask.textureId != id)
            continue;
        if (mask.bits.empty() || mask.width <= 0 || mask.height <= 0)
            return 1;
        // A touch may lie outside the texture on either side: it reads the nearest edge.
        const int32_t column = std::min(std::max(x, 0), mask.width - 1);
        const int32_t row = std::min(std::max(y, 0), mask.height - 1);
        // Rows are stride bytes apart and the leftmost pixel is the highest bit. With stride 2,
        // column 10 of row 3 is byte 1 + 6 = 7, tested with 0x80 >> 2 = 0x20.
        const size_t byte = static_cast<size_t>(column / 8) +
                            static_cast<size_t>(row) * static_cast<size_t>(mask.stride);
        if (byte >= mask.bits.size())
            return 1;
        return (mask.bits[byte] & (0x80u >> (column % 8))) != 0 ? 0 : 1;
    }
    return 1;
}

int32_t SUiRenderer::SetHitMask(int32_t slot, int32_t id, int32_t width, int32_t height,
                                int32_t stride, const uint8_t* bits)
{
    if (slot < 0 || slot >= ATTACK_MASKS)
        return 0;
    SUiHitMask& mask = m_hitMasks[slot];
    // The slot is emptied before the arguments are checked, so a call with null bits or a bad size
    // returns 0 and also removes the mask that was there.
    mask = SUiHitMask{};
    // A row needs its width in bits rounded up to whole bytes: a width of 10 needs a stride of at
    // least 2.
    if (bits == nullptr || width <= 0 || height <= 0 || stride < (width + 7) / 8)
        return 0;
    mask.active = 1;
    mask.textureId = id;
    mask.width = width;
    mask.height = height;
    mask.stride = stride;
    // The bits are copied, so the caller may free its buffer after the call. It must supply stride
    // * height bytes.
    mask.bits.assign(bits, bits + static_cast<size_t>(stride) * static_cast<size_t>(height));
    return 1;
}

// The render thread's halves.

SAttackInfoState* SUiRenderer::FindAttackInfo(int32_t id) const
{
    IUiAttackInfoMaterial* billboard = dynamic_cast<IUiAttackInfoMaterial*>(FindTexture(id));
    return billboard != nullptr ? billboard->GetAttackInfoState() : nullptr;
}

// Returns 0 on failure and 1 when the request is dealt with, which includes an invisible node, for
// which nothing is created.
int32_t SUiRenderer::_CreateScenNodeInteractiveTexture(int32_t id, int32_t width, int32_t height,
                                                       int32_t nodeId, int32_t kind)
{
    SGraphicObject* nodeObject = m_host->FindSceneNode(nodeId);
    ISceneNode* node = dynamic_cast<ISceneNode*>(nodeObject);
    if (node == nullptr)
        return 0;
    if (FindTexture(id) != nullptr)
    {
        // Only a billboard that is still running or waiting is replaced. An id held by another
        // sort of texture, or by a finished billboard not yet destroyed, makes the call fail.
        // Replacement comes before the visibility test, so an invisible node still loses its old
        // billboard.
        SAttackInfoState* old = FindAttackInfo(id);
        if (old == nullptr || old->state == SAttackInfoState::FINISHED)
            return 0;
        _DestroyTexture(id);
    }
    if ((node->GetStatusFlags() & ISceneNode::STATUS_VISIBLE) == 0)
        return 1;
    SGraphicObject* billboard = CreateRegistered(id, "SUiAttackInfoMaterial");
    SAttackInfoState* state = FindAttackInfo(id);
    if (billboard == nullptr || state == nullptr)
    {
        _DestroyTexture(id);
        return 0;
    }
    m_attackInfos[id] = billboard;
    // Inactive until SetupAttackInfo runs; meanwhile UpdateAttackInfos and RenderAttackInfoPass
    // pass over it.
    state->active = 0;
    state->width = width;
    state->height = height;
    if (m_grouping != 0)
    {
        // Keeps the object alive while queued even if its id is destroyed;
        // ProcessPendingAttackInfo gives the reference back.
        billboard->AddRef(); // the waiting entry's
        m_pending.push_back(SGroupedInteractiveDesc{nodeId, kind, billboard});
        state->state = SAttackInfoState::WAITING;
    }
    else
    {
        SetupAttackInfo(billboard, nodeObject, kind);
    }
    return 1;
}

void SUiRenderer::_EndCreateInteractiveTexture()
{
    m_grouping = 0;
    // Counting starts at -1.0 and must reach 0.2, so the first queued billboard appears about 1.2
    // s after the group ends and the others about 0.2 s apart.
    m_groupTimer = ATTACK_GROUP_DELAY;
}

void SUiRenderer::SetupAttackInfo(SGraphicObject* billboard, SGraphicObject* nodeObject,
                                  int32_t kind)
{
    IUiAttackInfoMaterial* material = dynamic_cast<IUiAttackInfoMaterial*>(billboard);
    ISceneNode* node = dynamic_cast<ISceneNode*>(nodeObject);
    if (material == nullptr || node == nullptr)
        return;
    SAttackInfoState& b = *material->GetAttackInfoState();
    b.active = 1;
    b.alpha = 1.0f;
    b.kind = kind;
    // Kinds 1 to 5 grow from nothing through their interpolators, while 6 and 7 are full size from
    // the start.
    b.scale = kind >= 1 && kind <= 5 ? 0.0f : 1.0f;
    for (SCurveMotionInterpolation<float>& motion : b.motion)
        motion = SCurveMotionInterpolation<float>{};
    const SBox box = node->GetWorldBox();
    const SVector3 centre = (box.minimum + box.maximum) * 0.5f;
    SViewport* view = AttackView(m_host);
    if (kind >= 6)
    {
        // Centre plus half the height is the top of the box: for y from 0 to 180 that is 90 + 90 =
        // 180. The other kinds start at 180 + 50 = 230.
        b.world = SVector3{centre.x, centre.y + (box.maximum.y - box.minimum.y) * 0.5f, centre.z};
        if (view != nullptr)
        {
            const SVector3 screen = view->Project(b.world);
            b.screenX = screen.x;
            b.screenY = screen.y;
            b.screenZ = screen.z;
        }
        b.motion[6].Start(ATTACK_RISE, 1.0f, &AttackEaseOut);
        b.motion[4].Start(-1.0f, 1.0f, nullptr);
        b.state = SAttackInfoState::FADE_READY;
        return;
    }
    b.world = SVector3{centre.x, box.maximum.y + ATTACK_ABOVE_BOX, centre.z};
    if (view != nullptr)
    {
        // Projected just this once: kinds below 6 then move in screen space and do not follow the
        // node or the camera.
        const SVector3 screen = view->Project(b.world);
        b.screenX = screen.x;
        b.screenY = screen.y;
        b.screenZ = screen.z;
    }
    // A little sideways drift so that numbers over one target do not cover each other: the
    // camera's right axis seen on the screen is its x.
    const float drift = static_cast<float>(std::rand() % 41 - 20);
    // Between -40 and -60 pixels; negative because screen y grows downwards. Kind 4 uses a fixed
    // -80 instead.
    const float rise = -static_cast<float>(40 + std::rand() % 21);
    b.screenX += drift;
    b.state = SAttackInfoState::START;
    switch (kind)
    {
    case 1:
        b.motion[1].Start(1.5f, 0.2f, &AttackEaseOut);
        b.motion[2].Start(-0.5f, 0.2f, nullptr);
        b.motion[6].Start(rise, 0.4f, &AttackEaseOut);
        break;
    case 2:
        b.motion[1].Start(1.2f, 0.2f, &AttackEaseOut);
        b.motion[2].Start(-0.3f, 0.25f, nullptr);
        b.motion[6].Start(rise, 0.25f, &AttackEaseOut);
        break;
    case 4:
        b.motion[6].Start(-80.0f, 0.3f, &AttackEaseOut);
        b.motion[5].Start(1.0f, 0.1f, nullptr);
        b.motion[4].Start(-1.0f, 0.16f, nullptr);
        b.motion[2].Start(1.0f, 0.16f, nullptr);
        break;
    default: // kinds 3 and 5
        b.motion[1].Start(1.0f, 0.15f, &AttackEaseOut);
        b.motion[6].Start(rise, 0.3f, &AttackEaseOut);
        // A change of zero makes this a plain timer: AdvanceKind3 waits 0.5 s at full size before
        // it starts the fade.
        b.motion[2].Start(0.0f, 0.5f, nullptr);
        break;
    }
}

void SUiRenderer::UpdateAttackInfos(float seconds)
{
    for (auto entry = m_attackInfos.begin(); entry != m_attackInfos.end();)
    {
        IUiAttackInfoMaterial* material = dynamic_cast<IUiAttackInfoMaterial*>(entry->second);
        SAttackInfoState* b = material != nullptr ? material->GetAttackInfoState() : nullptr;
        if (b == nullptr || b->active == 0)
        {
            ++entry;
            continue;
        }
        // A finished billboard is destroyed on the update after the one that finished it. Kinds
        // outside 1 to 7 have no animation and go at their first update once active.
        if (b->state == SAttackInfoState::FINISHED || b->kind < 1 || b->kind > 7)
        {
            const int32_t id = entry->first;
            // Step on before destroying, so that the loop does not hold an iterator to the entry
            // being removed.
            ++entry;
            _DestroyTexture(id);
            continue;
        }
        switch (b->kind)
        {
        case 1:
            AdvanceKind1(*b, seconds);
            break;
        case 2:
            AdvanceKind2(*b, seconds);
            break;
        case 4:
            AdvanceKind4(*b, seconds);
            break;
        case 6:
        case 7:
            AdvanceRising(*b, seconds);
            break;
        default:
            AdvanceKind3(*b, seconds);
            break;
        }
        ++entry;
    }
}

// Sets up at most one queued billboard per call, and none while a group is still being collected.
void SUiRenderer::ProcessPendingAttackInfo(float seconds)
{
    if (m_grouping != 0 || m_pending.empty())
        return;
    m_groupTimer += seconds;
    if (m_groupTimer < ATTACK_GROUP_INTERVAL)
        return;
    m_groupTimer = 0.0f;
    // Copied, because the erase below destroys the element in the vector.
    const SGroupedInteractiveDesc next = m_pending.front();
    m_pending.erase(m_pending.begin());
    // The billboard may have gone or been made anew under its id meanwhile.
    int32_t registered = 0;
    // Compared by pointer, not by id, since the id may now belong to a newer billboard. The
    // queue's reference keeps the old object alive, so its address cannot have been reused.
    for (const auto& entry : m_attackInfos)
        if (entry.second == next.billboard)
            registered = 1;
    if (registered)
    {
        SGraphicObject* node = m_host->FindSceneNode(next.nodeId);
        if (node != nullptr)
        {
            SetupAttackInfo(next.billboard, node, next.kind);
        }
        else if (IUiAttackInfoMaterial* material =
                     dynamic_cast<IUiAttackInfoMaterial*>(next.billboard))
        {
            // The node is gone, so there is nothing to place it over. It must be active as well as
            // FINISHED, or UpdateAttackInfos would skip it and never destroy it.
            material->GetAttackInfoState()->active = 1;
            material->GetAttackInfoState()->state = SAttackInfoState::FINISHED;
        }
    }
    // Balances the AddRef made when it was queued, whether or not it was set up.
    next.billboard->Release();
}

// With removeAll at 0, billboards whose state holds kind 6 or 7 are kept. m_pending is left alone:
// ProcessPendingAttackInfo releases queued entries that are no longer registered.
void SUiRenderer::ClearAttackInfos(int32_t removeAll)
{
    for (auto entry = m_attackInfos.begin(); entry != m_attackInfos.end();)
    {
        IUiAttackInfoMaterial* material = dynamic_cast<IUiAttackInfoMaterial*>(entry->second);
        const int32_t kind = material != nullptr ? material->GetAttackInfoState()->kind : 0;
        const int32_t id = entry->first;
        ++entry;
        if (removeAll == 0 && (kind == 6 || kind == 7))
            continue;
        _DestroyTexture(id);
    }
}

void SUiRenderer::RenderAttackInfoPass(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || view == nullptr || m_attackInfos.empty())
        return;
    // The sprite helper's list is reused as scratch space and emptied again at the end, so no
    // unowned pointers stay in it between passes.
    std::vector<SGraphicObject*>& list = m_sprite.GetAttackInfos();
    list.clear();
    for (const auto& entry : m_attackInfos)
    {
        IUiAttackInfoMaterial* material = dynamic_cast<IUiAttackInfoMaterial*>(entry.second);
        const SAttackInfoState* b = material != nullptr ? material->GetAttackInfoState() : nullptr;
        if (b != nullptr && b->active != 0 && b->state != SAttackInfoState::FINISHED)
            list.push_back(entry.second);
    }
    m_sprite.ClearVertices();
    m_sprite.GetBatches().clear();
    const uint32_t downSample = m_host->GetQualityTable().GetDownSample();
    for (SGraphicObject* billboard : list)
    {
        // The cast needs no null test, as the loop above listed only objects that passed it.
        SAttackInfoState& b =
            *dynamic_cast<IUiAttackInfoMaterial*>(billboard)->GetAttackInfoState();
        if (b.kind == 6 || b.kind == 7)
        {
            const SVector3 screen = view->Project(b.world);
            b.screenX = screen.x;
            b.screenY = screen.y;
            b.screenZ = screen.z;
        }
        // Down-sampling halves the drawn size but leaves b.scale untouched, so the animation is
        // unaffected.
        const float s = downSample != 0 ? b.scale * 0.5f : b.scale;
        SMatrix4 matrix = SMatrix4::IDENTITY;
        matrix.m[0] = s;
        matrix.m[5] = s;
        // Shifts by half the scaled size so that the billboard grows around its anchor: width 100
        // at s = 0.5 starts 25 left of screenX.
        matrix.m[12] = b.screenX - s * static_cast<float>(b.width) * 0.5f;
        matrix.m[13] = b.screenY - s * static_cast<float>(b.height) * 0.5f;
        matrix.m[14] = b.screenZ;
        // Clamped because added-up steps can leave the range, and a negative float must not be
        // converted to unsigned. Adding 0.5 rounds to nearest: alpha 0.5 becomes 128.
        const float alpha = std::min(std::max(b.alpha, 0.0f), 1.0f);
        AppendSpriteContent(b.content, matrix, static_cast<uint32_t>(alpha * 255.0f + 0.5f));
    }
    DrawSprites(renderInterface, view);
    list.clear();
}
