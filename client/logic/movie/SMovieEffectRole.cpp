/*
 * Drives one effect unit along the key frames of a movie. The unit's node is made on demand by
 * CreateAt, from Valid, ApplyKeyFrame or SeekLifeUpdate, and always with the current effect name
 * and the same parameters. ApplyKeyFrame places the effect at a key and starts the motion towards
 * the next, while Interpolation and SeekLifeUpdate move the effect's own time.
 */
#include "client/logic/movie/SMovieEffectRole.h"

namespace
{
constexpr const char* EFFECT_ROLE_TYPE = "SMovieEffectRole";
} // namespace

SMovieEffectRole::SMovieEffectRole(const char* name, const char* effectName)
    : SMovieRole(name, ROLE_EFFECT), m_effectName(effectName ? effectName : "")
{
}

SRepresentEFParam SMovieEffectRole::DefaultParam()
{
    SRepresentEFParam param;
    param.DestRepId = SRepresentEFParam::NO_UNIT;
    param.Scale = 100;
    param.ShakeK = 1.0f;
    param.MoveToDest = 0;
    param.Syn = 1;
    param.OffSetX = TVK_EffectOffSetX_Center;
    param.OffSetY = 1;
    param.ForceSrcRpId = SRepresentEFParam::NO_UNIT;
    return param;
}

void SMovieEffectRole::CreateAt(int32_t x, int32_t y, int32_t z)
{
    const SRepresentEFParam param = DefaultParam();
    m_unit.Create(m_effectName.c_str(), x, y, z, &param, 0, nullptr, -1);
}

void SMovieEffectRole::SetEffectScale(float scale)
{
    m_unit.SetScale(scale);
}

int32_t SMovieEffectRole::ChgAttr(const char* name, const char* value)
{
    if (!name || !value || std::string(name) != "Effectname")
        return 0;
    m_effectName = value;
    // The name is used only when a node is made, so storing it is not enough; the role is placed
    // again at its current frame.
    SeekFrame(GetCurFrame());
    return 1;
}

void SMovieEffectRole::ForceVisible(int32_t flag, int32_t)
{
    // Remembered because ApplyKeyFrame consults it too: a later visible key does not bring back an
    // effect hidden here. The fade argument is ignored in favour of ROLE_FADE_MS.
    m_forceVisible = flag;
    if (!flag)
        m_unit.ShowHide(0, 0, ROLE_FADE_MS);
    else if (IsCurKeyFrameVisible())
        m_unit.ShowHide(1, 0, ROLE_FADE_MS);
}

void SMovieEffectRole::Valid(int32_t flag)
{
    if (!flag)
        m_unit.Destory();
    else if (!m_unit.IsValid())
        CreateAt(0, 0, 0);
}

void SMovieEffectRole::InitKeyFrameData(SLogicMovieKeyFrameData* data)
{
    SMovieRole::InitKeyFrameData(data);
    // An existing key is copied whole, script and transition included; the unit is asked only when
    // there is none.
    if (const SLogicMovieKeyFrameData* key = FindCurKeyFrame())
    {
        *data = *key;
        return;
    }
    m_unit.GetPosition(&data->PosX, &data->PosY, &data->PosZ);
    m_unit.GetRotation(&data->Yaw, &data->Pitch, &data->Rol);
    data->Visible = m_unit.IsVisible() ? 1 : 0;
}

void SMovieEffectRole::ApplyKeyFrame(uint32_t, const SLogicMovieKeyFrameData& data,
                                     const SLogicMovieKeyFrameData* next, uint32_t distance,
                                     int32_t prevTrans)
{
    // Made before the script runs, so the script can already work on the effect through
    // CUR_MOVIE_ROLE.
    if (!m_unit.IsValid())
        CreateAt(data.PosX, data.PosY, data.PosZ);
    RunRoleScript(data.Script.c_str(), this, EFFECT_ROLE_TYPE, CUR_MOVIE_ROLE);
    // After a transition the effect should be near this key already, so a short move covers the
    // remainder; without one it is set there directly.
    if (prevTrans != TRANS_NULL)
    {
        m_unit.ChgPosition(data.PosX, data.PosY, data.PosZ, ARRIVE_MOVE_MS);
        m_unit.ChgRotation(data.Yaw, data.Pitch, data.Rol, ARRIVE_TURN_MS);
    }
    else
    {
        m_unit.SetPosition(data.PosX, data.PosY, data.PosZ);
        m_unit.SetRotation(data.Yaw, data.Pitch, data.Rol);
    }
    m_unit.ShowHide(m_forceVisible ? static_cast<int32_t>(data.Visible) : 0, 0, ROLE_FADE_MS);
    if (!next)
        return;
    const uint32_t ms = FramesToMs(distance);
    if (data.TransType == TRANS_CURVE)
    {
        m_unit.CurveMove(data.ExtParam1.c_str(), static_cast<int32_t>(ms));
    }
    else if (data.TransType == TRANS_NORMAL)
    {
        const int32_t time = static_cast<int32_t>(ms + MOVE_EXTRA_MS);
        // Position and angles are compared separately, so two keys that differ only in Yaw start a
        // turn and no move.
        if (next->PosX != data.PosX || next->PosY != data.PosY || next->PosZ != data.PosZ)
            m_unit.ChgPosition(next->PosX, next->PosY, next->PosZ, time);
        if (next->Yaw != data.Yaw || next->Pitch != data.Pitch || next->Rol != data.Rol)
            m_unit.ChgRotation(next->Yaw, next->Pitch, next->Rol, time);
    }
}

void SMovieEffectRole::Interpolation(uint32_t frames)
{
    m_unit.Seek(static_cast<int32_t>(FramesToMs(frames)));
}

void SMovieEffectRole::SeekLifeUpdate(uint32_t frame)
{
    CreateAt(0, 0, 0);
    const SKeyFrames& keys = GetKeyFrames();
    // Also keeps the unsigned subtraction below from wrapping. With the first key at 30, frame 90
    // seeks by the time of 60 frames, and frame 10 leaves the new effect at its start.
    if (keys.empty() || frame <= keys.begin()->first)
        return;
    m_unit.Seek(static_cast<int32_t>(FramesToMs(frame - keys.begin()->first)));
}
