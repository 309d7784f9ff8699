#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/logic/movie/IRepresentUnitServices.h"

class SEffectUnit;
class SMeshUnit;
class SRepresentUnit;

/// The representation layer's unit services: each handle names a unit object in a table of
/// owned units; the calls of the logic modules map onto the units' own operations. Logic
/// thread only.
class SRepresentUnitServices : public IRepresentUnitServices
{
public:
    SRepresentUnitServices();
    ~SRepresentUnitServices() override;

    /// Installs the one instance (SSetRepresentUnitServices).
    static void Install();
    /// Installs none when the one instance is installed.
    static void Uninstall();

    /// The unit object of `unit`, null for a handle that names none.
    SRepresentUnit* GetUnit(int32_t unit) const;

    int32_t NewMeshUnit() override;
    int32_t NewEffectUnit() override;
    void DeleteUnit(int32_t unit) override;

    uint32_t GetRepresentID(int32_t unit) override;
    int32_t SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z) override;
    int32_t ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t time) override;
    int32_t GetPosition(int32_t unit, int32_t* x, int32_t* y, int32_t* z) override;
    void ChgScale(int32_t unit, int32_t first, float scale) override;
    void SetFade(int32_t unit, int32_t a, int32_t time) override;
    void ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time) override;
    int32_t Move(int32_t unit, const SMoveToPosDesc& desc) override;
    int32_t Move(int32_t unit, const SFlyToScreenDesc& desc) override;
    void Destory(int32_t unit) override;
    void SetRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll) override;
    void ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z, const char* action,
                       int32_t value) override;
    void Vanish(int32_t unit) override;

    int32_t EffectCreate(int32_t unit, const char* name, int32_t x, int32_t y, int32_t z,
                         const SRepresentEFParam* param, int32_t pickFlags,
                         const SRepresentUserData* userData, int32_t e) override;
    int32_t PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z, int32_t r1,
                              int32_t r2, int32_t r3, const SRepresentEFParam* param) override;

    void SetScale(int32_t unit, int32_t a, float b, float c) override;
    void SetShadow(int32_t unit, int32_t mode) override;
    void DettachFrom(int32_t unit) override;
    void ChgMovement(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t value) override;
    void ChgEnv(int32_t unit, const SPosParameter& velocity,
                const SPosParameter& acceleration) override;
    int32_t GetRotation(int32_t unit, int32_t* yaw, int32_t* pitch, int32_t* roll) override;
    int32_t GetScreenPos(int32_t unit, int32_t* x, int32_t* y) override;
    int32_t IsVisible(int32_t unit) override;
    void ResetPickFlag(int32_t unit, int32_t value) override;
    void Shake(int32_t unit, int32_t a, int32_t b, int32_t c) override;
    void Seek(int32_t unit, int32_t time) override;
    void EnableSelEF(int32_t unit, int32_t on) override;
    void SetBaseFace(int32_t unit, const char* name) override;
    void Pause(int32_t unit, int32_t value) override;
    void GoOn(int32_t unit) override;
    void ResetSoundScale(int32_t unit, float value) override;
    void ResetSoundType(int32_t unit, int32_t value) override;
    void ForceReleaseRes(int32_t unit, int32_t value) override;
    void EnableSound(int32_t unit, int32_t on) override;
    void SetAutoCameraFollow(int32_t unit, int32_t value) override;
    void AttachTo(int32_t unit, const char* tag, uint32_t targetId, int32_t a,
                  const char* seat) override;
    void PlayFaceAct(int32_t unit, const char* name, int32_t value) override;

private:
    struct SEntry
    {
        std::unique_ptr<SRepresentUnit> unit;
        SMeshUnit* mesh = nullptr;     // the same object when it is a mesh unit
        SEffectUnit* effect = nullptr; // the same object when it is an effect unit
    };

    int32_t AddEntry(SEntry entry);
    SMeshUnit* Mesh(int32_t unit) const;
    SEffectUnit* Effect(int32_t unit) const;

    std::vector<SEntry> m_units;
    std::vector<int32_t> m_freeHandles;
};
