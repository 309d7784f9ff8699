#include "client/logic/movie/SRepresentUnitServices.h"

#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"

namespace
{
SRepresentUnitServices g_instance;

// Move types of the facade's MoveSceneNodeByDesc.
constexpr int32_t MOVE_TO_POS = 1;
constexpr int32_t FLY_TO_SCREEN = 3;
} // namespace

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

SRepresentUnit* SRepresentUnitServices::GetUnit(int32_t unit) const
{
    if (unit < 0 || static_cast<size_t>(unit) >= m_units.size())
        return nullptr;
    return m_units[static_cast<size_t>(unit)].unit.get();
}

SMeshUnit* SRepresentUnitServices::Mesh(int32_t unit) const
{
    return GetUnit(unit) ? m_units[static_cast<size_t>(unit)].mesh : nullptr;
}

SEffectUnit* SRepresentUnitServices::Effect(int32_t unit) const
{
    return GetUnit(unit) ? m_units[static_cast<size_t>(unit)].effect : nullptr;
}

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
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->GetRepresentID() : SRepresentUnit::NO_NODE;
}

int32_t SRepresentUnitServices::SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z)
{
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->SetPosition(x, y, z) : 0;
}

int32_t SRepresentUnitServices::ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z,
                                            int32_t time)
{
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->ChgPosition(x, y, z, time) : 0;
}

int32_t SRepresentUnitServices::GetPosition(int32_t unit, int32_t* x, int32_t* y, int32_t* z)
{
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->GetPosition(x, y, z) : 0;
}

void SRepresentUnitServices::ChgScale(int32_t unit, int32_t first, float scale)
{
    // The callers pass the time first and the scale second.
    if (SRepresentUnit* found = GetUnit(unit))
        found->ChgScale(scale, first);
}

void SRepresentUnitServices::SetFade(int32_t unit, int32_t a, int32_t time)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->SetFade(a, time);
}

void SRepresentUnitServices::ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ShowHide(visible, mode, time);
}

int32_t SRepresentUnitServices::Move(int32_t unit, const SMoveToPosDesc& desc)
{
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->Move(MOVE_TO_POS, &desc) : 0;
}

int32_t SRepresentUnitServices::Move(int32_t unit, const SFlyToScreenDesc& desc)
{
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->Move(FLY_TO_SCREEN, &desc) : 0;
}

void SRepresentUnitServices::Destory(int32_t unit)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->Destory();
}

void SRepresentUnitServices::SetRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->SetRotation(yaw, pitch, roll);
}

void SRepresentUnitServices::ChgRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll,
                                         int32_t time)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ChgRotation(yaw, pitch, roll, time);
}

void SRepresentUnitServices::CurveMove(int32_t unit, const char* curve, int32_t time)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->CurveMove(curve, time);
}

void SRepresentUnitServices::ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z,
                                           const char* action, int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ForcePosition(action, x, y, z, value);
}

void SRepresentUnitServices::Vanish(int32_t unit)
{
    if (SEffectUnit* effect = Effect(unit))
        effect->Vanish();
}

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
    if (SRepresentUnit* found = GetUnit(unit))
        found->SetScale(b);
}

void SRepresentUnitServices::SetShadow(int32_t unit, int32_t mode)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->SetShadow(mode);
}

void SRepresentUnitServices::DettachFrom(int32_t unit)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->DettachFrom();
}

void SRepresentUnitServices::ChgMovement(int32_t unit, int32_t x, int32_t y, int32_t z,
                                         int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ChgMovement(x, y, z, value);
}

void SRepresentUnitServices::ChgEnv(int32_t unit, const SPosParameter& velocity,
                                    const SPosParameter& acceleration)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ChgEnv(velocity.nX, velocity.nY, velocity.nZ, acceleration.nX, acceleration.nY,
                      acceleration.nZ);
}

int32_t SRepresentUnitServices::GetRotation(int32_t unit, int32_t* yaw, int32_t* pitch,
                                            int32_t* roll)
{
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->GetRotation(yaw, pitch, roll) : 0;
}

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
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->IsVisible() : 0;
}

void SRepresentUnitServices::ResetPickFlag(int32_t unit, int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ResetPickFlag(static_cast<uint32_t>(value));
}

void SRepresentUnitServices::Shake(int32_t unit, int32_t a, int32_t b, int32_t c)
{
    SShakeNodeProperty property;
    property.uDuration = static_cast<uint32_t>(a);
    property.Power = static_cast<uint32_t>(b);
    property.FreqPower = static_cast<uint32_t>(c);
    if (SRepresentUnit* found = GetUnit(unit))
        found->Shake(property);
}

void SRepresentUnitServices::Seek(int32_t unit, int32_t time)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->Seek(time);
}

void SRepresentUnitServices::EnableSelEF(int32_t unit, int32_t on)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->EnableSelEF(on);
}

void SRepresentUnitServices::SetBaseFace(int32_t unit, const char* name)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->SetBaseFace(name);
}

void SRepresentUnitServices::Pause(int32_t unit, int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->Pause(value);
}

void SRepresentUnitServices::GoOn(int32_t unit)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->GoOn();
}

void SRepresentUnitServices::ResetSoundScale(int32_t unit, float value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ResetSoundScale(value);
}

void SRepresentUnitServices::ResetSoundType(int32_t unit, int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ResetSoundType(value);
}

void SRepresentUnitServices::ForceReleaseRes(int32_t unit, int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->ForceReleaseRes(value);
}

void SRepresentUnitServices::EnableSound(int32_t unit, int32_t on)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->EnableSound(on);
}

void SRepresentUnitServices::SetAutoCameraFollow(int32_t unit, int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->SetAutoCameraFollow(value);
}

void SRepresentUnitServices::AttachTo(int32_t unit, const char* tag, uint32_t targetId, int32_t a,
                                      const char* seat)
{
    // The callers' tag is the attach point's name, `a` the attach tag and the seat the extra
    // name.
    if (SRepresentUnit* found = GetUnit(unit))
        found->AttachTo(tag, targetId, a, seat);
}

void SRepresentUnitServices::PlayFaceAct(int32_t unit, const char* name, int32_t value)
{
    if (SRepresentUnit* found = GetUnit(unit))
        found->PlayFaceAct(name, value);
}

int32_t SRepresentUnitServices::MeshCreate(int32_t unit, int32_t pickFlags,
                                           const SRepresentUserData* userData, int32_t report)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh ? mesh->Create(static_cast<uint32_t>(pickFlags), userData, report) : 0;
}

void SRepresentUnitServices::ResetRes(int32_t unit, int32_t ignored, const char* name)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->ResetRes(ignored, name);
}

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

uint32_t SRepresentUnitServices::PlayAttachedEF(int32_t unit, int32_t posKind, const char* name,
                                                int32_t oneShot, const SRepresentEFParam* param)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh ? mesh->PlayAttachedEF(posKind, name, oneShot, param) : SRepresentUnit::NO_NODE;
}

void SRepresentUnitServices::StopAttachedEF(int32_t unit, int32_t kind, uint32_t effectId)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->StopAttachedEF(kind, effectId);
}

int32_t SRepresentUnitServices::IsActionInSlot(int32_t unit, const char* name, int32_t value)
{
    SMeshUnit* mesh = Mesh(unit);
    return !mesh || mesh->IsActionInSlot(name, value) ? 1 : 0;
}

void SRepresentUnitServices::StopSlotAction(int32_t unit, int32_t slot, int32_t flag)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->StopSlotAction(slot, flag);
}

void SRepresentUnitServices::SetActionRate(int32_t unit, const char* name, float rate)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetActionRate(name, rate);
}

void SRepresentUnitServices::SetActionDeltaRate(int32_t unit, float rate)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetActionDeltaRate(rate);
}

void SRepresentUnitServices::EnableMoveRPCtrl(int32_t unit, int32_t value)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->EnableMoveRPCtrl(value);
}

void SRepresentUnitServices::SetLogicCollision(int32_t unit, int32_t a, int32_t b)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetLogicCollision(a, b);
}

void SRepresentUnitServices::SetCollisionFlag(int32_t unit, int32_t value)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetCollisionFlag(value);
}

void SRepresentUnitServices::SetBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b,
                                             int32_t c, int32_t d)
{
    // (yaw, pitch, roll, mask).
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetBodyRotation(part, a, b, c, d);
}

void SRepresentUnitServices::ChgBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b,
                                             int32_t c, int32_t time, int32_t d)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->ChgBodyRotation(part, a, b, c, time, d);
}

void SRepresentUnitServices::ForceBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b,
                                               int32_t c, int32_t time, int32_t d)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->ForceBodyRotation(part, a, b, c, time, d);
}

int32_t SRepresentUnitServices::GetBodyRotation(int32_t unit, int32_t part)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh && mesh->IsValid() ? mesh->GetSlotYaw(part) : -1;
}

int32_t SRepresentUnitServices::IsActionRestoreDir(int32_t unit, int32_t direction)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh && mesh->IsActionRestoreDir(direction) ? 1 : 0;
}

const char* SRepresentUnitServices::GetActionPartName(int32_t unit, int32_t part)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh ? mesh->GetActionPartName(part) : nullptr;
}

void SRepresentUnitServices::QueryNodePoint(int32_t unit, int32_t node, SPosParameter* out)
{
    if (!out)
        return;
    SMeshUnit* mesh = Mesh(unit);
    *out = mesh ? mesh->QueryNodePoint(node) : SPosParameter();
}

int32_t SRepresentUnitServices::IsActionPlayed(int32_t unit, const char* name)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh && mesh->IsActionPlayed(name) ? 1 : 0;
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
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->EnalbeActLoop(name, on);
}

int32_t SRepresentUnitServices::IsActLooping(int32_t unit, const char* name)
{
    SMeshUnit* mesh = Mesh(unit);
    return mesh ? static_cast<int32_t>(mesh->IsActLooping(name)) : 0;
}

int32_t SRepresentUnitServices::IsActionDone(int32_t unit)
{
    SMeshUnit* mesh = Mesh(unit);
    return !mesh || mesh->IsActionDone() ? 1 : 0;
}

void SRepresentUnitServices::SeekActFrame(int32_t unit, const char* name, int32_t a, int32_t b,
                                          int32_t c)
{
    // (seek type, a, b).
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SeekActFrame(name, a, b, c);
}

void SRepresentUnitServices::Attach(int32_t unit, const char* partName, const char* res)
{
    // The part is the attachment group, the resource its point.
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->Attach(partName, res);
}

void SRepresentUnitServices::Dettach(int32_t unit, const char* partName)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->Dettach(partName);
}

void SRepresentUnitServices::SetPartColor(int32_t unit, const char* partName, uint32_t color)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetAttachColor(partName, color);
}

void SRepresentUnitServices::ChgAttachedEFRot(int32_t unit, uint32_t effectId, int32_t a, int32_t b,
                                              int32_t c, int32_t d)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->ChgAttachedEFRot(effectId, a, b, c, d);
}

void SRepresentUnitServices::SeekAttachedEF(int32_t unit, uint32_t effectId, int32_t time)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SeekAttachedEF(effectId, time);
}

void SRepresentUnitServices::CoverBeatEF(int32_t unit, const char* name)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->CoverBeatEF(name);
}

void SRepresentUnitServices::ResetAlpha(int32_t unit, int32_t a, float b)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->ResetAlpha(a, b);
}

void SRepresentUnitServices::EnableCallbackTrigger(int32_t unit, int32_t on)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->EnableCallbackTrigger(on);
}

void SRepresentUnitServices::EnableCameraShake(int32_t unit, float factor)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->EnableCameraShake(factor);
}

void SRepresentUnitServices::ShowHitEF(int32_t unit, const char* name, const int32_t (&values)[7])
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->ShowHitEF(name, values[0], values[1], values[2], values[3], values[4], values[5],
                        values[6]);
}

void SRepresentUnitServices::SetActionTrigger(int32_t unit, const char* name,
                                              SRepresentTriggerCallback callback, uint32_t cookieA,
                                              uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                                              const char* name1, const char* name2,
                                              const char* name3)
{
    // The callers name the animation first; the unit takes it after the values.
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetActionTrigger(callback, cookieA, cookieB, i1, i2, i3, name, name1, name2, name3);
}

void SRepresentUnitServices::SetActDoneCallback(int32_t unit, const char* aniName,
                                                SActDoneCallback callback, void* user)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->SetActDoneCallback(aniName, callback, user);
}

void SRepresentUnitServices::EnableCommonTrigger(int32_t unit, const char* aniName,
                                                 const char* trigger, int32_t on)
{
    if (SMeshUnit* mesh = Mesh(unit))
        mesh->EnableCommonTrigger(aniName, trigger, on);
}
