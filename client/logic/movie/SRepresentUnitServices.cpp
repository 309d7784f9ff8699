/*
 * Lets callers own and drive representation units through plain integer handles. A handle is an
 * index into m_units, whose entries own the unit and also keep a typed pointer to it as a mesh or
 * an effect. The calls look the handle up with GetUnit, Mesh or Effect, depending on the class
 * that has the operation, and pass the arguments on in the order the unit takes them. NewMeshUnit
 * and NewEffectUnit only make the object; MeshCreate and EffectCreate are separate calls, and
 * DeleteUnit ends the handle.
 */
#include "client/logic/movie/SRepresentUnitServices.h"

#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SHandleCall.h"
#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"

namespace
{
// The one instance, built during static initialisation and destroyed at program exit together with
// the units it still holds.
SRepresentUnitServices g_instance;

// Move types of the facade's MoveSceneNodeByDesc.
constexpr int32_t MOVE_TO_POS = 1;
// Move sends this number along with an untyped pointer, so it must match the descriptor type: 1
// goes with SMoveToPosDesc, 3 with SFlyToScreenDesc.
constexpr int32_t FLY_TO_SCREEN = 3;
} // namespace

// Only the call matters here, not the count: it makes the map's function-local static. Static
// objects are destroyed in the reverse order of their completed construction, so units freed at
// exit still find a map to leave.
SRepresentUnitServices::SRepresentUnitServices()
{
    // The unit map must outlive the units held here: made first, it is destroyed last.
    SRepresentUnitMap::Count();
}

SRepresentUnitServices::~SRepresentUnitServices() = default;

SRepresentUnitServices& SRepresentUnitServices::Get()
{
    return g_instance;
}

// Freed handles are used again, the last freed first. With 0, 1 and 2 in use, deleting 1 makes the
// next new unit 1; with no freed handle it becomes 3. A caller that keeps a deleted handle can
// therefore reach another unit later.
int32_t SRepresentUnitServices::AddEntry(SEntry entry)
{
    if (!m_freeHandles.empty())
    {
        const int32_t handle = m_freeHandles.back();
        m_freeHandles.pop_back();
        m_units[static_cast<size_t>(handle)] = std::move(entry);
        return handle;
    }
    m_units.push_back(std::move(entry));
    return static_cast<int32_t>(m_units.size() - 1);
}

// Null covers a negative handle, one past the table and a deleted one, whose entry is still there
// but holds no unit.
SRepresentUnit* SRepresentUnitServices::GetUnit(int32_t unit) const
{
    if (unit < 0 || static_cast<size_t>(unit) >= m_units.size())
        return nullptr;
    return m_units[static_cast<size_t>(unit)].unit.get();
}

// GetUnit checks the range first, so the index is valid when the entry is read. The entry of an
// effect unit never has its mesh pointer set, which is how a handle of the wrong kind is told
// apart.
SMeshUnit* SRepresentUnitServices::Mesh(int32_t unit) const
{
    return GetUnit(unit) ? m_units[static_cast<size_t>(unit)].mesh : nullptr;
}

SEffectUnit* SRepresentUnitServices::Effect(int32_t unit) const
{
    return GetUnit(unit) ? m_units[static_cast<size_t>(unit)].effect : nullptr;
}

// The typed pointer is taken before the move, since the local owner is null afterwards. It stays
// valid when m_units grows, because only the entry moves and not the unit.
int32_t SRepresentUnitServices::NewMeshUnit()
{
    auto mesh = std::make_unique<SMeshUnit>();
    SEntry entry;
    entry.mesh = mesh.get();
    entry.unit = std::move(mesh);
    return AddEntry(std::move(entry));
}

int32_t SRepresentUnitServices::NewEffectUnit()
{
    auto effect = std::make_unique<SEffectUnit>();
    SEntry entry;
    entry.effect = effect.get();
    entry.unit = std::move(effect);
    return AddEntry(std::move(entry));
}

// The check also stops a second delete: the entry is empty by then, so the handle is not put on
// the free list twice and given to two units.
void SRepresentUnitServices::DeleteUnit(int32_t unit)
{
    if (!GetUnit(unit))
        return;
    // The unit's destructor gives its node back and leaves the unit map.
    m_units[static_cast<size_t>(unit)] = SEntry();
    m_freeHandles.push_back(unit);
}

uint32_t SRepresentUnitServices::GetRepresentID(int32_t unit)
{
    return SHandleCall::Or(GetUnit(unit), SRepresentUnit::NO_NODE, &SRepresentUnit::GetRepresentID);
}

int32_t SRepresentUnitServices::SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z)
{
    return SHandleCall::Or(GetUnit(unit), 0, &SRepresentUnit::SetPosition, x, y, z);
}

// Default arguments such as DEFAULT_MOVE_MS do not apply through a member pointer, so the time has
// to be passed on explicitly.
int32_t SRepresentUnitServices::ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z,
                                            int32_t time)
{
    return SHandleCall::Or(GetUnit(unit), 0, &SRepresentUnit::ChgPosition, x, y, z, time);
}

int32_t SRepresentUnitServices::GetPosition(int32_t unit, int32_t* x, int32_t* y, int32_t* z)
{
    return SHandleCall::Or(GetUnit(unit), 0, &SRepresentUnit::GetPosition, x, y, z);
}

void SRepresentUnitServices::ChgScale(int32_t unit, int32_t first, float scale)
{
    // The callers pass the time first and the scale second.
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ChgScale, scale, first);
}

void SRepresentUnitServices::SetFade(int32_t unit, int32_t a, int32_t time)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::SetFade, a, time);
}

void SRepresentUnitServices::ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ShowHide, visible, mode, time);
}

int32_t SRepresentUnitServices::Move(int32_t unit, const SMoveToPosDesc& desc)
{
    return SHandleCall::Or(GetUnit(unit), 0, &SRepresentUnit::Move, MOVE_TO_POS, &desc);
}

int32_t SRepresentUnitServices::Move(int32_t unit, const SFlyToScreenDesc& desc)
{
    return SHandleCall::Or(GetUnit(unit), 0, &SRepresentUnit::Move, FLY_TO_SCREEN, &desc);
}

// Gives back the node only. The handle stays in use and can be given a new node, while DeleteUnit
// ends the unit itself.
void SRepresentUnitServices::Destory(int32_t unit)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::Destory);
}

// SetRotation is virtual, and a pointer to a virtual member reaches the override of the unit's
// real class.
void SRepresentUnitServices::SetRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::SetRotation, yaw, pitch, roll);
}

void SRepresentUnitServices::ChgRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll,
                                         int32_t time)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ChgRotation, yaw, pitch, roll, time);
}

void SRepresentUnitServices::CurveMove(int32_t unit, const char* curve, int32_t time)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::CurveMove, curve, time);
}

// The action name moves to the front for the unit. The unit's 1 or 0 is not passed on, so the
// caller does not learn of a request that was refused, for instance for too long a name.
void SRepresentUnitServices::ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z,
                                           const char* action, int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ForcePosition, action, x, y, z, value);
}

// Looked up as an effect, so the handle of a mesh unit has no target here.
void SRepresentUnitServices::Vanish(int32_t unit)
{
    SHandleCall::On(Effect(unit), &SEffectUnit::Vanish);
}

// Answers 0 when the handle names no effect, otherwise the effect's own result. The flags keep
// their bit pattern in the cast, so -1 becomes 0xFFFFFFFF.
int32_t SRepresentUnitServices::EffectCreate(int32_t unit, const char* name, int32_t x, int32_t y,
                                             int32_t z, const SRepresentEFParam* param,
                                             int32_t pickFlags, const SRepresentUserData* userData,
                                             int32_t e)
{
    SEffectUnit* effect = Effect(unit);
    return effect
               ? effect->Create(name, x, y, z, param, static_cast<uint32_t>(pickFlags), userData, e)
               : 0;
}

// Takes no handle and adds no entry to m_units, so there is nothing to pass to DeleteUnit
// afterwards.
int32_t SRepresentUnitServices::PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z,
                                                  int32_t r1, int32_t r2, int32_t r3,
                                                  const SRepresentEFParam* param)
{
    return SEffectUnit::PlayOneTimeEffect(name, x, y, z, r1, r2, r3, param);
}

void SRepresentUnitServices::SetScale(int32_t unit, int32_t a, float b, float c)
{
    // The callers pass the scale in thousandths, the scale itself and a base; the unit takes
    // the scale itself.
    (void)a, (void)c;
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::SetScale, b);
}

void SRepresentUnitServices::SetShadow(int32_t unit, int32_t mode)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::SetShadow, mode);
}

void SRepresentUnitServices::DettachFrom(int32_t unit)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::DettachFrom);
}

void SRepresentUnitServices::ChgMovement(int32_t unit, int32_t x, int32_t y, int32_t z,
                                         int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ChgMovement, x, y, z, value);
}

// Flattens both records into six numbers, velocity first. The unit packs them in the same order,
// so velocity (1, 2, 3) and acceleration (4, 5, 6) reach the facade as 1 to 6.
void SRepresentUnitServices::ChgEnv(int32_t unit, const SPosParameter& velocity,
                                    const SPosParameter& acceleration)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ChgEnv, velocity.nX, velocity.nY, velocity.nZ,
                    acceleration.nX, acceleration.nY, acceleration.nZ);
}

int32_t SRepresentUnitServices::GetRotation(int32_t unit, int32_t* yaw, int32_t* pitch,
                                            int32_t* roll)
{
    return SHandleCall::Or(GetUnit(unit), 0, &SRepresentUnit::GetRotation, yaw, pitch, roll);
}

// The unit's call fills three outputs, so the depth needs a place to go. Using locals for all
// three also leaves the caller's x and y alone when the query fails.
int32_t SRepresentUnitServices::GetScreenPos(int32_t unit, int32_t* x, int32_t* y)
{
    SRepresentUnit* found = GetUnit(unit);
    if (!found)
        return 0;
    // The callers read no depth.
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t depth = 0;
    if (!found->GetScreenPos(&sx, &sy, &depth))
        return 0;
    *x = sx;
    *y = sy;
    return 1;
}

int32_t SRepresentUnitServices::IsVisible(int32_t unit)
{
    return SHandleCall::Or(GetUnit(unit), 0, &SRepresentUnit::IsVisible);
}

// Replaces the whole set of flags, not single bits: 4 sent after 3 leaves 4 and not 7. Later picks
// see the change because they read the unit's stored copy.
void SRepresentUnitServices::ResetPickFlag(int32_t unit, int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ResetPickFlag, static_cast<uint32_t>(value));
}

void SRepresentUnitServices::Shake(int32_t unit, int32_t a, int32_t b, int32_t c)
{
    SShakeNodeProperty property;
    property.uDuration = static_cast<uint32_t>(a);
    property.Power = static_cast<uint32_t>(b);
    property.FreqPower = static_cast<uint32_t>(c);
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::Shake, property);
}

void SRepresentUnitServices::Seek(int32_t unit, int32_t time)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::Seek, time);
}

void SRepresentUnitServices::EnableSelEF(int32_t unit, int32_t on)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::EnableSelEF, on);
}

void SRepresentUnitServices::SetBaseFace(int32_t unit, const char* name)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::SetBaseFace, name);
}

void SRepresentUnitServices::Pause(int32_t unit, int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::Pause, value);
}

void SRepresentUnitServices::GoOn(int32_t unit)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::GoOn);
}

void SRepresentUnitServices::ResetSoundScale(int32_t unit, float value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ResetSoundScale, value);
}

void SRepresentUnitServices::ResetSoundType(int32_t unit, int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ResetSoundType, value);
}

// Goes to the facade even for a unit that has no node; the id sent is then NO_NODE.
void SRepresentUnitServices::ForceReleaseRes(int32_t unit, int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::ForceReleaseRes, value);
}

void SRepresentUnitServices::EnableSound(int32_t unit, int32_t on)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::EnableSound, on);
}

// The unit's node is only a condition for this call; the facade gets the value without a node id.
void SRepresentUnitServices::SetAutoCameraFollow(int32_t unit, int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::SetAutoCameraFollow, value);
}

// targetId is a represent id as GetRepresentID answers it, not a handle of this table. A parent
// the unit already has is left first.
void SRepresentUnitServices::AttachTo(int32_t unit, const char* tag, uint32_t targetId, int32_t a,
                                      const char* seat)
{
    // The callers' tag is the attach point's name, `a` the attach tag and the seat the extra
    // name.
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::AttachTo, tag, targetId, a, seat);
}

void SRepresentUnitServices::PlayFaceAct(int32_t unit, const char* name, int32_t value)
{
    SHandleCall::On(GetUnit(unit), &SRepresentUnit::PlayFaceAct, name, value);
}

int32_t SRepresentUnitServices::MeshCreate(int32_t unit, int32_t pickFlags,
                                           const SRepresentUserData* userData, int32_t report)
{
    return SHandleCall::Or(Mesh(unit), 0, &SMeshUnit::Create, static_cast<uint32_t>(pickFlags),
                           userData, report);
}

void SRepresentUnitServices::ResetRes(int32_t unit, int32_t ignored, const char* name)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::ResetRes, ignored, name);
}

// The parameters from playKind to extra are all int32_t, so a swapped pair would still compile;
// the order has to be kept by hand.
void SRepresentUnitServices::ExportSetAction(int32_t unit, const char* name, int32_t playKind,
                                             int32_t loop, int32_t part, int32_t value,
                                             int32_t option, int32_t extra, float rate,
                                             int32_t direction)
{
    // The callers' (name, fade flag, count, slot, a, 1, b, rate, c) are these, position by
    // position.
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->ExportSetAction(name, playKind, loop, part, value, option, extra, rate, direction);
}

// NO_NODE stands for no effect because 0 is a possible id: the unit map treats only NO_NODE as
// none.
uint32_t SRepresentUnitServices::PlayAttachedEF(int32_t unit, int32_t posKind, const char* name,
                                                int32_t oneShot, const SRepresentEFParam* param)
{
    return SHandleCall::Or(Mesh(unit), SRepresentUnit::NO_NODE, &SMeshUnit::PlayAttachedEF, posKind,
                           name, oneShot, param);
}

// The effect is named by an unsigned id like the one PlayAttachedEF answers, not by a handle.
// PlayAttachedEF adds no entry to m_units, so DeleteUnit does not apply to such an effect.
void SRepresentUnitServices::StopAttachedEF(int32_t unit, int32_t kind, uint32_t effectId)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::StopAttachedEF, kind, effectId);
}

// The fallback is 1 here and not 0, so a handle without a mesh counts as having the action in the
// slot.
int32_t SRepresentUnitServices::IsActionInSlot(int32_t unit, const char* name, int32_t value)
{
    return SHandleCall::Or(Mesh(unit), 1, &SMeshUnit::IsActionInSlot, name, value);
}

void SRepresentUnitServices::StopSlotAction(int32_t unit, int32_t slot, int32_t flag)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::StopSlotAction, slot, flag);
}

void SRepresentUnitServices::SetActionRate(int32_t unit, const char* name, float rate)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetActionRate, name, rate);
}

void SRepresentUnitServices::SetActionDeltaRate(int32_t unit, float rate)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetActionDeltaRate, rate);
}

void SRepresentUnitServices::EnableMoveRPCtrl(int32_t unit, int32_t value)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::EnableMoveRPCtrl, value);
}

void SRepresentUnitServices::SetLogicCollision(int32_t unit, int32_t a, int32_t b)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetLogicCollision, a, b);
}

void SRepresentUnitServices::SetCollisionFlag(int32_t unit, int32_t value)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetCollisionFlag, value);
}

void SRepresentUnitServices::SetBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b,
                                             int32_t c, int32_t d)
{
    // (yaw, pitch, roll, mask).
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetBodyRotation, part, a, b, c, d);
}

// The time goes between the roll and the mask. All of these are int32_t, so the compiler would not
// notice a changed order.
void SRepresentUnitServices::ChgBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b,
                                             int32_t c, int32_t time, int32_t d)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::ChgBodyRotation, part, a, b, c, time, d);
}

void SRepresentUnitServices::ForceBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b,
                                               int32_t c, int32_t time, int32_t d)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::ForceBodyRotation, part, a, b, c, time, d);
}

// A mesh that has no node answers -1 as well. Only the yaw is returned, although the setters take
// three angles.
int32_t SRepresentUnitServices::GetBodyRotation(int32_t unit, int32_t part)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh && mesh->IsValid() ? mesh->GetSlotYaw(part) : -1;
}

int32_t SRepresentUnitServices::IsActionRestoreDir(int32_t unit, int32_t direction)
{
    return SHandleCall::Or(Mesh(unit), 0, &SMeshUnit::IsActionRestoreDir, direction);
}

// The cast gives the null the type this call returns; a bare nullptr has a type of its own, which
// template deduction would keep.
const char* SRepresentUnitServices::GetActionPartName(int32_t unit, int32_t part)
{
    return SHandleCall::Or(Mesh(unit), static_cast<const char*>(nullptr),
                           &SMeshUnit::GetActionPartName, part);
}

// A non-null out is overwritten in either case: without a mesh it gets a default SPosParameter,
// not its earlier value.
void SRepresentUnitServices::QueryNodePoint(int32_t unit, int32_t node, SPosParameter* out)
{
    if (!out)
        return;
    *out = SHandleCall::Or(Mesh(unit), SPosParameter(), &SMeshUnit::QueryNodePoint, node);
}

int32_t SRepresentUnitServices::IsActionPlayed(int32_t unit, const char* name)
{
    return SHandleCall::Or(Mesh(unit), 0, &SMeshUnit::IsActionPlayed, name);
}

void SRepresentUnitServices::SeekCtrlAction(int32_t unit, const char* name, int32_t a, int32_t b,
                                            const SPosParameter& pos, int32_t c, int32_t d)
{
    // (time, seek type, position, c, d).
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SeekCtrlAction(name, a, b, pos, c, d);
}

void SRepresentUnitServices::EnalbeActLoop(int32_t unit, const char* name, int32_t on)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::EnalbeActLoop, name, on);
}

int32_t SRepresentUnitServices::IsActLooping(int32_t unit, const char* name)
{
    return SHandleCall::Or(Mesh(unit), 0, &SMeshUnit::IsActLooping, name);
}

// A handle without a mesh counts as done, so a caller that waits for the end of an action is not
// left waiting on a deleted unit.
int32_t SRepresentUnitServices::IsActionDone(int32_t unit)
{
    // Spelling out the pointer type settles which member is meant: the const one that takes no
    // arguments and returns bool.
    bool (SMeshUnit::*done)() const = &SMeshUnit::IsActionDone;
    return SHandleCall::Or(Mesh(unit), 1, done);
}

void SRepresentUnitServices::SeekActFrame(int32_t unit, const char* name, int32_t a, int32_t b,
                                          int32_t c)
{
    // (seek type, a, b).
    SHandleCall::On(Mesh(unit), &SMeshUnit::SeekActFrame, name, a, b, c);
}

void SRepresentUnitServices::Attach(int32_t unit, const char* partName, const char* res)
{
    // The part is the attachment group, the resource its point.
    SHandleCall::On(Mesh(unit), &SMeshUnit::Attach, partName, res);
}

void SRepresentUnitServices::Dettach(int32_t unit, const char* partName)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::Dettach, partName);
}

void SRepresentUnitServices::SetPartColor(int32_t unit, const char* partName, uint32_t color)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetAttachColor, partName, color);
}

void SRepresentUnitServices::ChgAttachedEFRot(int32_t unit, uint32_t effectId, int32_t a, int32_t b,
                                              int32_t c, int32_t d)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::ChgAttachedEFRot, effectId, a, b, c, d);
}

void SRepresentUnitServices::SeekAttachedEF(int32_t unit, uint32_t effectId, int32_t time)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::SeekAttachedEF, effectId, time);
}

void SRepresentUnitServices::CoverBeatEF(int32_t unit, const char* name)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::CoverBeatEF, name);
}

void SRepresentUnitServices::ResetAlpha(int32_t unit, int32_t a, float b)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::ResetAlpha, a, b);
}

void SRepresentUnitServices::EnableCallbackTrigger(int32_t unit, int32_t on)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::EnableCallbackTrigger, on);
}

void SRepresentUnitServices::EnableCameraShake(int32_t unit, float factor)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::EnableCameraShake, factor);
}

// A reference to an array of exactly 7 values makes the compiler refuse a shorter or longer array,
// so the reads up to values[6] stay in range.
void SRepresentUnitServices::ShowHitEF(int32_t unit, const char* name, const int32_t (&values)[7])
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::ShowHitEF, name, values[0], values[1], values[2],
                    values[3], values[4], values[5], values[6]);
}

void SRepresentUnitServices::SetActionTrigger(int32_t unit, const char* name,
                                              SRepresentTriggerCallback callback, uint32_t cookieA,
                                              uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                                              const char* name1, const char* name2,
                                              const char* name3)
{
    // The callers name the animation first; the unit takes it after the values.
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetActionTrigger, callback, cookieA, cookieB, i1, i2,
                    i3, name, name1, name2, name3);
}

// user is handed on unread and stays the caller's; nothing here copies or frees what it points to.
void SRepresentUnitServices::SetActDoneCallback(int32_t unit, const char* aniName,
                                                SActDoneCallback callback, void* user)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::SetActDoneCallback, aniName, callback, user);
}

void SRepresentUnitServices::EnableCommonTrigger(int32_t unit, const char* aniName,
                                                 const char* trigger, int32_t on)
{
    SHandleCall::On(Mesh(unit), &SMeshUnit::EnableCommonTrigger, aniName, trigger, on);
}
