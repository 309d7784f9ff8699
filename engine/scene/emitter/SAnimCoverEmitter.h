#pragma once

#include "engine/scene/particle/SParticleEmitter.h"

class ISceneMapSlots;
class ISkeletalInstance;
class SMaterial;

/// Lays its particle's colour over the skeletal instance its effect drives, optionally in place
/// of the model's own look, and can draw that instance again with a cover material. It keeps
/// only the instance's id between frames. Render thread; Serialize where the loader reads the
/// effect.
class SAnimCoverEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SAnimCoverEmitter)

public:
    SAnimCoverEmitter();

    /// The base body, the four words, then the cover material as a reference (another class
    /// reads as none).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a cover emitter as target also the settings and the material (one
    /// more reference) and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// Nothing while disabled; else the base simulation, then the instance's box, cover and
    /// visible alpha from particle 0.
    void Update(float dt) override;
    /// The second pass with the cover material once it has loaded.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;

    /// Takes one reference to `material` (null: none) and drops the one held.
    void SetCoverMaterial(SMaterial* material);
    /// The object id of the instance driven in the last update, -1 none.
    int32_t GetDrivenId() const { return m_drivenId; }

    uint32_t CoverMode = 1;
    uint32_t CoverReplacesModel = 0;
    uint32_t MaterialPass = 0;
    uint32_t ColorDrive = 1;
    SMaterial* CoverMaterial = nullptr; ///< one reference

protected:
    /// Gives the driven instance its own look back when the cover replaced it; releases the
    /// material.
    ~SAnimCoverEmitter() override;

private:
    void Cover(ISkeletalInstance* instance);

    int32_t m_drivenId = -1;
    // The facade's node map the driven instance was found through (borrowed): the emitter may
    // end after its effect let it go.
    ISceneMapSlots* m_drivenMaps = nullptr;
};
