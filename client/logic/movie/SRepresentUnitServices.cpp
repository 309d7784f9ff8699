#include "client/logic/movie/SRepresentUnitServices.h"

#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"

namespace SRepresentUnitServicesImpl
{
SRepresentUnitServices g_instance;

// Move types of the facade's MoveSceneNodeByDesc.
constexpr int32_t MOVE_TO_POS = 1;
constexpr int32_t FLY_TO_SCREEN = 3;
} // namespace SRepresentUnitServicesImpl

SRepresentUnitServices::SRepresentUnitServices()
{
    // The unit map must outlive the units held here: made first, it is destroyed last.
    SRepresentUnitMap::Count();
}

SRepresentUnitServices::~SRepresentUnitServices() = default;

void SRepresentUnitServices::Install()
{
    SSetRepresentUnitServices(&SRepresentUnitServicesImpl::g_instance);
}

void SRepresentUnitServices::Uninstall()
{
    if (&SGetRepresentUnitServices() == &SRepresentUnitServicesImpl::g_instance)
        SSetRepresentUnitServices(nullptr);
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
    // Mesh units are not made yet.
    return -1;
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
    return found ? found->Move(SRepresentUnitServicesImpl::MOVE_TO_POS, &desc) : 0;
}

int32_t SRepresentUnitServices::Move(int32_t unit, const SFlyToScreenDesc& desc)
{
    SRepresentUnit* found = GetUnit(unit);
    return found ? found->Move(SRepresentUnitServicesImpl::FLY_TO_SCREEN, &desc) : 0;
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
    property.Power = b;
    property.FreqPower = c;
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
