#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/sceneapi/SSceneHost.h"

class SEffect;

/// Emits whole effects: each particle slot owns a child effect made from a named effect
/// resource, which follows its particle's position, size and spin, is updated with it and is
/// drawn while it lives. The particles themselves draw nothing. Render thread; Serialize where
/// the loader reads the effect.
class SEffectEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SEffectEmitter)

public:
    /// How far the owner's box grows on every side each update, so children stay inside.
    static constexpr float CHILD_MARGIN = 2000.0f;
    /// The longest resource name taken from the effect name.
    static constexpr size_t MAX_NAME = 255;
    /// The deepest an effect made by effect emitters sits: the outermost effect is depth 1.
    static constexpr size_t MAX_DEPTH = 4;
    /// The most children one effect emitter makes (a larger maximum particle count fails the
    /// body's load), and the most copies of one effect a tree of nested effects holds: a child
    /// stands for its maker's copies times the effect emitters of its maker times their
    /// children, so no level of a tree holds more effects than this. Each child is a whole
    /// effect with emitters of its own; the game's nested effects (a burst of small explosions)
    /// make tens.
    static constexpr int32_t MAX_CHILD_EFFECTS = 1024;

    /// Particles of size 1 on every axis.
    SEffectEmitter();

    /// The base body, then the effect name, face motion and the spare word. A maximum particle
    /// count above MAX_CHILD_EFFECTS fails the read (logged).
    void Serialize(SArchive& archive) override;
    /// The base copy; with an effect emitter as target also the name and the two words (not the
    /// children) and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    /// The emitter's own load state; a failed load is logged with the emitter's name.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    uint32_t GetMemorySize() override;
    /// The base start; then new children, one per slot (the larger of the configured maximum
    /// and `count`, at most MAX_CHILD_EFFECTS, and the slots in use no more than the children),
    /// from the effect name up to its last '.' (none without a '.'). No children either, logged
    /// once, when the name is the owner's own effect or one of the effects that made it, when
    /// they would sit deeper than MAX_DEPTH, or when they would stand for more than
    /// MAX_CHILD_EFFECTS copies.
    void Start(int32_t count) override;
    /// A new particle restarts its slot's child once that has loaded.
    void ResetSpawned(int32_t slot) override;
    /// Nothing while disabled; else the base simulation, then each live particle's child placed
    /// and updated, and the owner's box grown for them.
    void Update(float dt) override;
    /// The base submission, then each live particle's child.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;
    /// Each live particle's child hands its emitters' geometry to the slots.
    void Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                uint32_t indexSlot) override;

    /// The rotation of the particle's start rotation plus its rotation (z, then x, then y), from
    /// the half-angle sines and cosines; the kinds that carry objects on particles share it.
    static SQuaternion SpinRotation(const SParticle& particle);

    /// The child of each slot (null where creation failed).
    const std::vector<SEffect*>& GetChildren() const { return m_children; }

    std::string EffectName;
    uint32_t FaceMotion = 0;
    uint32_t SpareWord = 0;

protected:
    /// Releases every child.
    ~SEffectEmitter() override;

private:
    void ReleaseChildren();
    /// The owner's ancestors and the owner's own resource name: what the children descend from.
    std::vector<std::string> ChildAncestors() const;
    /// False, logged once, for a child that would name its own line, sit too deep or stand for
    /// more than MAX_CHILD_EFFECTS copies.
    bool MayMakeChildren(const std::string& name, const std::vector<std::string>& chain,
                         uint64_t copies);
    /// The copies each child of this emitter stands for when it makes `children`.
    uint64_t ChildCopies(int64_t children) const;
    /// The resource name: the effect name up to its last '.', empty without one.
    std::string ResourceName() const;
    void PlaceChild(SEffect& child, const SParticle& particle, bool uiRotation);
    /// Whether the child of `slot` draws: enabled, in range, a live particle and a child.
    SEffect* DrawnChild(size_t slot) const;

    std::vector<SEffect*> m_children; ///< one reference each
    /// What the children are handed: the owner's resources, which their effect files come from
    /// (they draw through this emitter and need no other part). Each child lets go of it when
    /// the emitter lets go of the child.
    SSceneHost m_childParts;
    SViewport* m_view = nullptr; ///< the last submission's view
    uint32_t m_refusalLogged = 0;
};
