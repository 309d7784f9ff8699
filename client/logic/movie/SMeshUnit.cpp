/*
 * One animated node is driven here, with two action slots, upper and bottom, mirroring which
 * action and angles each body half was last given. ExportSetAction plays an action, registers an
 * end trigger and fills the slots; stopping or ending an action empties them or hands them the
 * other half's action. The facade reports an end to a static callback with a node id, and the unit
 * map leads from there back to the unit. Several setters compare with the remembered state and
 * send only differences, so that state must be reset whenever a new node is made.
 */
#include "client/logic/movie/SMeshUnit.h"

#include <cmath>
#include <cstring>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"

namespace
{
constexpr int32_t PLAY_OVERLAY = 3;
constexpr int32_t PLAY_PART = 2;
constexpr int32_t LOOP_FOREVER = -1;
constexpr float ACTION_BLEND = 0.5f;
constexpr float RATE_EPSILON = 0.005f;
constexpr int32_t TRIGGER_NOTIFY = 1;
constexpr int32_t TRIGGER_ACTION_END = 3;
constexpr int32_t KIND_CAMERA_SHAKE = 6;
constexpr int32_t ACT_DONE_TYPE = 3;
constexpr uint32_t ACT_DONE_VALUE = 1;
constexpr int32_t MASK_PITCH = 1;
constexpr int32_t MASK_YAW = 2;
constexpr int32_t MASK_ROLL = 4;
// The pitch band of +-30 degrees in 16-bit angle units.
constexpr int32_t PITCH_UP_MAX = 5461;
// The same angle below level in wrapped form: 65536 - 60075 = 5461.
constexpr int32_t PITCH_DOWN_MIN = 60075;
constexpr int32_t POS_ATTACH_EFFECT = 1;
constexpr int32_t COMMON_TRIGGER = 0;
constexpr int32_t CALLBACK_TRIGGER = 1;

bool HasName(const char* name)
{
    return name && name[0] != '\0';
}

bool SameName(const std::string& held, const char* name)
{
    return HasName(name) && held == name;
}

// Limits the pitch just for the record that is sent; the slots keep the angle as the caller gave
// it.
SRotParameter BodyRecord(int32_t yaw, int32_t pitch, int32_t roll)
{
    SRotParameter rot;
    rot.nPitch = SMeshUnit::LimitPitch(pitch);
    rot.nYaw = yaw;
    rot.nRoll = roll;
    return rot;
}

// A slot emptied with its angles kept.
void EmptyAction(SMeshUnit::SActionSlot& slot)
{
    slot.name.clear();
    slot.rate = 1.0f;
    slot.value = 0;
    slot.loop = 0;
}

// Takes over the other slot's action, keeping its own angles.
void TakeAction(SMeshUnit::SActionSlot& slot, const SMeshUnit::SActionSlot& from)
{
    slot.name = from.name;
    slot.rate = from.rate;
    slot.value = from.value;
    slot.loop = from.loop;
}
} // namespace

SMeshUnit::~SMeshUnit()
{
    // Qualified, since virtual dispatch inside a destructor does not reach a derived class's
    // override.
    SMeshUnit::Destory();
}

void SMeshUnit::ResetSlots()
{
    for (SActionSlot& slot : m_actionSlots)
    {
        EmptyAction(slot);
        // -1 marks an angle not given yet, so the first real angle differs from it and
        // ChgBodyRotation sends it.
        slot.pitch = -1;
        slot.yaw = -1;
        slot.roll = -1;
    }
}

int32_t SMeshUnit::Create(uint32_t pickFlags, const SRepresentUserData* userData, int32_t report)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic)
        return 0;
    // Without a facade the old node survives the call; past this point it is gone, even if no new
    // one can be made.
    if (IsValid())
        Destory();
    const int32_t node = graphic->CreateAnimation(report);
    if (node == -1)
        return 0;
    CopyUserData(userData);
    TakeNode(static_cast<uint32_t>(node));
    ResetForCreate();
    StorePickFlags(pickFlags);
    // The remembered values restart with the node. Since the move control starts at 1,
    // EnableMoveRPCtrl(1) on a fresh node sends nothing.
    m_rateFactor = 1.0f;
    m_moveCtrl = 1;
    m_actDoneAction.clear();
    m_actDoneCallback = nullptr;
    m_actDoneUser = nullptr;
    // The pair SetLogicCollision compares with first: asking for (0, -1) on a fresh node is not
    // sent.
    m_logicCollision[0] = 0;
    m_logicCollision[1] = -1;
    ResetSlots();
    return 1;
}

void SMeshUnit::Destory()
{
    // Leaving the map comes first, so an end report for this node no longer finds a unit that is
    // being emptied.
    LeaveMap();
    ResetSlots();
    SRepresentUnit::Destory();
    // These references belong to the node just given up; QueryNodePoint tests the first for null
    // before using it.
    m_nodeRef = nullptr;
    m_reportedNodeRef = nullptr;
}

void SMeshUnit::SetRotation(int32_t a, int32_t b, int32_t c)
{
    // a, b and c are taken as yaw, pitch and roll, in that order, and stored for both body halves.
    SetBodyRotation(BODY_FULL, a, b, c, MASK_ALL);
}

void SMeshUnit::ChgRotation(int32_t a, int32_t b, int32_t c, int32_t time)
{
    ChgBodyRotation(BODY_FULL, a, b, c, time, MASK_ALL);
}

void SMeshUnit::DettachFrom()
{
    if (!IsValid())
        return;
    SRepresentUnit::DettachFrom();
    const SActionSlot& upper = m_actionSlots[ACTION_UPPER];
    // Brings the lower half back to the upper half's angles. With upper yaw 100 and lower yaw 300
    // the lower becomes 100 and the turn is sent; when the halves already agree, ChgBodyRotation
    // sends nothing.
    ChgBodyRotation(BODY_FULL, upper.yaw, upper.pitch, upper.roll, DEFAULT_BODY_MS, MASK_ALL);
}

void SMeshUnit::ResetRes(int32_t ignored, const char* name)
{
    (void)ignored;
    ILogicGraphic* graphic = NodeGraphic();
    char checked[SSceneNodeActionRecord::NAME_SIZE];
    if (!graphic || !name || !SCopyRecordName(checked, sizeof(checked), name))
        return;
    graphic->SetAnimationRes(m_representId, checked);
}

void SMeshUnit::ExportSetAction(const char* name, int32_t loop, float rate)
{
    // A plain full-body play: kind 0, no value and no direction. The option of 1 reaches the
    // record as 0, because the longer overload inverts it.
    ExportSetAction(name, 0, loop, BODY_FULL, 0, 1, 0, rate, 0);
}

void SMeshUnit::ExportSetAction(const char* name, int32_t playKind, int32_t loop, int32_t part,
                                int32_t value, int32_t option, int32_t extra, float rate,
                                int32_t direction)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !HasName(name))
        return;
    SSceneNodeActionRecord record;
    SActionEndTrigger end;
    // Both records need the name, and both copies are made before anything is played, so an action
    // never starts without its end trigger for want of room.
    if (!SCopyRecordName(record.name, SSceneNodeActionRecord::NAME_SIZE, name) ||
        !SCopyRecordName(end.action, SActionEndTrigger::NAME_SIZE, name))
        return;
    record.node = m_representId;
    // Only -1 loops; a count such as 3 is sent as 0, the same as a single play.
    record.loop = loop == LOOP_FOREVER ? 1 : 0;
    record.kind = playKind;
    record.slot = part;
    // The unit's factor is applied on the way out while the slot keeps the caller's rate: factor
    // 1.5 and rate 2 send 3 and record 2.
    record.rate = m_rateFactor * rate;
    record.value = value;
    record.blend = ACTION_BLEND;
    record.option = option == 0 ? 1 : 0;
    record.flags = extra;
    record.rotation[0] = 0;
    record.rotation[1] = direction;
    record.rotation[2] = 0;
    graphic->PlaySceneNodeAction(record);

    // The trigger carries the node id rather than the unit's address, so a late report has to go
    // through the map.
    end.callback = &SMeshUnit::OnActionEndCallBack;
    end.node = m_representId;
    graphic->SetTriggerProperty(m_representId, TRIGGER_ACTION_END, &end);

    // An overlay plays over the body parts' actions without taking their place.
    if (playKind == PLAY_OVERLAY)
        return;
    RecordAction(name, playKind, loop, part, value, rate);
    // SetActionTrigger falls back to this name when it is given none.
    m_currentAction = name;
}

void SMeshUnit::RecordAction(const char* name, int32_t playKind, int32_t loop, int32_t part,
                             int32_t value, float rate)
{
    // Replaces the action alone; the slot's angles stay as they are.
    const auto replace = [&](SActionSlot& slot)
    {
        slot.name = name;
        slot.rate = rate;
        slot.value = static_cast<uint32_t>(value);
        slot.loop = loop == LOOP_FOREVER ? 1 : 0;
    };
    const bool onePart = part == ACTION_UPPER || part == ACTION_BOTTOM;
    // One half is replaced alone only while the other half has an action of its own. With "idle"
    // in both, playing "attack" on the upper part leaves "idle" below; with both empty, "attack"
    // fills both. The index 1 - part relies on the two parts being 0 and 1.
    if (playKind == PLAY_PART && onePart && !m_actionSlots[1 - part].name.empty())
    {
        replace(m_actionSlots[part]);
        return;
    }
    replace(m_actionSlots[ACTION_UPPER]);
    replace(m_actionSlots[ACTION_BOTTOM]);
    SActionSlot& lower = m_actionSlots[ACTION_BOTTOM];
    const SActionSlot& upper = m_actionSlots[ACTION_UPPER];
    // A body playing one action faces one way, so the lower half takes the upper half's angles.
    lower.pitch = upper.pitch;
    lower.yaw = upper.yaw;
    lower.roll = upper.roll;
}

// Takes the action out of the slots and returns the value it was recorded with, which StopAction
// hands to the facade; 0 when no slot holds it.
uint32_t SMeshUnit::ClearSlotAction(const char* name)
{
    if (!HasName(name) || !IsValid())
        return 0;
    SActionSlot& upper = m_actionSlots[ACTION_UPPER];
    SActionSlot& lower = m_actionSlots[ACTION_BOTTOM];
    SActionSlot* found = upper.name == name ? &upper : lower.name == name ? &lower : nullptr;
    if (!found)
        return 0;
    // Two different actions are mixed, so the half that ends joins the other one. With "attack"
    // above and "run" below, clearing "attack" leaves "run" in both slots and returns the value of
    // "attack".
    if (upper.name != lower.name)
    {
        // Read before TakeAction overwrites it with the other half's value.
        const uint32_t value = found->value;
        TakeAction(*found, found == &upper ? lower : upper);
        return value;
    }
    const uint32_t value = upper.value;
    EmptyAction(upper);
    EmptyAction(lower);
    return value;
}

void SMeshUnit::OnActionEnd(const char* name)
{
    // The slots are cleared before the callback runs, so a callback that queries the unit or
    // starts a new action works on the state after the end.
    ClearSlotAction(name);
    // The registration stays after it fires, so each later end of the same action calls it again.
    if (m_actDoneCallback && SameName(m_actDoneAction, name))
        m_actDoneCallback(ACT_DONE_TYPE, m_actDoneUser, nullptr, ACT_DONE_VALUE);
}

void SMeshUnit::OnActionEndCallBack(uint32_t node, const char* action)
{
    // The unit may have given its node up (or been destroyed) since the action started.
    auto* unit = dynamic_cast<SMeshUnit*>(SRepresentUnitMap::Find(node));
    // The cast also gives null when the node is held by another kind of unit.
    if (unit)
        unit->OnActionEnd(action);
}

void SMeshUnit::StopAction(const char* name)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !HasName(name))
        return;
    // The slot's name may be replaced by the clear below.
    const std::string stopped = name;
    // Cleared first because the facade needs the recorded value. An action in no slot, such as an
    // overlay, is still stopped, with value 0.
    const uint32_t value = ClearSlotAction(stopped.c_str());
    graphic->StopSceneNodeAction(m_representId, stopped.c_str(), value);
}

void SMeshUnit::StopSlotAction(int32_t slot, int32_t onlyIfDifferent)
{
    if (slot < 0 || slot >= ACTION_NUM)
        return;
    // With the flag set, an action that fills both halves keeps running; a half is stopped only
    // while the two are mixed.
    if (onlyIfDifferent && m_actionSlots[ACTION_UPPER].name == m_actionSlots[ACTION_BOTTOM].name)
        return;
    const std::string name = m_actionSlots[slot].name;
    StopAction(name.c_str());
}

void SMeshUnit::SetActionRate(const char* name, float rate)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !HasName(name))
        return;
    const std::string action = name;
    for (SActionSlot& slot : m_actionSlots)
    {
        // The rate is compared without the unit's factor. Each matching slot is sent separately,
        // since the halves may hold different values for the same name.
        if (slot.name != action || slot.rate == rate)
            continue;
        slot.rate = rate;
        graphic->SetSceneNodeActionRate(m_representId, action.c_str(), m_rateFactor * rate,
                                        slot.value);
    }
}

void SMeshUnit::SetActionDeltaRate(float factor)
{
    ILogicGraphic* graphic = NodeGraphic();
    // Changes below 0.005 are ignored: from 1.0, a factor of 1.004 does nothing while 1.01 goes
    // through.
    if (!graphic || std::fabs(factor - m_rateFactor) < RATE_EPSILON)
        return;
    m_rateFactor = factor;
    for (SActionSlot& slot : m_actionSlots)
    {
        slot.rate = 0.0f;
        const std::string name = slot.name;
        SetActionRate(name.c_str(), factor);
    }
    graphic->SetSceneNodeKinematicsTimeK(m_representId, factor);
}

// Angles are 16-bit turns, so the forbidden band lies between the two limits and is split at half
// a turn. 8000 becomes 5461, 50000 becomes 60075, and 62000 stays. Negative values pass through
// unchanged, which includes the -1 of an unset slot.
int32_t SMeshUnit::LimitPitch(int32_t pitch)
{
    constexpr int32_t HALF_TURN = 32768;
    if (pitch > PITCH_UP_MAX && pitch < HALF_TURN)
        return PITCH_UP_MAX;
    if (pitch >= HALF_TURN && pitch < PITCH_DOWN_MIN)
        return PITCH_DOWN_MIN;
    return pitch;
}

// Gives the inclusive slot range for a part: one slot for the upper or bottom part, both for any
// other value.
void SMeshUnit::PartSlots(int32_t part, int32_t* first, int32_t* last)
{
    *first = part == ACTION_BOTTOM ? ACTION_BOTTOM : ACTION_UPPER;
    *last = part == ACTION_UPPER ? ACTION_UPPER : ACTION_BOTTOM;
}

// Stores the angles chosen by the mask and tells whether any stored angle changed; angles outside
// the mask keep their old values.
bool SMeshUnit::StoreBodyAngles(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                                int32_t mask)
{
    const auto store = [](int32_t& field, int32_t angle)
    {
        const bool changed = field != angle;
        field = angle;
        return changed;
    };
    int32_t first = 0;
    int32_t last = 0;
    PartSlots(part, &first, &last);
    bool changed = false;
    for (int32_t i = first; i <= last; ++i)
    {
        SActionSlot& slot = m_actionSlots[i];
        // The |= evaluates its right side every time, so a change found earlier does not stop the
        // later angles from being stored.
        if (mask & MASK_PITCH)
            changed |= store(slot.pitch, pitch);
        if (mask & MASK_YAW)
            changed |= store(slot.yaw, yaw);
        if (mask & MASK_ROLL)
            changed |= store(slot.roll, roll);
    }
    return changed;
}

void SMeshUnit::SetBodyRotation(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                                int32_t mask)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    // The result is ignored on purpose of this call's contract: unlike ChgBodyRotation, it sends
    // the rotation even when nothing changed.
    StoreBodyAngles(part, yaw, pitch, roll, mask);
    graphic->SetSceneNodeActionRotation(m_representId, BodyRecord(yaw, pitch, roll), part, mask);
}

void SMeshUnit::ForceBodyRotation(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                                  int32_t time, int32_t mask)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    // Updates the slots and the action rotation first; the forced turn then carries the time but
    // no mask.
    SetBodyRotation(part, yaw, pitch, roll, mask);
    graphic->ForceNodeRotation(m_representId, part, BodyRecord(yaw, pitch, roll), time);
}

void SMeshUnit::ChgBodyRotation(int32_t part, int32_t yaw, int32_t pitch, int32_t roll,
                                int32_t time, int32_t mask)
{
    ILogicGraphic* graphic = NodeGraphic();
    // Storing happens inside the condition, so an unchanged target ends the call here. Asking for
    // yaw 16384 twice, with the other angles equal, sends one turn and not two.
    if (!graphic || !StoreBodyAngles(part, yaw, pitch, roll, mask))
        return;
    graphic->ChangeSceneNodeActionRotation(m_representId, BodyRecord(yaw, pitch, roll), time, part,
                                           mask);
}

void SMeshUnit::EnableMoveRPCtrl(int32_t on)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || static_cast<uint32_t>(on) == m_moveCtrl)
        return;
    // The facade's switch is the opposite of this one: control off (0) turns the input speed on
    // (1).
    graphic->EnableUseInputSpeed(m_representId, on == 0 ? 1 : 0);
    m_moveCtrl = static_cast<uint32_t>(on);
}

// The full body answers with the upper slot's name, and an unknown part with null. The pointer
// refers to the slot's own string, so it must not be kept across a change of action.
const char* SMeshUnit::GetActionPartName(int32_t part) const
{
    if (part == ACTION_UPPER || part == BODY_FULL)
        return m_actionSlots[ACTION_UPPER].name.c_str();
    if (part == ACTION_BOTTOM)
        return m_actionSlots[ACTION_BOTTOM].name.c_str();
    return nullptr;
}

// True only when both halves share one yaw and it is the given one; a body twisted at the waist
// answers false.
bool SMeshUnit::IsActionRestoreDir(int32_t yaw) const
{
    return m_actionSlots[ACTION_UPPER].yaw == m_actionSlots[ACTION_BOTTOM].yaw &&
           m_actionSlots[ACTION_UPPER].yaw == yaw;
}

void SMeshUnit::ResetExtendH(int32_t h)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodeOffsetHeight(m_representId, h);
}

bool SMeshUnit::IsActionDone() const
{
    // Without a node nothing can be playing, so a caller waiting for the end is not held up.
    if (!IsValid())
        return true;
    return m_actionSlots[ACTION_UPPER].name.empty() && m_actionSlots[ACTION_BOTTOM].name.empty();
}

// Answers false when a slot holds this action with exactly this value, and true otherwise, also
// when there is no node or no name.
bool SMeshUnit::IsActionInSlot(const char* name, int32_t value) const
{
    if (!NodeGraphic() || !HasName(name))
        return true;
    for (const SActionSlot& slot : m_actionSlots)
    {
        if (slot.name == name && slot.value == static_cast<uint32_t>(value))
            return false;
    }
    return true;
}

// The first match in slot order wins, so for an action in both halves the caller sees the first
// slot's data.
const SMeshUnit::SActionSlot* SMeshUnit::FindSlot(const char* name) const
{
    if (!HasName(name))
        return nullptr;
    for (const SActionSlot& slot : m_actionSlots)
    {
        if (slot.name == name)
            return &slot;
    }
    return nullptr;
}

bool SMeshUnit::IsActionPlayed(const char* name) const
{
    return NodeGraphic() && FindSlot(name);
}

bool SMeshUnit::IsCurActionMixing() const
{
    return NodeGraphic() && m_actionSlots[ACTION_UPPER].name != m_actionSlots[ACTION_BOTTOM].name;
}

void SMeshUnit::SeekCtrlAction(const char* name, int32_t time, int32_t seekType,
                               const SPosParameter& position, int32_t c, int32_t d, int32_t e)
{
    (void)position, (void)c, (void)e;
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    // Without a name the seek applies to the upper half's action.
    const char* action = HasName(name) ? name : m_actionSlots[ACTION_UPPER].name.c_str();
    graphic->SeekControlAction(m_representId, action, time, seekType, d);
}

void SMeshUnit::SetActionMoveType(const SNodeMoveTypeDesc& desc)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodeMoveType(m_representId, desc);
}

void SMeshUnit::EndActionLooping(const SNodeActionLoop& desc)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->EndNodeActionLooping(m_representId, desc);
}

void SMeshUnit::EnalbeActLoop(const char* name, int32_t loop)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !HasName(name))
        return;
    bool any = false;
    for (SActionSlot& slot : m_actionSlots)
    {
        if (slot.name != name)
            continue;
        // Stored as given, whereas ExportSetAction records just 0 or 1.
        slot.loop = static_cast<uint32_t>(loop);
        any = true;
    }
    // Sent once even when both slots hold the action, and not at all when neither does.
    if (any)
        graphic->EnableSceneNodeActionLoop(m_representId, name, loop);
}

uint32_t SMeshUnit::IsActLooping(const char* name) const
{
    const SActionSlot* slot = FindSlot(name);
    return slot ? slot->loop : 0;
}

void SMeshUnit::Attach(const char* group, const char* point)
{
    ILogicGraphic* graphic = NodeGraphic();
    char checkedGroup[SSceneNodeActionRecord::NAME_SIZE];
    char checkedPoint[SSceneNodeActionRecord::NAME_SIZE];
    if (!graphic || !HasName(group) || !HasName(point) ||
        !SCopyRecordName(checkedGroup, sizeof(checkedGroup), group) ||
        !SCopyRecordName(checkedPoint, sizeof(checkedPoint), point))
        return;
    graphic->SceneNodeAttach(m_representId, checkedGroup, checkedPoint);
}

void SMeshUnit::Dettach(const char* group)
{
    ILogicGraphic* graphic = NodeGraphic();
    char checked[SSceneNodeActionRecord::NAME_SIZE];
    if (!graphic || !HasName(group) || !SCopyRecordName(checked, sizeof(checked), group))
        return;
    graphic->SceneNodeDetach(m_representId, checked);
}

// The unit keeps no record of the effect: the caller must hold on to the returned id to stop, seek
// or turn it later.
uint32_t SMeshUnit::PlayAttachedEF(int32_t posKind, const char* name, int32_t oneShot,
                                   const SRepresentEFParam* param)
{
    ILogicGraphic* graphic = NodeGraphic();
    SPlayEffectRecord request;
    if (!graphic || !SCopyRecordName(request.name, SPlayEffectRecord::NAME_SIZE, name))
        return NO_NODE;
    request.attachMode = POS_ATTACH_EFFECT;
    request.oneShot = oneShot;
    request.node = m_representId;
    request.posKind = posKind;
    SEffectUnit::FillRequest(request, param);
    // The offsets belong to attached effects alone, so they are filled here and not in
    // FillRequest.
    if (param)
    {
        request.x = param->Offset.nX;
        request.y = param->Offset.nY;
        request.z = param->Offset.nZ;
        request.offsetX = param->OffSetX;
        request.offsetY = param->OffSetY;
    }
    return graphic->PlayEffect(request);
}

void SMeshUnit::StopAttachedEF(int32_t kind, uint32_t id)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (graphic && id != NO_NODE)
        graphic->StopAttachedEffect(m_representId, id, kind);
}

void SMeshUnit::SeekAttachedEF(uint32_t id, int32_t t)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SeekSceneNode(id, t);
}

void SMeshUnit::ChgAttachedEFRot(uint32_t id, int32_t p1, int32_t p2, int32_t p3, int32_t time)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || id == NO_NODE)
        return;
    SRotParameter rot;
    // The arguments come in the order roll, pitch, yaw: (10, 20, 30) gives roll 10, pitch 20 and
    // yaw 30.
    rot.nPitch = p2;
    rot.nYaw = p3;
    rot.nRoll = p1;
    graphic->RotateSceneNode(id, rot, time);
}

void SMeshUnit::CoverBeatEF(const char* name)
{
    // An empty name and a null one both reach the facade as null.
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetBeatenEffectName(m_representId, HasName(name) ? name : nullptr);
}

void SMeshUnit::ResetAlpha(int32_t on, float value)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->EnableSceneNodeVisibleAlpha(m_representId, on, value);
}

void SMeshUnit::EnableCommonTrigger(const char* action, const char* trigger, int32_t on)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    if (on)
        graphic->WakeUpSceneNodeTrigger(m_representId, COMMON_TRIGGER, trigger, action);
    else
        graphic->SleepSceneNodeTrigger(m_representId, COMMON_TRIGGER, trigger, action);
}

void SMeshUnit::EnableCallbackTrigger(int32_t on)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    if (on)
        graphic->WakeUpSceneNodeTrigger(m_representId, CALLBACK_TRIGGER, nullptr, nullptr);
    else
        graphic->SleepSceneNodeTrigger(m_representId, CALLBACK_TRIGGER, nullptr, nullptr);
}

void SMeshUnit::EnableCameraShake(float x)
{
    SendProperty(KIND_CAMERA_SHAKE, 0, 0, x);
}

void SMeshUnit::ShowHitEF(const char* name, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                          int32_t f, int32_t g)
{
    (void)g;
    ILogicGraphic* graphic = NodeGraphic();
    SCallBackEffectRecord record;
    if (!graphic || !SCopyRecordName(record.name, SCallBackEffectRecord::NAME_SIZE, name))
        return;
    record.node = m_representId;
    // Six values go into the record in argument order; the last argument is not passed on.
    const int32_t values[] = {a, b, c, d, e, f};
    std::memcpy(record.values, values, sizeof(values));
    graphic->PlayCallBackEffect(record);
}

void SMeshUnit::SeekActFrame(const char* name, int32_t seekType, int32_t a, int32_t b)
{
    ILogicGraphic* graphic = NodeGraphic();
    SSeekFrameRecord record;
    if (!graphic || !SCopyRecordName(record.name, SSeekFrameRecord::NAME_SIZE, name))
        return;
    record.a = a;
    record.seekType = seekType;
    record.b = b;
    graphic->SeekActionByFrame(m_representId, record);
}

void SMeshUnit::SetActionTrigger(SRepresentTriggerCallback callback, uint32_t userA, uint32_t userB,
                                 int32_t v1, int32_t v2, int32_t v3, const char* action,
                                 const char* name1, const char* name2, const char* name3)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    SNotifyTriggerProperty record;
    const char* named = HasName(action) ? action : m_currentAction.c_str();
    // All four names are copied before the property is set, so one that does not fit leaves the
    // node's trigger as it was.
    if (!SCopyRecordName(record.action, SNotifyTriggerProperty::NAME_SIZE, named) ||
        !SCopyRecordName(record.name1, SNotifyTriggerProperty::NAME_SIZE, name1) ||
        !SCopyRecordName(record.name2, SNotifyTriggerProperty::NAME_SIZE, name2) ||
        !SCopyRecordName(record.name3, SNotifyTriggerProperty::NAME_SIZE, name3))
        return;
    record.callback = callback;
    record.userA = userA;
    record.userB = userB;
    record.values[0] = v1;
    record.values[1] = v2;
    record.values[2] = v3;
    graphic->SetTriggerProperty(m_representId, TRIGGER_NOTIFY, &record);
}

void SMeshUnit::SetActDoneCallback(const char* action, SActDoneCallback callback, void* user)
{
    if (!NodeGraphic())
        return;
    // One registration is held at a time, and a new one replaces it. A null action is stored as an
    // empty name, which SameName never matches, so its callback is not called.
    m_actDoneAction = action ? action : "";
    m_actDoneCallback = callback;
    m_actDoneUser = user;
}

SPosParameter SMeshUnit::QueryNodePoint(int32_t selector) const
{
    SPosParameter point;
    ILogicGraphic* graphic = NodeGraphic();
    // Without a node or its reference the point is returned as constructed.
    if (graphic && m_nodeRef)
        graphic->QuerySceneNodePoint(m_nodeRef, selector, &point);
    return point;
}

int32_t SMeshUnit::GetSlotYaw(int32_t part) const
{
    if (part == ACTION_UPPER)
        return m_actionSlots[ACTION_UPPER].yaw;
    // The full body answers with the bottom slot's yaw, while GetActionPartName takes the upper
    // slot for it.
    if (part == ACTION_BOTTOM || part == BODY_FULL)
        return m_actionSlots[ACTION_BOTTOM].yaw;
    return -1;
}

void SMeshUnit::SetAttachColor(const char* name, uint32_t colour)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    // The highest byte decides: 0x80FF0000 sets the colour, while 0x00FF0000 turns the attached
    // colour off.
    if ((colour >> 24) != 0)
        graphic->SetAttachColorByValue(m_representId, name, colour);
    else
        graphic->DisableAttachColor(m_representId, name);
}

void SMeshUnit::SetLogicCollision(int32_t a, int32_t b)
{
    ILogicGraphic* graphic = NodeGraphic();
    // Both values must match the last pair sent for the call to be dropped; a change in either one
    // sends both again.
    if (!graphic || (a == m_logicCollision[0] && b == m_logicCollision[1]))
        return;
    graphic->SetSceneNodeLogicCollsion(m_representId, a, b);
    m_logicCollision[0] = a;
    m_logicCollision[1] = b;
}

void SMeshUnit::SetCollisionFlag(int32_t flags)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodeCollisionFlag(m_representId, flags);
}
