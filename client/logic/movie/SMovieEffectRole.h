#pragma once

#include <cstdint>
#include <string>

#include "client/logic/movie/SEffectUnit.h"
#include "client/logic/movie/SMovieRole.h"

/// A particle effect of a movie that key frames place, turn and move; the role owns the
/// effect's unit. Logic thread only.
class SMovieEffectRole : public SMovieRole
{
public:
    /// The move of a key frame reached by a transition, and its turn.
    static constexpr int32_t ARRIVE_MOVE_MS = 136;
    static constexpr int32_t ARRIVE_TURN_MS = 200;

    SMovieEffectRole(const char* name, const char* effectName);

    // The scripts' operations.

    void SetEffectScale(float scale);
    /// The effect unit.
    SRepresentUnit* GetRepresent() { return &m_unit; }
    const SEffectUnit& GetUnit() const { return m_unit; }

    // The role's virtual operations.

    /// "Effectname": the effect becomes `value` and the role is placed again; 1.
    int32_t ChgAttr(const char* name, const char* value) override;
    /// 0 hides the effect; 1 shows it when the current key frame is visible.
    void ForceVisible(int32_t flag, int32_t fade) override;
    /// 0 gives the effect's node back; 1 makes it when there is none.
    void Valid(int32_t flag) override;
    void InitKeyFrameData(SLogicMovieKeyFrameData* data) override;
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override;
    /// Seeks the effect by `frames` frames.
    void Interpolation(uint32_t frames) override;
    /// The effect made anew and sought to `frame` from the first key frame.
    void SeekLifeUpdate(uint32_t frame) override;

    /// The parameters every movie effect is made with.
    static SRepresentEFParam DefaultParam();

private:
    /// Makes the effect's node at (x, y, z).
    void CreateAt(int32_t x, int32_t y, int32_t z);

    SEffectUnit m_unit;
    std::string m_effectName;
};
