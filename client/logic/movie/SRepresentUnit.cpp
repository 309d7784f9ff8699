/*
 * Stands for one render-side scene node in the logic code and turns calls on it into calls on the
 * graphics facade. TakeNode gives a unit its node id and enters it in the unit map; the facade's
 * creation event then finds the unit there and hands it the node's address. Requests that change
 * the node go by id, while position, rotation, screen and model queries go by address and answer 0
 * until that event. Destory, Unrelated and the destructor end the link, and the map entry goes
 * before the id is dropped.
 */
#include "client/logic/movie/SRepresentUnit.h"

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/movie/SRepresentUnitMap.h"

namespace
{
constexpr int32_t KIND_HUNSRUS = 0;
constexpr int32_t KIND_COLOR_HUE = 1;
constexpr int32_t KIND_SHADOW = 2;
constexpr int32_t KIND_FADE = 3;
constexpr int32_t KIND_SEL_EF = 5;
constexpr uint32_t SEL_EF_COLOUR = 0xFF11376Au;
constexpr int32_t SHADOW_DYNAMIC = 2;
constexpr int32_t EVENT_CREATED = 0;
constexpr int32_t EVENT_RELEASED = 1;

SPosParameter Pos(int32_t x, int32_t y, int32_t z)
{
    SPosParameter pos;
    pos.nX = x;
    pos.nY = y;
    pos.nZ = z;
    return pos;
}

// The facade's rotation records put the pitch first; the units take the yaw first.
SRotParameter Rot(int32_t yaw, int32_t pitch, int32_t roll)
{
    SRotParameter rot;
    rot.nPitch = pitch;
    rot.nYaw = yaw;
    rot.nRoll = roll;
    return rot;
}
} // namespace

// The derived parts are already gone when this runs, so the qualified call names the version that
// can still run. The id stays set after LeaveMap, which lets Destory reach the node; its own
// LeaveMap then finds no entry of this unit and changes nothing.
SRepresentUnit::~SRepresentUnit()
{
    // A unit the engine owns (an NPC's or an object's model, an effect role's unit) goes with its
    // owner: a handle a script kept, as the unit or as its kind, must not reach freed memory.
    SClientForgetHandle(this, "SRepresentUnit");
    // Leave the map even when no facade is left to give the node back to: a later node event
    // must not find a destroyed unit.
    LeaveMap();
    SRepresentUnit::Destory();
}

// The common guard: a null answer covers both a unit without a node and a missing facade, so
// callers test one pointer before they use m_representId.
ILogicGraphic* SRepresentUnit::NodeGraphic() const
{
    return m_representId != NO_NODE ? SGetLogicGraphic() : nullptr;
}

// The unit must be in the map before the node's creation event arrives, because OnNodeEvent finds
// units only there. An id that is already in the map is taken over by this unit.
void SRepresentUnit::TakeNode(uint32_t node)
{
    m_representId = node;
    SRepresentUnitMap::Add(node, this);
}

void SRepresentUnit::LeaveMap()
{
    SRepresentUnitMap::Remove(m_representId, this);
}

void SRepresentUnit::CopyUserData(const SRepresentUserData* userData)
{
    m_type = userData ? userData->type : 0;
    m_userIndex = userData ? userData->userIndex : 0;
}

// The flags are kept even when nothing can be sent, because SRepresentUnitMap::PickUnits filters
// on the stored copy and not on the node.
void SRepresentUnit::StorePickFlags(uint32_t flags)
{
    m_pickFlags = flags;
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodePickFlags(m_representId, flags);
}

// With 0x10 reported, null clears m_nodeRef, 0x10 restores it and 0x20 changes nothing. After a
// release event the reported address is null, so only null is accepted.
void SRepresentUnit::ResetRPData(void* data)
{
    if (!data || data == m_reportedNodeRef)
        m_nodeRef = data;
}

// Clears what an earlier node left in a reused unit. Visibility goes back to 1 since ShowHide
// compares with it; a stale 0 would make hiding the new node look already done.
void SRepresentUnit::ResetForCreate()
{
    m_nodeRef = nullptr;
    m_reportedNodeRef = nullptr;
    m_visible = 1;
    m_pickFlags = 0;
}

void SRepresentUnit::SendProperty(int32_t kind, uint32_t a, uint32_t b, float factor)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    SSceneNodePropertyValues values;
    values.values[0] = a;
    values.values[1] = b;
    values.factor = factor;
    graphic->SetSceneNodeProperty(m_representId, kind, values);
}

void SRepresentUnit::SetRotation(int32_t a, int32_t b, int32_t c)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodeRotation(m_representId, Rot(a, b, c));
}

void SRepresentUnit::ChgRotation(int32_t a, int32_t b, int32_t c, int32_t time)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->RotateSceneNode(m_representId, Rot(a, b, c), time);
}

// The collision binding is cleared first, so the facade is told to drop the borrowed geometry
// while the node still exists. Without a facade nothing changes and the unit keeps its id, which
// is why the destructor leaves the map by itself.
void SRepresentUnit::Destory()
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    graphic->ResetSceneNodeCollision(m_representId, nullptr, nullptr);
    m_geometry = nullptr;
    m_geoData = nullptr;
    // The entry must go before the id does: a later event for this id finds nothing.
    LeaveMap();
    graphic->DestroySceneNode(static_cast<int32_t>(m_representId));
    m_representId = NO_NODE;
    m_nodeRef = nullptr;
    m_reportedNodeRef = nullptr;
}

void SRepresentUnit::SetScale(float s)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodeScale(m_representId, s);
}

void SRepresentUnit::ChgScale(float s, int32_t time)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->ChangeSceneNodeScale(m_representId, s, static_cast<float>(time));
}

void SRepresentUnit::SetHunsrus(int32_t v)
{
    SendProperty(KIND_HUNSRUS, static_cast<uint32_t>(v), 0);
}

void SRepresentUnit::SetColorHue(int32_t a, int32_t b, int32_t c)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    SSceneNodePropertyValues values;
    values.values[0] = static_cast<uint32_t>(a);
    values.values[1] = static_cast<uint32_t>(b);
    values.values[2] = static_cast<uint32_t>(c);
    graphic->SetSceneNodeProperty(m_representId, KIND_COLOR_HUE, values);
}

// Splits the mode into two switches, shadow on and dynamic: 0 sends (0, 0), 1 sends (1, 0) and 2
// sends (1, 1). Another non-zero mode, such as 3, is sent like 1.
void SRepresentUnit::SetShadow(int32_t mode)
{
    SendProperty(KIND_SHADOW, mode != 0 ? 1 : 0, mode == SHADOW_DYNAMIC ? 1 : 0);
}

void SRepresentUnit::SetFade(int32_t a, int32_t time)
{
    SendProperty(KIND_FADE, static_cast<uint32_t>(a), static_cast<uint32_t>(time));
}

void SRepresentUnit::DettachFrom()
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || m_attachParent == NO_NODE)
        return;
    graphic->DetachSceneNodeFrom(m_attachParent, m_representId, 0);
    m_attachParent = NO_NODE;
}

// The pair is recorded only when it was sent, so GetGeometry and GetGeoData match what the node
// was given. The geometry must stay alive until it is replaced or the unit gives up the node.
void SRepresentUnit::ResetGeometryHandler(ILogicGeometry* geometry, void* data)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    graphic->ResetSceneNodeCollision(m_representId, geometry, data);
    m_geometry = geometry;
    m_geoData = data;
}

// Undoes the same links as Destory but makes no DestroySceneNode call. The map entry goes first,
// while the id that finds it is still set, and later events for the node no longer reach this
// unit.
void SRepresentUnit::Unrelated()
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    LeaveMap();
    graphic->ResetSceneNodeCollision(m_representId, nullptr, nullptr);
    m_geometry = nullptr;
    m_geoData = nullptr;
    m_representId = NO_NODE;
}

// The comparison is exact and not by truth value: with 1 stored, another 1 sends nothing, while 2
// counts as a change and is sent.
void SRepresentUnit::ShowHide(int32_t visible, int32_t mode, int32_t time)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || static_cast<uint32_t>(visible) == m_visible)
        return;
    m_visible = static_cast<uint32_t>(visible);
    graphic->SetSceneNodeVisible(m_representId, visible, mode, time);
}

int32_t SRepresentUnit::IsVisible() const
{
    return NodeGraphic() ? static_cast<int32_t>(m_visible) : 0;
}

int32_t SRepresentUnit::SetPosition(int32_t x, int32_t y, int32_t z)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return 0;
    m_lastPos = Pos(x, y, z);
    graphic->SetSceneNodePos(m_representId, m_lastPos);
    return 1;
}

int32_t SRepresentUnit::GetPosition(int32_t* x, int32_t* y, int32_t* z) const
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !m_nodeRef)
        return 0;
    graphic->GetSceneNodePos(m_nodeRef, x, y, z);
    return 1;
}

SLogicVector SRepresentUnit::GetExportPos() const
{
    SLogicVector pos(-1, -1, -1);
    GetPosition(&pos.x, &pos.y, &pos.z);
    return pos;
}

int32_t SRepresentUnit::ChgMovement(int32_t x, int32_t y, int32_t z, int32_t mode)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return 0;
    m_lastPos = Pos(x, y, z);
    graphic->AddMovement(m_representId, m_lastPos, mode);
    return 1;
}

int32_t SRepresentUnit::GetScreenPos(int32_t* x, int32_t* y, int32_t* z) const
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !m_nodeRef)
        return 0;
    graphic->GetSceneNodeScreenPos(m_nodeRef, x, y, z);
    return 1;
}

int32_t SRepresentUnit::GetModelState() const
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !m_nodeRef)
        return 0;
    return graphic->GetSceneNodeModelState(m_nodeRef);
}

// m_lastPos takes the target at once, not the point reached so far: a Refresh 50 ms into a 136 ms
// move sends the end position.
int32_t SRepresentUnit::ChgPosition(int32_t x, int32_t y, int32_t z, int32_t time)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return 0;
    m_lastPos = Pos(x, y, z);
    graphic->MoveSceneNode(m_representId, m_lastPos, time);
    return 1;
}

// Leaves m_lastPos as it was, since the target sits in a descriptor that is not read here. A later
// Refresh sends the older position.
int32_t SRepresentUnit::Move(int32_t type, const void* desc)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !desc)
        return 0;
    graphic->MoveSceneNodeByDesc(m_representId, type, desc);
    return 1;
}

void SRepresentUnit::CurveMove(const char* curve, int32_t a)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->MoveSceneNodeByCameraAction(curve, m_representId, a, 1, 1);
}

void SRepresentUnit::ChgEnv(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)
{
    const int32_t values[6] = {a, b, c, d, e, f};
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodeKinematics(m_representId, values);
}

void SRepresentUnit::EnableSound(int32_t on)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->EnableSceneNodeSound(m_representId, on);
}

int32_t SRepresentUnit::GetRotation(int32_t* a, int32_t* b, int32_t* c) const
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic || !m_nodeRef)
        return 0;
    // The facade answers pitch first; the outputs follow SetRotation's order.
    graphic->GetSceneNodeRotation(m_nodeRef, b, a, c);
    return 1;
}

void SRepresentUnit::ResetPickFlag(uint32_t flags)
{
    if (NodeGraphic())
        StorePickFlags(flags);
}

void SRepresentUnit::SetAutoCameraFollow(int32_t on)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->EnableViewFocusRotByCamera(on);
}

void SRepresentUnit::Refresh()
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodePos(m_representId, m_lastPos);
}

// DettachFrom runs first because m_attachParent holds a single parent; storing the new one without
// it would lose the id needed to detach from the old one.
void SRepresentUnit::AttachTo(const char* point, uint32_t parentId, int32_t tag, const char* extra)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return;
    DettachFrom();
    graphic->AttachSceneNodeTo(parentId, m_representId, point, tag, extra);
    m_attachParent = parentId;
}

void SRepresentUnit::Shake(const SShakeNodeProperty& property)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->ShakeNode(m_representId, property);
}

void SRepresentUnit::Seek(int32_t t)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SeekSceneNode(m_representId, t);
}

void SRepresentUnit::EnableSelEF(int32_t on)
{
    SendProperty(KIND_SEL_EF, static_cast<uint32_t>(on), SEL_EF_COLOUR);
}

void SRepresentUnit::SetBaseFace(const char* name)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetDefaultFaceAction(m_representId, name);
}

void SRepresentUnit::PlayFaceAct(const char* name, int32_t a)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->PlayFacialAction(m_representId, name, a, 1, 1.0f);
}

void SRepresentUnit::Pause(int32_t t)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->PauseSceneNode(m_representId, t);
}

void SRepresentUnit::GoOn()
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->GoOnSceneNode(m_representId, 0);
}

void SRepresentUnit::ResetSoundType(int32_t v)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->EnableSceneNodeSoundRollOff(m_representId, v);
}

void SRepresentUnit::ResetSoundScale(float v)
{
    if (ILogicGraphic* graphic = NodeGraphic())
        graphic->SetSceneNodeSoundVolume(m_representId, v);
}

void SRepresentUnit::ForceReleaseRes(int32_t v)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetSceneNodeForceReleaseResource(m_representId, v);
}

int32_t SRepresentUnit::ForcePosition(const char* name, int32_t x, int32_t y, int32_t z,
                                      int32_t mode)
{
    ILogicGraphic* graphic = NodeGraphic();
    if (!graphic)
        return 0;
    SForceNodePosRecord record;
    // A name that does not fit ends the call before m_lastPos changes, so a refused request leaves
    // no trace in a later Refresh.
    if (!SCopyRecordName(record.name, SForceNodePosRecord::NAME_SIZE, name))
        return 0;
    record.x = x;
    record.y = y;
    record.z = z;
    record.mode = mode;
    m_lastPos = Pos(x, y, z);
    graphic->ForceNodePosition(m_representId, record);
    return 1;
}

// The facade gets one function for all units; the record's node id leads back to the right one
// through the unit map.
void SRepresentUnit::InstallNodeCallback()
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetNodeEventCallBackFun(&SRepresentUnit::OnNodeEvent);
}

void SRepresentUnit::RemoveNodeCallback()
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetNodeEventCallBackFun(nullptr);
}

// Both address copies are set and cleared together. Clearing m_reportedNodeRef on release is what
// stops ResetRPData from putting back the address of a node that is gone.
void SRepresentUnit::OnNodeEvent(int32_t event, const SNodeEventRecord& record)
{
    SRepresentUnit* unit = SRepresentUnitMap::Find(record.node);
    if (!unit)
        return;
    if (event == EVENT_CREATED)
    {
        unit->m_nodeRef = record.address;
        unit->m_reportedNodeRef = record.address;
    }
    else if (event == EVENT_RELEASED)
    {
        unit->m_nodeRef = nullptr;
        unit->m_reportedNodeRef = nullptr;
    }
}
