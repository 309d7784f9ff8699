/*
 * Starts, stops and adjusts visual effects, either bound to a scene node or free in the world. The
 * public methods copy their arguments into fixed-size records and post them; the EffectRun
 * functions unpack these on the render side and call the underscored methods or the node itself.
 * PlayEffect picks the object id before posting, so the caller has it before the node exists, and
 * EffectCreate later files the node in the node map under that id. Stopping goes through the same
 * map, which holds a reference to each effect filed there until it is erased or replaced.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SObject.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/facade/SGraphic.h"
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
// Effects added by other effects slow or hasten the scene at most this many at once.
constexpr size_t EFFECT_MAX_DILATIONS = 5;
// A stop with a shorter fade removes the effect at once.
constexpr float EFFECT_MIN_FADE_SECONDS = 0.05f;
// The extent on each axis that an infinite box stands for when it sizes an effect.
constexpr float EFFECT_INFINITE_EXTENT = 100000.0f;
// The size of a bound effect that takes its bound node's box.
constexpr uint32_t EFFECT_SIZE_FROM_BOX = 0xFFFFFFFFu;

// Carries the id chosen by PlayEffect along with the descriptor, so the node made later gets the
// same id the caller was given.
struct EffectPlayArgs
{
    uint32_t id;
    SPlayEffectDesc desc;
    SCallbackPair callback;
};
static_assert(sizeof(SGraphicRecord<EffectPlayArgs>) == 184, "PlayEffect's record is 184 bytes");
struct EffectIdArgs
{
    int32_t id;
};
struct EffectStopAttachedArgs
{
    int32_t owner;
    int32_t effect;
    int32_t type;
};
static_assert(sizeof(SGraphicRecord<EffectStopAttachedArgs>) == 32,
              "StopAttachedEffect's record is 32 bytes");
// An opaque block handed through to the node. The code here reads only its first four bytes, as
// the id of that node.
struct EffectCallBackArgs
{
    uint8_t record[92];
};
static_assert(sizeof(SGraphicRecord<EffectCallBackArgs>) == 112,
              "PlayCallBackEffect's record is 112 bytes");
struct EffectProgressArgs
{
    int32_t id;
    float progress;
    int32_t value;
};
// Its 68 bytes and the 72 of EffectNameValueArgs both give a record of 88 bytes, so the shorter
// one ends in padding.
struct EffectNameArgs
{
    int32_t id;
    char name[64];
};
static_assert(sizeof(SGraphicRecord<EffectNameArgs>) == 88, "a name record is 88 bytes");
struct EffectTwoNamesArgs
{
    int32_t id;
    char name[64];
    char secondName[64];
};
static_assert(sizeof(SGraphicRecord<EffectTwoNamesArgs>) == 152,
              "SetAttachColorByName's record is 152 bytes");
struct EffectNameValueArgs
{
    int32_t id;
    char name[64];
    uint32_t value;
};
static_assert(sizeof(SGraphicRecord<EffectNameValueArgs>) == 88,
              "SetAttachColorByValue's record is 88 bytes");

// The value less one, wrapping at the bottom of the range rather than overflowing: the logic
// hands the value over unchecked.
int32_t EffectLessOne(int32_t value)
{
    // The subtraction is done unsigned because signed overflow is undefined. 0 gives -1, and the
    // lowest int32_t value wraps to 2147483647.
    return static_cast<int32_t>(static_cast<uint32_t>(value) - 1u);
}

int32_t EffectHasText(const char* text)
{
    return text != nullptr && text[0] != '\0' ? 1 : 0;
}

void EffectRunPlay(SGraphic* g, const EffectPlayArgs& a)
{
    EffectPlayArgs copy = a;
    // Called for its effect on the array, as the result is dropped. It needs the writable copy and
    // must run before _PlayEffect, which hands the name on as plain text.
    SWorldText(copy.desc.name);
    g->_PlayEffect(copy.id, copy.desc, copy.callback);
}

void EffectRunStop(SGraphic* g, const EffectIdArgs& a)
{
    g->_StopPlayEffect(a.id);
}

void EffectRunStopAttached(SGraphic* g, const EffectStopAttachedArgs& a)
{
    g->_StopAttachedEffect(a.owner, a.effect, a.type);
}

void EffectRunCallBack(SGraphic* g, const EffectCallBackArgs& a)
{
    int32_t id = -1;
    // Copies the id out of the bytes instead of casting the pointer, since a byte array has no
    // alignment fit for an int32_t.
    std::memcpy(&id, a.record, sizeof(id));
    if (ISceneNode* node = dynamic_cast<ISceneNode*>(g->FindNode(id)))
        node->PlayCallBackEffect(a.record);
}

void EffectRunProgress(SGraphic* g, const EffectProgressArgs& a)
{
    IEffect* effect = dynamic_cast<IEffect*>(g->FindNode(a.id));
    if (effect == nullptr)
        return;
    // The flag is added to those already set and goes in before the progress value. An id that
    // names no effect is ignored.
    effect->SetStateFlags(
        static_cast<uint8_t>(effect->GetStateFlags() | IEffect::STATE_EXTERNAL_PROGRESS));
    effect->SetProgress(a.value, a.progress);
}

void EffectRunBeatenName(SGraphic* g, const EffectNameArgs& a)
{
    EffectNameArgs copy = a;
    const char* name = SWorldText(copy.name);
    // An empty name is passed as null, so posting an empty text hands the node no name at all.
    if (ISceneNode* node = dynamic_cast<ISceneNode*>(g->FindNode(a.id)))
        node->SetBeatenEffectName(name[0] != '\0' ? name : nullptr);
}

// The attach-colour records carry their values to the render thread, where nothing uses them.
template <class Args> void EffectRunIgnored(SGraphic* /*g*/, const Args& /*a*/)
{
}

// The length of the box's extent: 0 for an empty box, the fixed extent on each axis for an
// infinite one.
float EffectBoxSize(const SBox& box)
{
    if (box.state == SBox::EMPTY)
        return 0.0f;
    // The diagonal of a cube with that extent on each side, about 173205.
    if (box.state == SBox::INFINITE)
        return std::sqrt(3.0f) * EFFECT_INFINITE_EXTENT;
    const float dx = box.maximum.x - box.minimum.x;
    const float dy = box.maximum.y - box.minimum.y;
    const float dz = box.maximum.z - box.minimum.z;
    // The diagonal of the box: sides of 3, 4 and 12 give 13.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The attach mode a bound effect takes from its position type, with its local offset.
int32_t EffectAttachMode(int32_t positionType, const SPosParameter& offset, SVector3* local)
{
    *local = SVector3::ZERO;
    // Only the top position and the default case use the offset, swapped to world axes so that 10,
    // 20, 30 becomes 10, 30, -20. The center and bottom positions leave it at the zero set above,
    // whatever the caller passed.
    switch (positionType)
    {
    case SPlayEffectDesc::POS_CENTER:
        return 1;
    case SPlayEffectDesc::POS_TOP:
        *local = {static_cast<float>(offset.nX), static_cast<float>(offset.nZ),
                  -static_cast<float>(offset.nY)};
        return 0;
    case SPlayEffectDesc::POS_BOTTOM:
        return 2;
    default:
        *local = {static_cast<float>(offset.nX), static_cast<float>(offset.nZ),
                  -static_cast<float>(offset.nY)};
        return 3;
    }
}
} // namespace

// Posting.

int32_t SGraphic::PlayEffect(const SPlayEffectDesc& desc, const SCallbackPair& callback)
{
    if (desc.name[0] == '\0')
        return -1;
    // The id is taken now, not when the node is made, because the caller needs it as the return
    // value. Getting an id does not mean that the effect will appear: _PlayEffect can still refuse
    // it.
    EffectPlayArgs args{SObject::NewObjectId(), desc, callback};
    SWorldText(args.desc.name);
    PostCommand(&SWorldExec<EffectPlayArgs, &EffectRunPlay>, args, 0, "PlayEffect");
    // No node is made under the new id for an attached effect, as the skeletal instance plays it
    // itself. The caller gets the checksum of the name instead. SWorldText has to run on the name
    // first, since strlen needs its end.
    if (desc.mode == 1 && desc.positionType == SPlayEffectDesc::POS_ATTACHED)
        return static_cast<int32_t>(
            SToCrc32(args.desc.name, static_cast<int32_t>(std::strlen(args.desc.name))));
    return static_cast<int32_t>(args.id);
}

void SGraphic::StopPlayEffect(int32_t id)
{
    PostCommand(&SWorldExec<EffectIdArgs, &EffectRunStop>, EffectIdArgs{id}, 0, "StopPlayEffect");
}

// The type decides how the effect number is read: with POS_ATTACHED it goes to the owner's
// skeletal instance, otherwise it is an id in the node map.
void SGraphic::StopAttachedEffect(int32_t owner, int32_t effect, int32_t type)
{
    PostCommand(&SWorldExec<EffectStopAttachedArgs, &EffectRunStopAttached>,
                EffectStopAttachedArgs{owner, effect, type}, 0, "StopAttachedEffect");
}

void SGraphic::PlayCallBackEffect(const void* record)
{
    if (record == nullptr)
        return;
    EffectCallBackArgs args;
    // Copies a fixed 92 bytes, so the caller's block must be at least that long. An id of -1 is
    // dropped here and takes up no record.
    std::memcpy(args.record, record, sizeof(args.record));
    int32_t id = -1;
    std::memcpy(&id, args.record, sizeof(id));
    if (id == -1)
        return;
    PostCommand(&SWorldExec<EffectCallBackArgs, &EffectRunCallBack>, args, 0, "PlayCallBackEffect");
}

void SGraphic::ChangeEffectProgress(int32_t id, int32_t value, float progress)
{
    // The record holds progress before value, the reverse of the parameters, so the initializer
    // has to follow the struct.
    PostCommand(&SWorldExec<EffectProgressArgs, &EffectRunProgress>,
                EffectProgressArgs{id, progress, value}, 0, "ChangeEffectProgress");
}

void SGraphic::SetBeatenEffectName(int32_t id, const char* name)
{
    EffectNameArgs args;
    args.id = id;
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<EffectNameArgs, &EffectRunBeatenName>, args, 0, "SetBeatenEffectName");
}

void SGraphic::SetAttachColorByName(int32_t id, const char* name, const char* secondName)
{
    // Posts only in threaded mode and only if both names have text. In the other cases the call
    // leaves no trace.
    if (!m_threaded.load() || !EffectHasText(name) || !EffectHasText(secondName))
        return;
    EffectTwoNamesArgs args;
    args.id = id;
    SCopyRecordText(args.name, name);
    SCopyRecordText(args.secondName, secondName);
    PostCommand(&SWorldExec<EffectTwoNamesArgs, &EffectRunIgnored<EffectTwoNamesArgs>>, args, 0,
                "SetAttachColorByName");
}

void SGraphic::SetAttachColorByValue(int32_t id, const char* name, uint32_t value)
{
    // Follows the same rule as SetAttachColorByName, with one name to test.
    if (!m_threaded.load() || !EffectHasText(name))
        return;
    EffectNameValueArgs args;
    args.id = id;
    SCopyRecordText(args.name, name);
    args.value = value;
    PostCommand(&SWorldExec<EffectNameValueArgs, &EffectRunIgnored<EffectNameValueArgs>>, args, 0,
                "SetAttachColorByValue");
}

void SGraphic::DisableAttachColor(int32_t id, const char* name)
{
    if (!m_threaded.load() || !EffectHasText(name))
        return;
    EffectNameArgs args;
    args.id = id;
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<EffectNameArgs, &EffectRunIgnored<EffectNameArgs>>, args, 0,
                "DisableAttachColor");
}

// Adds a slowdown or speed-up directly to m_timeDilations, without posting. With five already in
// the list the sixth is refused with 0; otherwise the result is 1 and the new entry starts with no
// time elapsed.
int32_t SGraphic::AddEffectTimeDilation(float duration, float factor)
{
    if (m_timeDilations.size() >= EFFECT_MAX_DILATIONS)
        return 0;
    STimeDilation dilation;
    dilation.elapsed = 0.0f;
    dilation.duration = duration;
    dilation.factor = factor;
    m_timeDilations.push_back(dilation);
    return 1;
}

// The render side.

namespace
{
// A new effect node of the id, filed in the current scene (when its map is loaded) and in the
// node map; null (logged or released) when it cannot be made or filed.
SGraphicObject* EffectCreate(SGraphic* g, uint32_t id, const SPlayEffectDesc& desc)
{
    // The object is made by class name and then viewed through three interfaces. All three casts
    // have to succeed; if one fails, the object is released here, as nothing else refers to it
    // yet.
    SObject* object = SCRuntime::CreateObjectByName("SEffect");
    SGraphicObject* node = dynamic_cast<SGraphicObject*>(object);
    ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(object);
    IEffect* effect = dynamic_cast<IEffect*>(object);
    if (node == nullptr || sceneNode == nullptr || effect == nullptr)
    {
        if (object != nullptr)
            object->Release();
        SGraphicOutputLine(" Play Effect error: Create Effect failure");
        return nullptr;
    }
    // Host, flags and id are set before the node enters the scene, so the scene manager receives
    // it already identified.
    sceneNode->SetSceneHost(g->GetSceneParts());
    sceneNode->SetStatusFlags(static_cast<uint8_t>(sceneNode->GetStatusFlags() |
                                                   ISceneNode::STATUS_LOGIC_POSITION |
                                                   ISceneNode::STATUS_CREATED_BY_FACADE));
    sceneNode->SetNodeId(id);
    if (g->IsCurrentMapLoaded())
    {
        // If the scene refuses the node, it is released before it reaches the node map, so no
        // entry is left pointing at it. Without a loaded map or a scene manager the node skips
        // this step and is filed in the map alone.
        IOctreeSceneManager* scene = g->GetCurrentSceneManager();
        if (scene != nullptr && scene->AddSceneNode(node) == 0)
        {
            node->Release();
            return nullptr;
        }
    }
    // Taking a reference to the slot creates an empty one for a new id. A different node already
    // there is released before it is replaced. From here on the map holds the node's reference,
    // and the pointer returned is only borrowed.
    SGraphicObject*& entry = g->GetNodeMap()[id];
    if (entry != nullptr && entry != node)
        entry->Release();
    entry = node;
    effect->SetEffectRes(desc.name);
    effect->SetUpdateMark(desc.flag);
    return node;
}

void EffectMarkReported(ISceneNode* node)
{
    node->SetEventFlags(
        static_cast<uint8_t>(node->GetEventFlags() | ISceneNode::EVENT_REPORT_DESTRUCTION));
}
} // namespace

// Mode 1 ties the effect to an existing node and mode 0 places it in the world; other modes do
// nothing. Both paths create the node, configure it, give it one update of zero length and report
// its creation. Nothing is returned, so a refused effect shows only as a missing node.
void SGraphic::_PlayEffect(uint32_t id, const SPlayEffectDesc& desc, const SCallbackPair& callback)
{
    // The count may equal the limit: at a limit of 50 a count of 50 still passes and 51 is
    // refused. Comparing as int64_t keeps a negative limit negative, so -1 refuses every effect. A
    // current slot without a map ends with the same message.
    const int32_t limit = m_quality.Current().Value19;
    if (m_mapSlots[m_currentSlot & 3].map == nullptr ||
        static_cast<int64_t>(m_effectCount) > static_cast<int64_t>(limit))
    {
        SGraphicOutputLine("Warning Max Effect: " + std::to_string(m_effectCount));
        return;
    }
    if (desc.mode == 1)
    {
        SGraphicObject* bound = FindNode(desc.node);
        ISceneNode* boundNode = dynamic_cast<ISceneNode*>(bound);
        if (boundNode == nullptr)
            return;
        ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(bound);
        // An attached effect belongs to the skeletal instance, so no node is created and the id
        // goes unused. A bound node that is not skeletal ignores the request.
        if (desc.positionType == SPlayEffectDesc::POS_ATTACHED)
        {
            if (instance != nullptr)
                instance->PlayAttachedEffect(reinterpret_cast<const uint8_t*>(&desc), desc.flag);
            return;
        }
        // Comes after the bound node has been found, so a missing one leaves no stray effect in
        // the map.
        SGraphicObject* node = EffectCreate(this, id, desc);
        if (node == nullptr)
            return;
        ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(node);
        IEffect* effect = dynamic_cast<IEffect*>(node);
        effect->SetStoredIntegers(EffectLessOne(desc.first), EffectLessOne(desc.second));
        effect->SetOwnerId(desc.node);
        effect->SetFollowNodeId(desc.node);
        boundNode->AddFollowNode(node);
        if (instance != nullptr)
            effect->SetScale(0, instance->GetInstanceScale());
        SVector3 offset;
        const int32_t mode = EffectAttachMode(desc.positionType, desc.positionA, &offset);
        effect->SetAttachMode(mode, offset, SQuaternion::IDENTITY);
        sceneNode->GetAutoMoveBlend()->target = LogicToWorldOrZero(desc.positionB);
        // A targetId of -1 selects play mode 1 and other values select mode 2. The same number is
        // then passed on as the play count.
        effect->SetPlayMode(desc.targetId == -1 ? 1 : 2);
        effect->SetPlayCount(desc.targetId);
        effect->SetStoredFloat(desc.value);
        // The special size takes the diagonal of the bound node's world box, so the effect fits
        // the node. Other sizes are used as given.
        effect->SetSize(desc.size == EFFECT_SIZE_FROM_BOX ? EffectBoxSize(boundNode->GetWorldBox())
                                                          : static_cast<float>(desc.size));
        effect->ResetLocalTransform(1);
        effect->SetKind(IEffect::KIND_BOUND);
        EffectMarkReported(sceneNode);
        ReportNodeCreated(id, node, "_PlayEffect");
        sceneNode->Update(0.0f);
        return;
    }
    if (desc.mode != 0)
        return;
    SGraphicObject* node = EffectCreate(this, id, desc);
    if (node == nullptr)
        return;
    ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(node);
    IEffect* effect = dynamic_cast<IEffect*>(node);
    const SVector3 pointB = LogicToWorldOrZero(desc.positionB);
    // Without movement and without a target, the move blend is left untouched. Otherwise it is
    // filled: with moving set and targetId at -1 the effect heads for pointB in mode 1, and with a
    // target node it runs in mode 2.
    if (desc.moving == 0 && desc.targetId == -1)
        effect->SetPlayMode(1);
    else
    {
        SAutoMoveBlend* move = sceneNode->GetAutoMoveBlend();
        move->targetNodeId = desc.targetId;
        move->hasTargetNode = desc.targetId != -1 ? 1u : 0u;
        move->target = pointB;
        move->linkedNodeId = desc.node;
        effect->SetPlayMode(desc.targetId != -1 ? 2 : 1);
    }
    effect->SetPlayCount(desc.targetId);
    // Only a free effect hands the caller's callback to its node; the branch for bound effects
    // does not use it.
    sceneNode->SetEndNotify(callback.callback, callback.userData);
    effect->SetStoredFloat(desc.value);
    effect->SetSize(static_cast<float>(desc.size));
    effect->SetKind(IEffect::KIND_FREE);
    // A logic position: the node keeps it and converts it to its world position.
    sceneNode->SetPosition({static_cast<float>(desc.positionA.nX),
                            static_cast<float>(desc.positionA.nY),
                            static_cast<float>(desc.positionA.nZ)},
                           1);
    // The size also sets the node's scale, so a size equal to WORLD_FACTOR gives a scale of 1.
    sceneNode->SetScaleFactors(static_cast<float>(desc.size) / WORLD_FACTOR);
    sceneNode->FreeClientRotBlend();
    sceneNode->SetOrientation(SLogicAngles::ToOrientation(SLogicAngles::ToRadians(desc.rotation)));
    sceneNode->Update(0.0f);
    effect->ResetLocalTransform(1);
    EffectMarkReported(sceneNode);
    ReportNodeCreated(id, node, "_PlayEffect");
}

// Asks the effect to stop but leaves its node in the map and the scene. If the camera is focused
// on it, the focus is cleared first, on the controller and in m_focusNode alike, so neither goes
// on following an effect that is ending.
void SGraphic::_StopPlayEffect(int32_t id)
{
    SGraphicObject* node = FindNode(id);
    if (node == nullptr)
        return;
    if (node == m_focusNode)
    {
        if (IViewController* controller = ViewController())
            controller->SetFocusNode(nullptr);
        m_focusNode = nullptr;
    }
    if (IEffect* effect = dynamic_cast<IEffect*>(node))
        effect->Stop();
}

// Stops one effect of an owner. The owner has to exist on both paths: if it is gone, nothing is
// stopped, even when the effect itself is still in the map.
void SGraphic::_StopAttachedEffect(int32_t owner, int32_t effectId, int32_t type)
{
    SGraphicObject* ownerNode = FindNode(owner);
    if (ownerNode == nullptr)
        return;
    if (type == SPlayEffectDesc::POS_ATTACHED)
    {
        if (ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(ownerNode))
            instance->StopAttachedEffect(static_cast<uint32_t>(effectId));
        return;
    }
    auto found = m_nodes.find(static_cast<uint32_t>(effectId));
    if (found == m_nodes.end() || found->second == nullptr)
        return;
    SGraphicObject* node = found->second;
    IEffect* effect = dynamic_cast<IEffect*>(node);
    // A fade of 0.5 seconds lets the effect end by itself and keeps its node. One of 0.05 or less,
    // or a node that is not an effect, falls through to immediate removal.
    if (effect != nullptr && effect->GetFadeTime() > EFFECT_MIN_FADE_SECONDS)
    {
        effect->Stop();
        return;
    }
    // Erasing makes the iterator invalid, so the node pointer was saved beforehand. The map's
    // reference now rests with this method.
    m_nodes.erase(found);
    if (node == m_focusNode)
    {
        if (IViewController* controller = ViewController())
            controller->SetFocusNode(nullptr);
        m_focusNode = nullptr;
    }
    ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(node);
    IOctreeSceneManager* scene = sceneNode != nullptr ? sceneNode->GetSceneManager() : nullptr;
    if (scene != nullptr)
        scene->RemoveSceneNode(node);
    // Released last, since this may destroy the node: the map, the focus and the scene must have
    // let go of it by then.
    node->Release();
}
