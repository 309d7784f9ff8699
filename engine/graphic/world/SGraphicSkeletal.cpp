/*
 * Drives skeletal instances for the logic: meshes, actions and their rotations, facial actions,
 * triggers and attachments. A public method filters its input, copies it into a record and gives
 * that to PostCommand with the matching SkelRun function. That function finds the node by id only
 * when it runs, so a node that is gone or not skeletal makes the command end without effect.
 * HasSceneNodeSequence is the exception: it answers its caller directly and holds m_sceneLock
 * while it looks at the node.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SMutex.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/ISkeletalMesh.h"

namespace
{
// A changed action rotation without a time turns in this many seconds.
constexpr float SKEL_DEFAULT_TURN_SECONDS = 0.1f;
// Actions the facade plays blend in over this many seconds.
constexpr float SKEL_BLEND_SECONDS = 0.2f;
// Shorter quaternions have no direction.
constexpr float SKEL_MIN_LENGTH = 1e-8f;

// As in the records that follow, the text sits inside the record instead of being pointed to, so
// the caller's string is no longer needed once it has been copied.
struct SkelMeshArgs
{
    int32_t id;
    char name[64];
};
struct SkelFigureArgs
{
    int32_t id;
    char name[256];
};
struct SkelActionArgs
{
    SSceneNodeActionDesc desc;
};
struct SkelRotationArgs
{
    int32_t id;
    SRotParameter rotation;
    int32_t channel;
    int32_t flags;
};
struct SkelTurnArgs
{
    int32_t id;
    SRotParameter rotation;
    int32_t time;
    int32_t channel;
    int32_t flags;
};
struct SkelRateArgs
{
    int32_t id;
    float rate;
    char name[64];
    int32_t channel;
};
struct SkelNameValueArgs
{
    int32_t id;
    char name[64];
    int32_t value;
};
// The name comes before the id here, unlike in SkelNameValueArgs. The records are filled by
// position in braces, so a reordered field needs its initialiser changed too.
struct SkelLoopArgs
{
    char name[64];
    int32_t id;
    int32_t flag;
};
struct SkelEndLoopArgs
{
    int32_t id;
    SNodeActionLoop loop;
};
struct SkelSeekFrameArgs
{
    int32_t id;
    uint8_t desc[76];
};
struct SkelSeekControlArgs
{
    int32_t id;
    char name[64];
    int32_t values[3];
};
struct SkelFacialArgs
{
    char name[64];
    int32_t id;
    int32_t first;
    float value;
    int32_t second;
};
// Serves three commands: stopping a facial action, setting the default face and detaching an
// object. A change of layout touches all three.
struct SkelNameArgs
{
    int32_t id;
    char name[64];
};
// Used for both waking and sleeping a trigger; the Run function posted with it makes the
// difference.
struct SkelTriggerArgs
{
    int32_t id;
    int32_t flag;
    char name[64];
    char secondName[64];
};
// The record is carried as plain bytes and not interpreted here. With fill in front it starts at
// byte 8 of the struct.
struct SkelTrigger1Args
{
    int32_t id;
    int32_t fill;
    uint8_t record[320];
};
// Types 3 and 5 share this record because both copy 88 bytes; they part only in the Run function.
struct SkelTrigger35Args
{
    int32_t id;
    int32_t fill;
    uint8_t record[88];
};
struct SkelTrigger6Args
{
    int32_t id;
    uint8_t record[148];
};
// Unlike the other trigger records this one is split into fields. The caller's 88 bytes hold the
// name at 0, the value at 64 and the extra bytes at 72.
struct SkelTrigger7Args
{
    int32_t id;
    char name[64];
    uint64_t value;
    uint8_t extra[16];
};
struct SkelAttachArgs
{
    int32_t id;
    char groupName[64];
    char attachName[64];
};
// secondPointName stands before pointName and both have the same type, so mixing them up would
// still compile.
struct SkelAttachToArgs
{
    int32_t firstId;
    int32_t secondId;
    char secondPointName[64];
    char pointName[64];
    int32_t mode;
};
struct SkelDetachFromArgs
{
    int32_t firstId;
    int32_t secondId;
    int32_t destroy;
};

ISkeletalInstance* SkelOf(SGraphic* g, int32_t id)
{
    // dynamic_cast gives null for a null object as well as for one of another kind, so callers
    // need a single test for a missing node and a node that is not skeletal.
    return dynamic_cast<ISkeletalInstance*>(g->FindNode(id));
}

// An instance the action rotations may turn: present, skeletal and not attached.
ISkeletalInstance* SkelFree(SGraphic* g, int32_t id)
{
    SGraphicObject* object = g->FindNode(id);
    // The parent is asked of ISceneNode and the rotation goes to ISkeletalInstance, so the same
    // object is cast to both.
    ISceneNode* node = dynamic_cast<ISceneNode*>(object);
    if (node == nullptr || node->HasParent() != 0)
        return nullptr;
    return dynamic_cast<ISkeletalInstance*>(object);
}

// The text, or null when it is empty.
const char* SkelOrNull(const char* text)
{
    // Unlike SkelEmpty this reads the first character without a null test, so the text must not be
    // null.
    return text[0] != '\0' ? text : nullptr;
}

int32_t SkelEmpty(const char* text)
{
    return text == nullptr || text[0] == '\0' ? 1 : 0;
}

// Tests the four bytes at the offset. memcpy lets the record have any alignment, but the caller's
// memory must reach at least offset + 4 bytes.
int32_t SkelNonZero(const void* record, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
    return value != 0 ? 1 : 0;
}

// The action's rotation: the logic angles as they are (no quarter turn, no reduction), unit
// length.
SQuaternion SkelActionRotation(const SRotParameter& rotation)
{
    // The integer logic angles are scaled to floats, and the roll changes its sign on the way in.
    const float k = SLogicAngles::UNIT;
    const SQuaternion q = SLogicAngles::ToOrientation(
        SVector3{static_cast<float>(rotation.nYaw) * k, static_cast<float>(rotation.nPitch) * k,
                 -static_cast<float>(rotation.nRoll) * k});
    // Dividing by a length near zero would give useless numbers, so such a quaternion is replaced
    // by SQuaternion::ZERO. Otherwise each part is divided: 0, 0, 0, 2 has length 2 and becomes 0,
    // 0, 0, 1.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < SKEL_MIN_LENGTH)
        return SQuaternion::ZERO;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

void SkelRunMesh(SGraphic* g, const SkelMeshArgs& a)
{
    ISkeletalInstance* instance = SkelOf(g, a.id);
    if (instance == nullptr)
        return;
    SkelMeshArgs copy = a;
    // An instance that already has a mesh goes through ApplyMesh and LoadMesh before the new one
    // is looked up, even if that lookup then finds nothing. An instance without a mesh skips both
    // calls.
    if (instance->GetMesh() != nullptr)
    {
        instance->ApplyMesh();
        instance->LoadMesh();
    }
    SGraphicObject* mesh =
        SResourceFindOrCreate(g->GetResourceRegistry(), "SSkeletalMesh", SWorldText(copy.name), 1);
    if (mesh == nullptr)
        return;
    // The name could lead to a resource of another kind, so only a real mesh is passed on. The
    // reference from the lookup is released in either case.
    if (dynamic_cast<ISkeletalMesh*>(mesh) != nullptr)
        instance->SetAnimationRes(mesh);
    mesh->Release();
}

void SkelRunFigure(SGraphic* g, const SkelFigureArgs& a)
{
    SkelFigureArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetFigureSimpleRes(SWorldText(copy.name));
}

void SkelRunAction(SGraphic* g, const SkelActionArgs& a)
{
    SSceneNodeActionDesc d = a.desc;
    const char* name = SWorldText(d.actionName);
    const SQuaternion rotation = SkelActionRotation(d.rotation);
    // The instance is checked before the flag bit is set, so leaving early never has a bit to take
    // back.
    ISkeletalInstance* instance = SkelOf(g, d.nodeId);
    if (instance == nullptr)
        return;
    // The instance tells the facade's actions from its own by this bit while the call runs.
    instance->SetFlagBits(ISkeletalInstance::FLAG_FACADE_ACTION, 1);
    // A non-zero sequence value sends the data as one descriptor, otherwise the same values go as
    // separate arguments. Both ways use the rotation worked out above and blend in over 0.2
    // seconds, so a new parameter has to be added to both.
    if (d.sequence != 0)
    {
        SPlaySequenceDesc sequence;
        sequence.p1 = d.p1;
        SCopyRecordText(sequence.name, name);
        sequence.p2 = d.p2;
        sequence.p3 = d.p3;
        sequence.f2 = d.f2;
        sequence.f1 = d.f1;
        sequence.p4 = d.p4;
        sequence.blendSeconds = SKEL_BLEND_SECONDS;
        sequence.p5 = d.p5;
        sequence.rotation = rotation;
        instance->PlaySequence(sequence);
    }
    else
        instance->PlayAction(name, d.p1, d.p2, d.p3, d.p4, d.p5, rotation, d.f1, d.f2,
                             SKEL_BLEND_SECONDS);
    // Both branches meet here. If one of them returned early, the bit would stay set and the
    // instance would take its own later actions for the facade's.
    instance->SetFlagBits(ISkeletalInstance::FLAG_FACADE_ACTION, 0);
}

void SkelRunRotation(SGraphic* g, const SkelRotationArgs& a)
{
    g->_SetSceneNodeActionRotation(a.id, a.rotation, a.channel, a.flags);
}

void SkelRunTurn(SGraphic* g, const SkelTurnArgs& a)
{
    // An attached node is left as it is, just as in _SetSceneNodeActionRotation.
    ISkeletalInstance* instance = SkelFree(g, a.id);
    if (instance == nullptr)
        return;
    // A time of 0 or less falls back to 0.1 seconds; 250 gives 0.25 seconds.
    const float seconds =
        a.time < 1 ? SKEL_DEFAULT_TURN_SECONDS : static_cast<float>(a.time) * 0.001f;
    const SVector3 angles = SLogicAngles::ToRadians(a.rotation);
    // The channel gets the first try. When it answers 0, the same turn goes to the action instead,
    // so at most one of the two takes it. The third angle is not passed on.
    if (instance->ChangeChannelRotation(a.channel, a.flags, angles.x, angles.y, seconds) == 0)
        instance->ChangeActionRotation(a.channel, a.flags, angles.x, angles.y, seconds);
}

void SkelRunRate(SGraphic* g, const SkelRateArgs& a)
{
    SkelRateArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetActionRate(SWorldText(copy.name), a.channel, a.rate);
}

void SkelRunStop(SGraphic* g, const SkelNameValueArgs& a)
{
    SkelNameValueArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->StopChannelAction(SWorldText(copy.name), a.value, 1);
}

void SkelRunLoop(SGraphic* g, const SkelLoopArgs& a)
{
    SkelLoopArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->EnableActionLoop(SWorldText(copy.name), a.flag);
}

void SkelRunEndLoop(SGraphic* g, const SkelEndLoopArgs& a)
{
    SkelEndLoopArgs copy = a;
    // The result is dropped because the call is made for its work on the buffer itself. The whole
    // loop record goes to the instance, so it must be this copy and not the one in the const
    // argument.
    SWorldText(copy.loop.ActionName);
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->EndActionLooping(copy.loop);
}

void SkelRunSeekFrame(SGraphic* g, const SkelSeekFrameArgs& a)
{
    // The instance receives a pointer into the record, which is good only for as long as the
    // record lives. The trigger functions for types 1, 3, 5 and 6 hand over their bytes in the
    // same way.
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SeekActionByFrame(a.desc);
}

void SkelRunSeekControl(SGraphic* g, const SkelSeekControlArgs& a)
{
    SkelSeekControlArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SeekControlAction(SWorldText(copy.name), a.values[0], a.values[1], a.values[2]);
}

void SkelRunFacial(SGraphic* g, const SkelFacialArgs& a)
{
    SkelFacialArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->PlayFacialAction(SWorldText(copy.name), a.first, a.second, a.value);
}

void SkelRunStopFacial(SGraphic* g, const SkelNameArgs& a)
{
    SkelNameArgs copy = a;
    // An empty name reaches the instance as null, whereas SkelRunDefaultFace passes an empty text
    // on as it is.
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->StopFacialAction(SkelOrNull(SWorldText(copy.name)));
}

void SkelRunDefaultFace(SGraphic* g, const SkelNameArgs& a)
{
    SkelNameArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetDefaultFaceAction(SWorldText(copy.name));
}

void SkelRunWakeUp(SGraphic* g, const SkelTriggerArgs& a)
{
    SkelTriggerArgs copy = a;
    ISkeletalInstance* instance = SkelOf(g, a.id);
    // Only a flag of 0 reaches the instance; with another value the command ends here. An empty
    // second name is passed as null. SkelRunSleep keeps to the same two rules.
    if (instance != nullptr && a.flag == 0)
        instance->WakeUpTrigger(SWorldText(copy.name), SkelOrNull(SWorldText(copy.secondName)));
}

void SkelRunSleep(SGraphic* g, const SkelTriggerArgs& a)
{
    SkelTriggerArgs copy = a;
    ISkeletalInstance* instance = SkelOf(g, a.id);
    if (instance != nullptr && a.flag == 0)
        instance->SleepTrigger(SWorldText(copy.name), SkelOrNull(SWorldText(copy.secondName)));
}

// The record of a trigger command: the node, the flag and both names.
SkelTriggerArgs TriggerArgs(int32_t id, int32_t flag, const char* name, const char* secondName)
{
    SkelTriggerArgs args{id, flag, {}, {}};
    SCopyRecordText(args.name, name);
    SCopyRecordText(args.secondName, secondName);
    return args;
}

void SkelRunTrigger1(SGraphic* g, const SkelTrigger1Args& a)
{
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetCallBackTrigger(a.record);
}

void SkelRunTrigger3(SGraphic* g, const SkelTrigger35Args& a)
{
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetAnimEndTrigger(a.record);
}

void SkelRunTrigger5(SGraphic* g, const SkelTrigger35Args& a)
{
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetChannelCallBack(a.record);
}

void SkelRunTrigger6(SGraphic* g, const SkelTrigger6Args& a)
{
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetTriggerPropertyByName(a.record);
}

void SkelRunTrigger7(SGraphic* g, const SkelTrigger7Args& a)
{
    SkelTrigger7Args copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->SetChannelEndTrigger(SWorldText(copy.name), a.value, a.extra);
}

void SkelRunAttach(SGraphic* g, const SkelAttachArgs& a)
{
    SkelAttachArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->AttachObject(SWorldText(copy.groupName), SWorldText(copy.attachName));
}

void SkelRunDetach(SGraphic* g, const SkelNameArgs& a)
{
    SkelNameArgs copy = a;
    if (ISkeletalInstance* instance = SkelOf(g, a.id))
        instance->DetachObject(SWorldText(copy.name));
}

void SkelRunAttachTo(SGraphic* g, const SkelAttachToArgs& a)
{
    SkelAttachToArgs copy = a;
    // Both ids are resolved when the command runs, and nothing is attached unless both nodes exist
    // at that moment.
    SGraphicObject* first = g->FindNode(a.firstId);
    SGraphicObject* second = g->FindNode(a.secondId);
    if (first == nullptr || second == nullptr)
        return;
    const char* point = SWorldText(copy.pointName);
    // The mode decides which side has to be skeletal. With 0 the second node takes the first one
    // in at the point; with 1 the first node attaches itself to the second and may use the second
    // point name as well. Other modes do nothing.
    if (a.mode == 0)
    {
        if (ISkeletalInstance* target = dynamic_cast<ISkeletalInstance*>(second))
            target->AttachSceneNode(first, point);
    }
    else if (a.mode == 1)
    {
        if (ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(first))
            instance->AttachTo(second, point, SkelOrNull(SWorldText(copy.secondPointName)));
    }
}

void SkelRunDetachFrom(SGraphic* g, const SkelDetachFromArgs& a)
{
    SGraphicObject* first = g->FindNode(a.firstId);
    SGraphicObject* second = g->FindNode(a.secondId);
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(first);
    // Detaching comes before the destruction below, so the first node lets go of the second while
    // that one still exists.
    if (instance != nullptr && second != nullptr)
        instance->DetachSceneNode(second);
    // This does not depend on the detach: the second node is destroyed on request even when the
    // first one is missing or not skeletal.
    if (a.destroy != 0)
        g->_DestroySceneNode(a.secondId);
}

// 1 when `node` is one of the map's values.
int32_t SkelHeldBy(const std::map<uint32_t, SGraphicObject*>& nodes, const void* node)
{
    // The map is keyed by id, so an address can be found only by walking the entries. The pointers
    // are compared and never followed, which allows asking about an address that no longer belongs
    // to a node.
    for (const auto& entry : nodes)
        if (entry.second == node)
            return 1;
    return 0;
}
} // namespace

void SGraphic::_SetSceneNodeActionRotation(int32_t id, const SRotParameter& rotation,
                                           int32_t channel, int32_t flags)
{
    ISkeletalInstance* instance = SkelFree(this, id);
    if (instance == nullptr)
        return;
    // The roll is not used.
    const SVector3 angles = SLogicAngles::ToRadians(rotation);
    // The action is turned only when the channel call answers 0, the same order as in SkelRunTurn
    // but without a duration.
    if (instance->SetChannelRotation(channel, flags, angles.x, angles.y) == 0)
        instance->SetActionRotation(channel, flags, angles.x, angles.y);
}

// Mesh.

void SGraphic::SetAnimationRes(int32_t id, const char* meshName)
{
    if (meshName == nullptr)
        return;
    // The name starts out zeroed and is filled by the copy on the next line; the other methods
    // here build their records the same way.
    SkelMeshArgs args{id, {}};
    SCopyRecordText(args.name, meshName);
    PostCommand(&SWorldExec<SkelMeshArgs, &SkelRunMesh>, args, 0, "SetAnimationRes");
}

void SGraphic::SetSceneNodeFigureSimpleRes(int32_t id, const char* name)
{
    // The switch is read when the call is made and not again when the command runs, so turning it
    // off later does not hold back a command already posted.
    if (SkelEmpty(name) || m_figureResEnabled.load() == 0)
        return;
    SkelFigureArgs args{id, {}};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelFigureArgs, &SkelRunFigure>, args, 0,
                "SetSceneNodeFigureSimpleRes");
}

int32_t SGraphic::HasSceneNodeSequence(const void* node, const char* name, int32_t flag)
{
    if (node == nullptr || SkelEmpty(name))
        return 0;
    // Held until the answer is known. The lookup in the two maps and the use of the node have to
    // happen under the same lock, or the node could leave the maps in between.
    SScopedLock lock(m_sceneLock);
    // The address must belong to a current or a dying node before it is followed. The cast below
    // reads the object behind it, so this test cannot be moved after it.
    if (SkelHeldBy(m_nodes, node) == 0 && SkelHeldBy(m_dyingNodes, node) == 0)
        return 0;
    // The way back from a plain pointer works because the address equals one stored in the maps as
    // SGraphicObject. A pointer to another base of the same node could differ and would not have
    // been found.
    ISkeletalInstance* instance =
        dynamic_cast<ISkeletalInstance*>(static_cast<SGraphicObject*>(const_cast<void*>(node)));
    if (instance == nullptr)
        return 0;
    // Sequences are asked for by the checksum of the name and not by the text, and the length
    // leaves out the terminator.
    const uint32_t crc = SToCrc32(name, static_cast<int32_t>(std::char_traits<char>::length(name)));
    return instance->HasSequence(crc, flag);
}

// Actions.

void SGraphic::PlaySceneNodeAction(const SSceneNodeActionDesc& desc)
{
    // An action without a name is dropped here, before a command is spent on it.
    if (desc.actionName[0] == '\0')
        return;
    PostCommand(&SWorldExec<SkelActionArgs, &SkelRunAction>, SkelActionArgs{desc}, 0,
                "PlaySceneNodeAction");
}

void SGraphic::SetSceneNodeActionRotation(int32_t id, const SRotParameter& rotation,
                                          int32_t channel, int32_t flags)
{
    PostCommand(&SWorldExec<SkelRotationArgs, &SkelRunRotation>,
                SkelRotationArgs{id, rotation, channel, flags}, 0, "SetSceneNodeActionRotation");
}

void SGraphic::ChangeSceneNodeActionRotation(int32_t id, const SRotParameter& rotation,
                                             int32_t time, int32_t channel, int32_t flags)
{
    // The time travels as the caller gave it; SkelRunTurn replaces values below 1 and converts the
    // rest to seconds.
    PostCommand(&SWorldExec<SkelTurnArgs, &SkelRunTurn>,
                SkelTurnArgs{id, rotation, time, channel, flags}, 0,
                "ChangeSceneNodeActionRotation");
}

void SGraphic::SetSceneNodeActionRate(int32_t id, const char* name, int32_t channel, float rate)
{
    if (name == nullptr)
        return;
    SkelRateArgs args{id, rate, {}, channel};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelRateArgs, &SkelRunRate>, args, 0, "SetSceneNodeActionRate");
}

void SGraphic::StopSceneNodeAction(int32_t id, const char* name, int32_t value)
{
    SkelNameValueArgs args{id, {}, value};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelNameValueArgs, &SkelRunStop>, args, 0, "StopSceneNodeAction");
}

void SGraphic::EnableSceneNodeActionLoop(int32_t id, const char* name, int32_t flag)
{
    if (name == nullptr)
        return;
    SkelLoopArgs args{{}, id, flag};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelLoopArgs, &SkelRunLoop>, args, 0, "EnableSceneNodeActionLoop");
}

void SGraphic::EndNodeActionLooping(int32_t id, const SNodeActionLoop& loop)
{
    PostCommand(&SWorldExec<SkelEndLoopArgs, &SkelRunEndLoop>, SkelEndLoopArgs{id, loop}, 0,
                "EndNodeActionLooping");
}

void SGraphic::SeekActionByFrame(int32_t id, const void* descriptor)
{
    // A first byte of zero marks a descriptor with nothing to seek. Otherwise 76 bytes are copied,
    // so the caller must supply that many.
    if (descriptor == nullptr || *static_cast<const uint8_t*>(descriptor) == 0)
        return;
    SkelSeekFrameArgs args{id, {}};
    std::memcpy(args.desc, descriptor, sizeof(args.desc));
    PostCommand(&SWorldExec<SkelSeekFrameArgs, &SkelRunSeekFrame>, args, 0, "SeekActionByFrame");
}

void SGraphic::SeekControlAction(int32_t id, const char* name, int32_t first, int32_t second,
                                 int32_t third)
{
    if (name == nullptr)
        return;
    SkelSeekControlArgs args{id, {}, {first, second, third}};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelSeekControlArgs, &SkelRunSeekControl>, args, 0,
                "SeekControlAction");
}

void SGraphic::PlayFacialAction(int32_t id, const char* name, int32_t first, int32_t second,
                                float value)
{
    if (name == nullptr)
        return;
    // In the record, value stands between first and second, so this order differs from that of the
    // parameters. Swapping second and value would put an integer where the float belongs.
    SkelFacialArgs args{{}, id, first, value, second};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelFacialArgs, &SkelRunFacial>, args, 0, "PlayFacialAction");
}

void SGraphic::StopFacialAction(int32_t id, const char* name)
{
    SkelNameArgs args{id, {}};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelNameArgs, &SkelRunStopFacial>, args, 0, "StopFacialAction");
}

void SGraphic::SetDefaultFaceAction(int32_t id, const char* name)
{
    if (name == nullptr)
        return;
    SkelNameArgs args{id, {}};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelNameArgs, &SkelRunDefaultFace>, args, 0, "SetDefaultFaceAction");
}

// Triggers.

void SGraphic::WakeUpSceneNodeTrigger(int32_t id, int32_t flag, const char* name,
                                      const char* secondName)
{
    // The first name is required, while the second may be empty and is then given to the instance
    // as null.
    if (SkelEmpty(name))
        return;
    PostCommand(&SWorldExec<SkelTriggerArgs, &SkelRunWakeUp>,
                TriggerArgs(id, flag, name, secondName), 0, "WakeUpSceneNodeTrigger");
}

void SGraphic::SleepSceneNodeTrigger(int32_t id, int32_t flag, const char* name,
                                     const char* secondName)
{
    if (SkelEmpty(name))
        return;
    PostCommand(&SWorldExec<SkelTriggerArgs, &SkelRunSleep>,
                TriggerArgs(id, flag, name, secondName), 0, "SleepSceneNodeTrigger");
}

// The type decides how many bytes the caller must supply: 320 for type 1, 88 for types 3, 5 and 7,
// and 148 for type 6. Types 1, 3, 5 and 6 also need a non-zero word at a fixed offset. A record
// that fails its test, or a type not listed here, posts nothing.
void SGraphic::SetTriggerProperty(int32_t id, int32_t type, const void* record)
{
    if (record == nullptr)
        return;
    // Only the bytes of the type's record are read from the caller.
    if (type == 1 && SkelNonZero(record, 32))
    {
        SkelTrigger1Args args{id, 0, {}};
        std::memcpy(args.record, record, sizeof(args.record));
        PostCommand(&SWorldExec<SkelTrigger1Args, &SkelRunTrigger1>, args, 0, "SetTriggerProperty");
    }
    else if ((type == 3 || type == 5) && SkelNonZero(record, 24))
    {
        // Both types copy the same 88 bytes after the same test at byte 24. The choice below only
        // picks the receiver: SetAnimEndTrigger for 3 and SetChannelCallBack for 5.
        SkelTrigger35Args args{id, 0, {}};
        std::memcpy(args.record, record, sizeof(args.record));
        if (type == 3)
            PostCommand(&SWorldExec<SkelTrigger35Args, &SkelRunTrigger3>, args, 0,
                        "SetTriggerProperty");
        else
            PostCommand(&SWorldExec<SkelTrigger35Args, &SkelRunTrigger5>, args, 0,
                        "SetTriggerProperty");
    }
    else if (type == 6 && SkelNonZero(record, 4))
    {
        SkelTrigger6Args args{id, {}};
        std::memcpy(args.record, record, sizeof(args.record));
        PostCommand(&SWorldExec<SkelTrigger6Args, &SkelRunTrigger6>, args, 0, "SetTriggerProperty");
    }
    else if (type == 7 && (!m_threaded.load() || *static_cast<const char*>(record) != '\0'))
    {
        // An empty name gets this far only when m_threaded is off; with it on, the first character
        // must be set. The offsets follow from the sizes: 64 bytes of name, 8 of value, then 16
        // more.
        const uint8_t* bytes = static_cast<const uint8_t*>(record);
        SkelTrigger7Args args{id, {}, 0, {}};
        std::memcpy(args.name, bytes, sizeof(args.name));
        std::memcpy(&args.value, bytes + 64, sizeof(args.value));
        std::memcpy(args.extra, bytes + 72, sizeof(args.extra));
        PostCommand(&SWorldExec<SkelTrigger7Args, &SkelRunTrigger7>, args, 0, "SetTriggerProperty");
    }
}

// Attachments.

int32_t SGraphic::SceneNodeAttach(int32_t id, const char* groupName, const char* attachName)
{
    if (groupName == nullptr || attachName == nullptr)
        return 0;
    SkelAttachArgs args{id, {}, {}};
    SCopyRecordText(args.groupName, groupName);
    SCopyRecordText(args.attachName, attachName);
    PostCommand(&SWorldExec<SkelAttachArgs, &SkelRunAttach>, args, 0, "SceneNodeAttach");
    // 1 says that the request was posted, not that the object was attached. The node is looked up
    // later in SkelRunAttach, which reports nothing back.
    return 1;
}

void SGraphic::SceneNodeDetach(int32_t id, const char* name)
{
    if (name == nullptr)
        return;
    SkelNameArgs args{id, {}};
    SCopyRecordText(args.name, name);
    PostCommand(&SWorldExec<SkelNameArgs, &SkelRunDetach>, args, 0, "SceneNodeDetach");
}

void SGraphic::AttachSceneNodeTo(int32_t firstId, int32_t secondId, const char* pointName,
                                 int32_t mode, const char* secondPointName)
{
    if (pointName == nullptr)
        return;
    SkelAttachToArgs args{firstId, secondId, {}, {}, mode};
    // The second point name is copied for either mode, though SkelRunAttachTo reads it only when
    // the mode is 1.
    SCopyRecordText(args.secondPointName, secondPointName);
    SCopyRecordText(args.pointName, pointName);
    PostCommand(&SWorldExec<SkelAttachToArgs, &SkelRunAttachTo>, args, 0, "AttachSceneNodeTo");
}

void SGraphic::DetachSceneNodeFrom(int32_t firstId, int32_t secondId, int32_t destroy)
{
    // The destroy value concerns the second node only; the first one stays in the world.
    PostCommand(&SWorldExec<SkelDetachFromArgs, &SkelRunDetachFrom>,
                SkelDetachFromArgs{firstId, secondId, destroy}, 0, "DetachSceneNodeFrom");
}
