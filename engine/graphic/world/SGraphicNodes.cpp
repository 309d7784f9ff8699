/*
 * Creates, destroys, places, shows, fades, scales, seeks and queries scene nodes through integer
 * ids. A public setter packs its arguments into a record and posts it, and the matching NodeRun
 * function later finds the node in m_nodes and applies the change, ignoring ids that do not lead
 * to a suitable object. Destruction takes a node out of m_nodes at once, but a node that is fading
 * out moves to m_dyingNodes, where UpdateDyingNodes advances the fade and releases it at the end.
 * Creation and destruction can be reported through the node event callback, by a posted record or
 * by a direct route depending on m_threaded. The position and rotation queries take a node pointer
 * instead of an id and check it against both maps under m_sceneLock.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/core/SMutex.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiEffectManager.h"
#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IViewController.h"

namespace
{
// A fade without a time runs at this rate per second.
constexpr float NODE_DEFAULT_FADE_RATE = 0.8f;
// Property 5 blends over this many seconds.
constexpr double NODE_PROPERTY_BLEND_SECONDS = 0.3;
// A UI effect's yaw lies this many logic units (a quarter turn) below a scene node's.
constexpr int32_t UI_EFFECT_YAW_OFFSET = 16383;
// A seek steps the node at most this many whole seconds; the rest goes in one step.
constexpr int32_t NODE_MAX_SEEK_STEPS = 600;

struct NodeCreateArgs
{
    uint32_t id;
    int32_t report;
};
struct NodeIdArgs
{
    int32_t id;
};
struct NodePosArgs
{
    int32_t id;
    SPosParameter position;
};
struct NodeRotArgs
{
    int32_t id;
    SRotParameter rotation;
};
struct NodeRotateArgs
{
    int32_t id;
    SRotParameter rotation;
    int32_t time;
};
struct NodeFloatArgs
{
    int32_t id;
    float value;
};
struct NodeScaleChangeArgs
{
    int32_t id;
    float scale;
    float seconds;
};
struct NodeKinematicsArgs
{
    int32_t id;
    int32_t values[6];
};
struct NodeVisibleArgs
{
    int32_t id;
    int32_t visible;
    int32_t fade;
    int32_t time;
};
struct NodeIntArgs
{
    int32_t id;
    int32_t value;
};
struct NodeUIntArgs
{
    int32_t id;
    uint32_t value;
};
struct NodeTripleArgs
{
    int32_t id;
    int32_t values[3];
};
struct NodeAlphaArgs
{
    int32_t id;
    float alpha;
    int32_t flag;
};
struct NodeHeadInfoArgs
{
    int32_t flag;
    int32_t id;
    int32_t height;
};
struct NodeOffsetArgs
{
    int32_t height;
    int32_t id;
};

// The callback records of node events (logic thread).
struct NodeCreatedRecord
{
    SRecordHeader header;
    uint32_t id;
    // Fills the gap before the pointer explicitly, so that the record has no uninitialized padding
    // at this place.
    uint32_t fill;
    SGraphicObject* node;
};
static_assert(sizeof(NodeCreatedRecord) == 32, "the creation report is 32 bytes");
struct NodeDestroyedRecord
{
    SRecordHeader header;
    uint32_t id;
};
// The id ends at byte 20 and the alignment of the header rounds the size up to 24.
static_assert(sizeof(NodeDestroyedRecord) == 24, "the destruction report is 24 bytes");

// What the node-event callback receives with event 0.
struct NodeEvent
{
    uint32_t id;
    SGraphicObject* node;
};

void NodeExecCreated(SGraphic* g, const uint8_t* record, uint32_t size)
{
    NodeCreatedRecord r;
    // A record that SReadRecord rejects is dropped, so no callback ever sees a partly filled
    // event.
    if (g == nullptr || SReadRecord(record, size, &r) == 0)
        return;
    if (SGraphicNodeEventCallBack callback = g->GetNodeEventCallBack())
    {
        // The event lives on this stack frame, so a callback that wants to keep the values must
        // copy them before it returns.
        const NodeEvent event{r.id, r.node};
        callback(0, &event);
    }
}

void NodeExecDestroyed(SGraphic* g, const uint8_t* record, uint32_t size)
{
    NodeDestroyedRecord r;
    if (g == nullptr || SReadRecord(record, size, &r) == 0)
        return;
    // Event 1 passes a pointer to the bare id, not a NodeEvent: the node may be gone by the time
    // the callback runs.
    if (SGraphicNodeEventCallBack callback = g->GetNodeEventCallBack())
        callback(1, &r.id);
}

ISceneNode* NodeOf(SGraphic* g, int32_t id)
{
    return dynamic_cast<ISceneNode*>(g->FindNode(id));
}

// A node that the transform operations may move: present and not attached.
ISceneNode* NodeFree(SGraphic* g, int32_t id)
{
    ISceneNode* node = NodeOf(g, id);
    return node != nullptr && node->HasParent() == 0 ? node : nullptr;
}

ISkeletalInstance* NodeSkeletal(SGraphic* g, int32_t id)
{
    return dynamic_cast<ISkeletalInstance*>(g->FindNode(id));
}

// The seconds of a fade of `time` ms: a time below 0 counts as 0, which fades at the default rate.
float NodeFadeRate(int32_t time)
{
    // The result is a rate per second, not a duration: 500 ms gives 1 / 0.5 = 2, a full fade in
    // half a second. Without a time the rate of 0.8 needs 1.25 seconds. The early return also
    // keeps zero out of the division.
    if (time <= 0)
        return NODE_DEFAULT_FADE_RATE;
    return 1.0f / (static_cast<float>(time) * 0.001f);
}

void NodeFadeIn(SNodeFade* fade)
{
    // Clearing the opposite direction keeps the two direction bits exclusive. The value restarts
    // at 0, so callers test NodeFadingIn first; otherwise a repeated request would make a running
    // fade jump back.
    fade->flags = static_cast<uint8_t>((fade->flags & ~SNodeFade::FADING_OUT) | SNodeFade::FADING |
                                       SNodeFade::FADING_IN);
    fade->value = 0.0f;
}

void NodeFadeOut(SNodeFade* fade)
{
    // The counterpart of NodeFadeIn: the value starts at 1, and callers test NodeFadingOut first
    // so that a running fade is not restarted.
    fade->flags = static_cast<uint8_t>((fade->flags & ~SNodeFade::FADING_IN) | SNodeFade::FADING |
                                       SNodeFade::FADING_OUT);
    fade->value = 1.0f;
}

int32_t NodeFadingIn(const SNodeFade* fade)
{
    // Both bits must be set; a direction bit without FADING does not count as a running fade.
    return (fade->flags & (SNodeFade::FADING | SNodeFade::FADING_IN)) ==
                   (SNodeFade::FADING | SNodeFade::FADING_IN)
               ? 1
               : 0;
}

int32_t NodeFadingOut(const SNodeFade* fade)
{
    return (fade->flags & (SNodeFade::FADING | SNodeFade::FADING_OUT)) ==
                   (SNodeFade::FADING | SNodeFade::FADING_OUT)
               ? 1
               : 0;
}

void NodeRunCreate(SGraphic* g, const NodeCreateArgs& a)
{
    g->_CreateAnimation(a.id, a.report);
}

void NodeRunDestroy(SGraphic* g, const NodeIdArgs& a)
{
    g->_DestroySceneNode(a.id);
}

void NodeRunSetPos(SGraphic* g, const NodePosArgs& a)
{
    if (ISceneNode* node = NodeFree(g, a.id))
        node->SetPosition({static_cast<float>(a.position.nX), static_cast<float>(a.position.nY),
                           static_cast<float>(a.position.nZ)},
                          1);
}

// Sets the rotation at once. A skeletal instance is asked first and may take the rotation over,
// which it tells by a nonzero result; the rest then stays untouched.
void NodeRunSetRotation(SGraphic* g, const NodeRotArgs& a)
{
    ISceneNode* node = NodeFree(g, a.id);
    if (node == nullptr)
        return;
    const SVector3 angles = SLogicAngles::ToRadians(a.rotation);
    ISkeletalInstance* instance = NodeSkeletal(g, a.id);
    if (instance != nullptr && instance->SetRotation(angles) != 0)
        return;
    // A blend left by _RotateSceneNode still holds an older target, so it is dropped before the
    // new orientation is set.
    node->FreeClientRotBlend();
    node->SetOrientation(SLogicAngles::ToOrientation(angles));
    node->SetEventFlags(
        static_cast<uint8_t>(node->GetEventFlags() | ISceneNode::EVENT_TRANSFORM_CHANGED));
    if (g->IsCurrentMapLoaded())
        node->NotifyMoved();
}

void NodeRunRotate(SGraphic* g, const NodeRotateArgs& a)
{
    g->_RotateSceneNode(a.id, a.rotation, a.time);
}

void NodeRunSetScale(SGraphic* g, const NodeFloatArgs& a)
{
    // A skeletal instance takes the scale through its own SetScale, and this branch returns before
    // the generic factors are touched. An effect gets both the node factors and its own scale.
    if (ISkeletalInstance* instance = NodeSkeletal(g, a.id))
    {
        instance->SetScale(a.value);
        return;
    }
    ISceneNode* node = NodeOf(g, a.id);
    if (node == nullptr)
        return;
    node->SetScaleFactors(a.value);
    if (IEffect* effect = dynamic_cast<IEffect*>(node))
        effect->SetScale(0, a.value);
}

void NodeRunChangeScale(SGraphic* g, const NodeScaleChangeArgs& a)
{
    // One lookup serves both casts. Plain nodes that are neither skeletal instances nor effects
    // have no gradual scaling here and are left alone.
    SGraphicObject* object = g->FindNode(a.id);
    if (ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(object))
        instance->ChangeScale(a.scale, a.seconds);
    else if (IEffect* effect = dynamic_cast<IEffect*>(object))
        effect->ChangeScale(a.scale, a.seconds);
}

void NodeRunKinematics(SGraphic* g, const NodeKinematicsArgs& a)
{
    if (ISceneNode* node = NodeOf(g, a.id))
    {
        // The six values form two vectors, 0 to 2 and 3 to 5, handed on in that order without a
        // change of units or axes.
        const int32_t* v = a.values;
        node->SetKinematics(
            {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])},
            {static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])});
    }
}

void NodeRunKinematicsTimeK(SGraphic* g, const NodeFloatArgs& a)
{
    if (ISceneNode* node = NodeOf(g, a.id))
        node->SetKinematicsTimeK(a.value);
}

void NodeRunVisible(SGraphic* g, const NodeVisibleArgs& a)
{
    ISceneNode* node = NodeOf(g, a.id);
    if (node == nullptr)
        return;
    const uint8_t status = node->GetStatusFlags();
    // The low bit of visible decides, so 2 counts as hidden. The status changes at once, also when
    // a fade out is started below.
    node->SetStatusFlags(static_cast<uint8_t>((a.visible & 1) != 0
                                                  ? status | ISceneNode::STATUS_VISIBLE
                                                  : status & ~ISceneNode::STATUS_VISIBLE));
    // A node without fade data is still shown or hidden by the status bit above; it just cannot
    // fade.
    SNodeFade* fade = node->GetFade();
    if (fade == nullptr)
        return;
    if (a.fade == 0)
    {
        // Showing a node that is already fading in lets that fade continue, and just its rate is
        // replaced below. In the other cases without a fade, whatever was running is stopped and
        // the value reset.
        if (!((a.visible & 1) != 0 && NodeFadingIn(fade)))
        {
            fade->value = 0.0f;
            fade->flags &= static_cast<uint8_t>(
                ~(SNodeFade::FADING | SNodeFade::FADING_IN | SNodeFade::FADING_OUT));
        }
    }
    else if ((a.visible & 1) != 0)
    {
        // A fade already running in the wanted direction keeps both its value and its rate: a
        // second request with another time has no effect until it has ended.
        if (NodeFadingIn(fade))
            return;
        NodeFadeIn(fade);
    }
    else
    {
        if (NodeFadingOut(fade))
            return;
        NodeFadeOut(fade);
    }
    fade->rate = NodeFadeRate(a.time);
}

// Property 3: a fade by mode (1 in, 2 out, else stop).
void NodeRunPropertyFade(SGraphic* g, const NodeTripleArgs& a)
{
    ISceneNode* node = NodeOf(g, a.id);
    SNodeFade* fade = node != nullptr ? node->GetFade() : nullptr;
    if (fade == nullptr)
        return;
    const int32_t mode = a.values[0];
    if (mode == 1)
    {
        // Fading in makes the node visible first, since a hidden node would have nothing to show.
        // Mode 2 leaves the status bit alone, unlike hiding through NodeRunVisible.
        node->SetStatusFlags(
            static_cast<uint8_t>(node->GetStatusFlags() | ISceneNode::STATUS_VISIBLE));
        if (NodeFadingIn(fade))
            return;
        NodeFadeIn(fade);
    }
    else if (mode == 2)
    {
        if (NodeFadingOut(fade))
            return;
        NodeFadeOut(fade);
    }
    else
    {
        // Stopping clears the flags but keeps the fade's value where it was, whereas
        // NodeRunVisible resets it to 0. The rate is not changed either.
        fade->flags &= static_cast<uint8_t>(
            ~(SNodeFade::FADING | SNodeFade::FADING_IN | SNodeFade::FADING_OUT));
        return;
    }
    fade->rate = NodeFadeRate(a.values[1]);
}

void NodeRunShadowMode(SGraphic* g, const NodeTripleArgs& a)
{
    if (ISkeletalInstance* instance = NodeSkeletal(g, a.id))
        instance->SetShadowMode(a.values[0]);
}

void NodeRunAttachedProperty(SGraphic* g, const NodeIntArgs& a)
{
    if (ISkeletalInstance* instance = NodeSkeletal(g, a.id))
        instance->SetAttachedProperty(a.value);
}

void NodeStartPropertyBlend(SSkeletalPropertyBlend* blend, float change)
{
    // The change is signed and covered in 0.3 seconds whatever its size: from 0.25 up to 1 the
    // change is 0.75 and the rate 0.75 / 0.3 = 2.5 per second. A shorter way is therefore blended
    // more slowly, not sooner finished.
    blend->change = change;
    blend->elapsed = 0.0f;
    blend->counter = 0;
    blend->length = NODE_PROPERTY_BLEND_SECONDS;
    blend->active = 1;
    blend->rate = static_cast<float>(static_cast<double>(change) / NODE_PROPERTY_BLEND_SECONDS);
}

// Property 5: the value, and a 0.3 s blend towards on or off.
void NodeRunPropertyBlend(SGraphic* g, const NodeTripleArgs& a)
{
    ISkeletalInstance* instance = NodeSkeletal(g, a.id);
    SSkeletalPropertyBlend* blend = instance != nullptr ? instance->GetPropertyBlend() : nullptr;
    if (blend == nullptr)
        return;
    // The value is stored on every request, even if the state below does not change: switching on
    // while blending in or held, or off while idle or blending out, starts no new blend.
    blend->value = a.values[1];
    if (a.values[0] != 0)
    {
        // Turning back halfway starts from the current level, so nothing jumps: at 0.4 the change
        // is 0.6.
        if (blend->state == SSkeletalPropertyBlend::BLENDING_OUT)
        {
            blend->state = SSkeletalPropertyBlend::BLENDING_IN;
            NodeStartPropertyBlend(blend, 1.0f - blend->current);
        }
        else if (blend->state == SSkeletalPropertyBlend::IDLE)
        {
            // From a state of rest the level is set explicitly, so that level and change add up to
            // exactly 1 whatever was left in the field.
            blend->current = 0.0f;
            blend->state = SSkeletalPropertyBlend::BLENDING_IN;
            NodeStartPropertyBlend(blend, 1.0f);
        }
        return;
    }
    if (blend->state == SSkeletalPropertyBlend::BLENDING_IN)
    {
        blend->state = SSkeletalPropertyBlend::BLENDING_OUT;
        // The negative of the current level, so the blend ends at 0: from 0.4 the change is -0.4
        // and the rate about -1.33 per second.
        NodeStartPropertyBlend(blend, 0.0f - blend->current);
    }
    else if (blend->state == SSkeletalPropertyBlend::HELD)
    {
        // A held property is fully on, so it starts the way down from 1 and covers the whole
        // range.
        blend->current = 1.0f;
        blend->state = SSkeletalPropertyBlend::BLENDING_OUT;
        NodeStartPropertyBlend(blend, -1.0f);
    }
}

void NodeRunCameraShake(SGraphic* g, const NodeIntArgs& a)
{
    if (ISceneNode* node = NodeOf(g, a.id))
        node->SetCameraShakeValue(a.value);
}

void NodeRunProperty7(SGraphic* g, const NodeTripleArgs& a)
{
    if (ISkeletalInstance* instance = NodeSkeletal(g, a.id))
    {
        // The low bit of the first value switches the flag; the second value is stored whether the
        // flag is on or off.
        instance->SetFlagBits(ISkeletalInstance::FLAG_PROPERTY7, a.values[0] & 1);
        instance->SetProperty7Value(a.values[1]);
    }
}

void NodeRunPickFlags(SGraphic* g, const NodeUIntArgs& a)
{
    if (ISceneNode* node = NodeOf(g, a.id))
        node->SetPickFlags(a.value);
}

void NodeRunVisibleAlpha(SGraphic* g, const NodeAlphaArgs& a)
{
    if (ISkeletalInstance* instance = NodeSkeletal(g, a.id))
    {
        instance->SetFlagBits(ISkeletalInstance::FLAG_VISIBLE_ALPHA, a.flag & 1);
        // Switching the flag off restores full opacity and ignores the alpha that came with the
        // request.
        instance->SetVisibleAlpha((a.flag & 1) != 0 ? a.alpha : 1.0f);
    }
}

void NodeRunHeadInfoHeight(SGraphic* g, const NodeHeadInfoArgs& a)
{
    if (ISkeletalInstance* instance = NodeSkeletal(g, a.id))
    {
        instance->SetFlagBits(ISkeletalInstance::FLAG_FIXED_HEAD_INFO, a.flag & 1);
        // The height is stored even when the flag is switched off, so the instance has the latest
        // one in either case.
        instance->SetFixedHeadInfoHeight(static_cast<float>(a.height));
    }
}

void NodeRunOffsetHeight(SGraphic* g, const NodeOffsetArgs& a)
{
    if (ISceneNode* node = NodeOf(g, a.id))
        node->SetOffsetHeight(static_cast<float>(a.height));
}

void NodeSetSoundBit(SGraphic* g, int32_t id, uint32_t bit, int32_t flag)
{
    if (ISceneNode* node = NodeOf(g, id))
    {
        // Reads, changes one bit and writes back, so that the on switch and the roll-off switch do
        // not disturb each other.
        const uint32_t flags = node->GetSoundFlags();
        node->SetSoundFlags((flag & 1) != 0 ? flags | bit : flags & ~bit);
    }
}

void NodeRunSound(SGraphic* g, const NodeIntArgs& a)
{
    NodeSetSoundBit(g, a.id, ISceneNode::SOUND_ON, a.value);
}

void NodeRunSoundRollOff(SGraphic* g, const NodeIntArgs& a)
{
    NodeSetSoundBit(g, a.id, ISceneNode::SOUND_ROLL_OFF, a.value);
}

void NodeRunSoundVolume(SGraphic* g, const NodeFloatArgs& a)
{
    // Limited to 0 through 1: -0.5 becomes 0 and 3 becomes 1.
    if (ISceneNode* node = NodeOf(g, a.id))
        node->SetSoundVolume(std::min(1.0f, std::max(0.0f, a.value)));
}

void NodeRunPause(SGraphic* g, const NodeIntArgs& a)
{
    if (ISceneNode* node = NodeOf(g, a.id))
        node->Pause(static_cast<float>(a.value) * 0.001f);
}

void NodeRunGoOn(SGraphic* g, const NodeIntArgs& a)
{
    if (ISceneNode* node = NodeOf(g, a.id))
        node->GoOn(a.value);
}

void NodeRunSeek(SGraphic* g, const NodeIntArgs& a)
{
    g->_SeekSceneNode(a.id, a.value);
}

// 1 when `node` is one of the map's values.
int32_t NodeHeldBy(const std::map<uint32_t, SGraphicObject*>& nodes, const void* node)
{
    // Compares addresses and does not follow `node`, so a pointer to an object that no longer
    // exists can be tested. The match is against the SGraphicObject address; a pointer to another
    // base class of the same object may differ and fail.
    for (const auto& entry : nodes)
        if (entry.second == node)
            return 1;
    return 0;
}

int32_t NodeRound(float value)
{
    // Adding a half before the cut rounds to the nearest whole number for positive values: 2.6
    // becomes 3.1 and then 3, 2.4 becomes 2.9 and then 2.
    return static_cast<int32_t>(value + 0.5f);
}
} // namespace

SGraphicObject* SGraphic::FindNode(int32_t id)
{
    // Ids are signed in the interface and unsigned in the map, so the cast has to be the same
    // wherever the map is used. Nodes in m_dyingNodes are not found: once destroyed, a node no
    // longer answers to its id, even while it is still fading.
    auto found = m_nodes.find(static_cast<uint32_t>(id));
    return found != m_nodes.end() ? found->second : nullptr;
}

// Creation and destruction.

int32_t SGraphic::CreateAnimation(int32_t report)
{
    // The id is chosen here and returned at once, before the command has created the node. If the
    // creation fails the id simply leads to nothing, so callers cannot take a returned id as proof
    // of success.
    const uint32_t id = SObject::NewObjectId();
    PostCommand(&SWorldExec<NodeCreateArgs, &NodeRunCreate>, NodeCreateArgs{id, report}, 0,
                "CreateAnimation");
    return static_cast<int32_t>(id);
}

void SGraphic::_CreateAnimation(uint32_t id, int32_t report)
{
    SObject* object = SCRuntime::CreateObjectByName("SSkeletalInstance");
    if (object == nullptr)
        return;
    SGraphicObject* node = dynamic_cast<SGraphicObject*>(object);
    ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(object);
    // Both interfaces are needed below. The object is released through its own base pointer, as
    // one of the casts may have given null.
    if (node == nullptr || sceneNode == nullptr)
    {
        object->Release();
        return;
    }
    // Host, event flags and id are set before the node joins the scene, so AddSceneNode and
    // NotifyMoved work on a node that already knows who it is.
    sceneNode->SetSceneHost(&m_sceneParts);
    const uint8_t events = sceneNode->GetEventFlags();
    sceneNode->SetEventFlags(
        static_cast<uint8_t>(report != 0 ? events | ISceneNode::EVENT_REPORT_DESTRUCTION
                                         : events & ~ISceneNode::EVENT_REPORT_DESTRUCTION));
    sceneNode->SetNodeId(id);
    if (IsCurrentMapLoaded())
    {
        // The mask keeps the slot index within 0 to 3. Without a loaded map the node is still
        // entered in m_nodes, but in no scene.
        IOctreeSceneManager* scene = m_mapSlots[m_currentSlot & 3].sceneManager;
        if (scene != nullptr && scene->AddSceneNode(node) == 0)
        {
            // A node the scene refuses is released before it gets into m_nodes, so its id stays
            // unused and no creation is reported.
            SGraphicOutputLine("Error : _CreateSceneNode, Add Scene Node Failure:  ");
            node->Release();
            return;
        }
        sceneNode->NotifyMoved();
    }
    // For a new id the map inserts a null entry here. The reference from the creation passes to
    // the map; a different node under the same id is released first, since nothing would hold its
    // pointer afterwards.
    SGraphicObject*& entry = m_nodes[id];
    if (entry != nullptr && entry != node)
        entry->Release();
    entry = node;
    sceneNode->SetStatusFlags(static_cast<uint8_t>(sceneNode->GetStatusFlags() |
                                                   ISceneNode::STATUS_LOGIC_POSITION |
                                                   ISceneNode::STATUS_CREATED_BY_FACADE));
    // Reported last, when the node can be found by its id and its status flags are complete.
    if (report != 0)
        ReportNodeCreated(id, node, "_CreateAnimation");
}

void SGraphic::ReportNodeCreated(uint32_t id, SGraphicObject* node, const char* name)
{
    // Without threading just the id is queued; with threading the record carries the node pointer
    // too and NodeExecCreated calls the callback.
    if (!m_threaded.load())
    {
        m_nodeEventQueue.push_back(id);
        return;
    }
    const NodeCreatedRecord record{{&NodeExecCreated, 0}, id, 0, node};
    PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), name);
}

void SGraphic::DestroySceneNode(int32_t id)
{
    PostCommand(&SWorldExec<NodeIdArgs, &NodeRunDestroy>, NodeIdArgs{id}, 0, "DestroySceneNode");
}

void SGraphic::_DestroySceneNode(int32_t id)
{
    auto found = m_nodes.find(static_cast<uint32_t>(id));
    if (found == m_nodes.end())
        return;
    SGraphicObject* node = found->second;
    // The entry goes first, so the id is free at once and later commands no longer reach the node,
    // whichever way it ends below. From here on the local pointer stands for the reference the map
    // held.
    m_nodes.erase(found);
    // The view controller is told before the pointer is cleared, so that it does not go on
    // following a node that is about to disappear.
    if (node != nullptr && node == m_focusNode)
    {
        if (IViewController* controller = ViewController())
            controller->SetFocusNode(nullptr);
        m_focusNode = nullptr;
    }
    if (node == nullptr)
        return;
    ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(node);
    // The report is sent when the id disappears, not when the node does: a node that still fades
    // out is reported before its fade has ended.
    if (sceneNode != nullptr &&
        (sceneNode->GetEventFlags() & ISceneNode::EVENT_REPORT_DESTRUCTION) != 0)
    {
        if (m_threaded.load())
        {
            const NodeDestroyedRecord record{{&NodeExecDestroyed, 0}, static_cast<uint32_t>(id)};
            PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), "_DestroySceneNode");
        }
        else if (SGraphicNodeEventCallBack callback = m_nodeEventCallback.load())
        {
            const uint32_t reported = static_cast<uint32_t>(id);
            callback(1, &reported);
        }
    }
    SNodeFade* fade = sceneNode != nullptr ? sceneNode->GetFade() : nullptr;
    if (fade != nullptr && NodeFadingOut(fade))
    {
        // It stays drawn until its fade ends (Frame's dying nodes).
        SGraphicObject*& dying = m_dyingNodes[static_cast<uint32_t>(id)];
        // An id can have one dying node at a time; an older one under the same id is released in
        // favour of the new one.
        if (dying != nullptr && dying != node)
            dying->Release();
        dying = node;
        fade->flags |= SNodeFade::DESTROY_WHEN_FADED;
        // Stops its motion, so the node fades out in place instead of drifting on.
        sceneNode->SetKinematics(SVector3::ZERO, SVector3::ZERO);
        return;
    }
    IOctreeSceneManager* scene = sceneNode != nullptr ? sceneNode->GetSceneManager() : nullptr;
    // Someone else still holds a reference, so the node leaves its scene and just the map's
    // reference is given back; the object lives on with its other holders.
    if (node->GetRefCount() > 1)
    {
        if (scene != nullptr)
            scene->RemoveSceneNode(node);
        node->Release();
        return;
    }
    // A node that was not in a scene, for instance one created without a loaded map, needs no
    // removal.
    if (scene == nullptr)
    {
        node->Release();
        return;
    }
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(node);
    SGraphicObject* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
    if (mesh != nullptr)
        SGraphicOutputLine(std::string("Warning Mesh ") + mesh->GetName() + " Ref Error!");
    scene->RemoveSceneNode(node);
}

// Advances the dying nodes by the given seconds and lets go of those whose fade has ended.
void SGraphic::UpdateDyingNodes(float seconds)
{
    IOctreeSceneManager* current = m_mapSlots[m_currentSlot & 3].sceneManager;
    for (auto it = m_dyingNodes.begin(); it != m_dyingNodes.end();)
    {
        SGraphicObject* node = it->second;
        ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(node);
        SNodeFade* fade = sceneNode != nullptr ? sceneNode->GetFade() : nullptr;
        if (fade != nullptr && (fade->flags & SNodeFade::FADING) != 0)
        {
            // Moves the fade on. The direction bits are tested right after it: while one of them
            // is still set the node stays for another round.
            sceneNode->UpdateVisibleAlpha(seconds);
            if ((fade->flags & (SNodeFade::FADING_IN | SNodeFade::FADING_OUT)) != 0)
            {
                ++it;
                continue;
            }
            // Taken out of the current map's scene before the release, so the scene is not left
            // with the pointer.
            if (current != nullptr)
                current->RemoveSceneNode(node);
        }
        else if (sceneNode != nullptr && sceneNode->GetSceneManager() != nullptr)
            sceneNode->GetSceneManager()->RemoveSceneNode(node);
        if (node != nullptr)
            node->Release();
        // Erasing returns the next entry, while the branch that keeps a node steps on by itself.
        // Each pass must do exactly one of the two, or entries would be skipped or a dead iterator
        // used.
        it = m_dyingNodes.erase(it);
    }
}

void SGraphic::ReleaseObject(SObject* object)
{
    if (object != nullptr)
        object->Release();
}

// Transform.

void SGraphic::SetSceneNodePos(int32_t id, const SPosParameter& position)
{
    PostCommand(&SWorldExec<NodePosArgs, &NodeRunSetPos>, NodePosArgs{id, position}, 0,
                "SetSceneNodePos");
}

void SGraphic::SetSceneNodeRotation(int32_t id, const SRotParameter& rotation)
{
    PostCommand(&SWorldExec<NodeRotArgs, &NodeRunSetRotation>, NodeRotArgs{id, rotation}, 0,
                "SetSceneNodeRotation");
}

void SGraphic::RotateSceneNode(int32_t id, const SRotParameter& rotation, int32_t time)
{
    PostCommand(&SWorldExec<NodeRotateArgs, &NodeRunRotate>, NodeRotateArgs{id, rotation, time}, 0,
                "RotateSceneNode");
}

void SGraphic::_RotateSceneNode(int32_t id, const SRotParameter& rotation, int32_t time)
{
    const float seconds = static_cast<float>(time) * 0.001f;
    // An id that is not in m_nodes is tried as a UI effect. The map itself is searched, not
    // NodeFree, so an attached scene node is ignored and not mistaken for an effect.
    if (m_nodes.find(static_cast<uint32_t>(id)) == m_nodes.end())
    {
        RotateUiEffect(id, rotation, seconds);
        return;
    }
    ISceneNode* node = NodeFree(this, id);
    if (node == nullptr)
        return;
    const SVector3 angles = SLogicAngles::ToRadians(rotation);
    ISkeletalInstance* instance = NodeSkeletal(this, id);
    // A skeletal instance may run the rotation itself; a nonzero result means it did, and no blend
    // is set up.
    if (instance != nullptr && instance->Rotate(angles, seconds) != 0)
        return;
    SClientRotBlend* blend = node->GetClientRotBlend(1);
    if (blend == nullptr)
        return;
    // Starts from the present orientation, so a new request during a running rotation continues
    // smoothly from where the node is. Elapsed and done must be reset, as the blend may be one
    // used before.
    blend->start = node->GetOrientation();
    blend->target = SLogicAngles::ToOrientation(angles);
    blend->duration = seconds;
    blend->elapsed = 0.0f;
    blend->done = 0;
}

void SGraphic::RotateUiEffect(int32_t id, const SRotParameter& rotation, float seconds)
{
    // Effects are looked up in their own manager, which may not exist; in that case the request is
    // dropped.
    ISceneNode* node =
        m_uiEffects ? dynamic_cast<ISceneNode*>(m_uiEffects->FindEffect(static_cast<uint32_t>(id)))
                    : nullptr;
    if (node == nullptr)
        return;
    // A UI effect faces the screen: its yaw is a quarter turn less than a scene node's.
    SRotParameter turned = rotation;
    // Wraps like the angle it is rather than overflowing at the bottom of the range.
    turned.nYaw = static_cast<int32_t>(static_cast<uint32_t>(turned.nYaw) -
                                       static_cast<uint32_t>(UI_EFFECT_YAW_OFFSET));
    // The shifted yaw is used from here on: a request for 20000 turns the effect to 20000 - 16383
    // = 3617.
    const SQuaternion target = SLogicAngles::ToOrientation(turned);
    // Without a duration the orientation is set directly. The changed flag and NotifyMoved go with
    // it, because no blend will report the movement later.
    if (seconds == 0.0f)
    {
        node->SetOrientation(target);
        node->SetEventFlags(
            static_cast<uint8_t>(node->GetEventFlags() | ISceneNode::EVENT_TRANSFORM_CHANGED));
        node->NotifyMoved();
        return;
    }
    SClientRotBlend* blend = node->GetClientRotBlend(1);
    if (blend == nullptr)
        return;
    blend->start = node->GetOrientation();
    blend->target = target;
    blend->duration = seconds;
    blend->elapsed = 0.0f;
    blend->done = 0;
}

void SGraphic::SetSceneNodeScale(int32_t id, float scale)
{
    PostCommand(&SWorldExec<NodeFloatArgs, &NodeRunSetScale>, NodeFloatArgs{id, scale}, 0,
                "SetSceneNodeScale");
}

void SGraphic::ChangeSceneNodeScale(int32_t id, float scale, int32_t time)
{
    // Converted to seconds here, so the runner can hand the value straight to ChangeScale.
    const NodeScaleChangeArgs args{id, scale, static_cast<float>(time) * 0.001f};
    PostCommand(&SWorldExec<NodeScaleChangeArgs, &NodeRunChangeScale>, args, 0,
                "ChangeSceneNodeScale");
}

void SGraphic::SetSceneNodeKinematics(int32_t id, const int32_t* descriptor)
{
    if (descriptor == nullptr)
        return;
    NodeKinematicsArgs args{id, {}};
    // The caller must supply six int32 values; they are copied now, so the command does not hold
    // the caller's pointer.
    std::memcpy(args.values, descriptor, sizeof(args.values));
    PostCommand(&SWorldExec<NodeKinematicsArgs, &NodeRunKinematics>, args, 0,
                "SetSceneNodeKinematics");
}

void SGraphic::SetSceneNodeKinematicsTimeK(int32_t id, float factor)
{
    PostCommand(&SWorldExec<NodeFloatArgs, &NodeRunKinematicsTimeK>, NodeFloatArgs{id, factor}, 0,
                "SetSceneNodeKinematicsTimeK");
}

// Visibility and properties.

void SGraphic::SetSceneNodeVisible(int32_t id, int32_t visible, int32_t fade, int32_t time)
{
    PostCommand(&SWorldExec<NodeVisibleArgs, &NodeRunVisible>,
                NodeVisibleArgs{id, visible, fade, time}, 0, "SetSceneNodeVisible");
}

void SGraphic::SetSceneNodeProperty(int32_t id, int32_t type, const void* value)
{
    if (value == nullptr)
        return;
    // Only the bytes the type reads are taken from the caller's value.
    NodeTripleArgs triple{id, {0, 0, 0}};
    // Both records start at zero, so fields a type does not fill stay 0. Types 2, 4 and 6 read 4
    // bytes from the caller, types 3, 5 and 7 read 8.
    NodeIntArgs single{id, 0};
    switch (type)
    {
    case 2:
        std::memcpy(triple.values, value, 4);
        PostCommand(&SWorldExec<NodeTripleArgs, &NodeRunShadowMode>, triple, 0,
                    "SetSceneNodeProperty");
        return;
    case 3:
        std::memcpy(triple.values, value, 8);
        PostCommand(&SWorldExec<NodeTripleArgs, &NodeRunPropertyFade>, triple, 0,
                    "SetSceneNodeProperty");
        return;
    case 4:
        std::memcpy(&single.value, value, 4);
        PostCommand(&SWorldExec<NodeIntArgs, &NodeRunAttachedProperty>, single, 0,
                    "SetSceneNodeProperty");
        return;
    case 5:
        std::memcpy(triple.values, value, 8);
        PostCommand(&SWorldExec<NodeTripleArgs, &NodeRunPropertyBlend>, triple, 0,
                    "SetSceneNodeProperty");
        return;
    case 6:
        std::memcpy(&single.value, value, 4);
        PostCommand(&SWorldExec<NodeIntArgs, &NodeRunCameraShake>, single, 0,
                    "SetSceneNodeProperty");
        return;
    case 7:
        std::memcpy(triple.values, value, 8);
        PostCommand(&SWorldExec<NodeTripleArgs, &NodeRunProperty7>, triple, 0,
                    "SetSceneNodeProperty");
        return;
    // Types outside 2 to 7 are dropped without a message.
    default:
        return;
    }
}

void SGraphic::SetSceneNodePickFlags(int32_t id, uint32_t flags)
{
    PostCommand(&SWorldExec<NodeUIntArgs, &NodeRunPickFlags>, NodeUIntArgs{id, flags}, 0,
                "SetSceneNodePickFlags");
}

void SGraphic::EnableSceneNodeVisibleAlpha(int32_t id, int32_t flag, float alpha)
{
    PostCommand(&SWorldExec<NodeAlphaArgs, &NodeRunVisibleAlpha>, NodeAlphaArgs{id, alpha, flag}, 0,
                "EnableSceneNodeVisibleAlpha");
}

void SGraphic::SetSceneNodeFixedHeadInfoHeight(int32_t flag, int32_t id, int32_t height)
{
    PostCommand(&SWorldExec<NodeHeadInfoArgs, &NodeRunHeadInfoHeight>,
                NodeHeadInfoArgs{flag, id, height}, 0, "SetSceneNodeFixedHeadInfoHeight");
}

void SGraphic::SetSceneNodeOffsetHeight(int32_t id, int32_t height)
{
    PostCommand(&SWorldExec<NodeOffsetArgs, &NodeRunOffsetHeight>, NodeOffsetArgs{height, id}, 0,
                "SetSceneNodeOffsetHeight");
}

void SGraphic::EnableSceneNodeSound(int32_t id, int32_t flag)
{
    PostCommand(&SWorldExec<NodeIntArgs, &NodeRunSound>, NodeIntArgs{id, flag}, 0,
                "EnableSceneNodeSound");
}

void SGraphic::EnableSceneNodeSoundRollOff(int32_t id, int32_t flag)
{
    PostCommand(&SWorldExec<NodeIntArgs, &NodeRunSoundRollOff>, NodeIntArgs{id, flag}, 0,
                "EnableSceneNodeSoundRollOff");
}

void SGraphic::SetSceneNodeSoundVolume(int32_t id, float volume)
{
    PostCommand(&SWorldExec<NodeFloatArgs, &NodeRunSoundVolume>, NodeFloatArgs{id, volume}, 0,
                "SetSceneNodeSoundVolume");
}

// Time.

void SGraphic::PauseSceneNode(int32_t id, int32_t time)
{
    PostCommand(&SWorldExec<NodeIntArgs, &NodeRunPause>, NodeIntArgs{id, time}, 0,
                "PauseSceneNode");
}

void SGraphic::GoOnSceneNode(int32_t id, int32_t value)
{
    PostCommand(&SWorldExec<NodeIntArgs, &NodeRunGoOn>, NodeIntArgs{id, value}, 0, "GoOnSceneNode");
}

void SGraphic::SeekSceneNode(int32_t id, int32_t time)
{
    PostCommand(&SWorldExec<NodeIntArgs, &NodeRunSeek>, NodeIntArgs{id, time}, 0, "SeekSceneNode");
}

// Moves a node ahead by `time` ms. Skeletal instances jump to the time within their action; other
// nodes are updated in whole seconds and then by the rest: 3500 ms gives three steps of 1 and one
// of 0.5.
void SGraphic::_SeekSceneNode(int32_t id, int32_t time)
{
    SGraphicObject* object = FindNode(id);
    ISceneNode* node = dynamic_cast<ISceneNode*>(object);
    if (node == nullptr)
        return;
    const float total = static_cast<float>(time) * 0.001f;
    if (ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(object))
    {
        instance->SeekAction(total);
        // A step of zero seconds brings the node in line with the new action time without moving
        // time on.
        node->Update(0.0f);
    }
    else
    {
        float done = 0.0f;
        int32_t steps = 0;
        // A script-given time could ask for millions of updates: past the cap the rest goes at
        // once.
        while (total - done > 1.0f && steps < NODE_MAX_SEEK_STEPS)
        {
            node->Update(1.0f);
            done += 1.0f;
            ++steps;
        }
        // For 700000 ms the loop stops after 600 steps and the remaining 100 seconds go in a
        // single update, which the log mentions because the result may differ from that of small
        // steps.
        if (steps == NODE_MAX_SEEK_STEPS && total - done > 1.0f)
            SGraphicOutputLine("Warning: SeekSceneNode " + std::to_string(time) +
                               " ms Steps The Rest At Once");
        // A negative time skips the loop and this update too, so nodes are not run backwards.
        if (total - done >= 0.0f)
            node->Update(total - done);
    }
    m_effectCount = 0;
}

// Queries.

SPosParameter SGraphic::GetSceneNodePos(const void* node)
{
    // The answer for a pointer that is null, unknown or not a scene node. A node that really
    // stands at -1, -1, -1 cannot be told apart from it.
    SPosParameter position{-1, -1, -1};
    SScopedLock lock(m_sceneLock);
    // The pointer is looked up in the maps before it is used as an object. Dying nodes count too,
    // so a node can be asked for its position while it fades out.
    if (node == nullptr || (NodeHeldBy(m_nodes, node) == 0 && NodeHeldBy(m_dyingNodes, node) == 0))
        return position;
    // The cast from void* is valid because the scan has just matched this address with an
    // SGraphicObject pointer held by one of the maps.
    ISceneNode* sceneNode =
        dynamic_cast<ISceneNode*>(static_cast<SGraphicObject*>(const_cast<void*>(node)));
    if (sceneNode == nullptr)
        return position;
    float logic[3] = {0.0f, 0.0f, 0.0f};
    sceneNode->GetLogicPosition(logic);
    position.nX = NodeRound(logic[0]);
    position.nY = NodeRound(logic[1]);
    position.nZ = NodeRound(logic[2]);
    return position;
}

SRotParameter SGraphic::GetSceneNodeRotation(const void* node)
{
    SRotParameter rotation{-1, -1, -1};
    SScopedLock lock(m_sceneLock);
    // The same check as in GetSceneNodePos: the lock is taken before the scan and held until the
    // orientation has been read.
    if (node == nullptr || (NodeHeldBy(m_nodes, node) == 0 && NodeHeldBy(m_dyingNodes, node) == 0))
        return rotation;
    ISceneNode* sceneNode =
        dynamic_cast<ISceneNode*>(static_cast<SGraphicObject*>(const_cast<void*>(node)));
    if (sceneNode == nullptr)
        return rotation;
    return SLogicAngles::FromOrientation(sceneNode->GetOrientation());
}

void SGraphic::ReservedSlot134(int32_t first, void* out)
{
    // Clears 16 bytes when `first` is 0, so the buffer must be at least that long; with another
    // value the output is left untouched.
    if (first == 0 && out != nullptr)
        std::memset(out, 0, 16);
}
