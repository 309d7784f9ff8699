#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/particle/SParticleEmitter.h"

class ISkeletalInstance;
class SSceneNode;
class SSkeletalMesh;

/// Emits animated models: every particle slot owns a skeletal instance of one skeletal mesh,
/// which follows its particle's position, size and spin, plays a named animation from its start
/// whenever the slot spawns, fades with the particle and is drawn by the emitter. Render thread;
/// Serialize where the loader reads the effect.
class SSkeletalmeshEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SSkeletalmeshEmitter)

public:
    /// The only orientation mode that faces the motion.
    static constexpr uint32_t ORIENT_MOTION = 2;
    /// Bit 12 of an instance's flags: lit.
    static constexpr uint64_t INSTANCE_LIGHTING = 1ull << 12;
    /// The most instances one emitter makes (a larger maximum particle count fails the body's
    /// load): each is a whole skeletal instance, animated and drawn on its own, where the game's
    /// swarms of meshes on particles use a few dozen.
    static constexpr int32_t MAX_INSTANCES = 1024;

    SSkeletalmeshEmitter();

    /// The base body, then the animation settings, orientation, offset and the mesh reference;
    /// an object that is not a skeletal mesh reads as none. A maximum particle count above
    /// MAX_INSTANCES fails the read (logged).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a skeletal-mesh emitter as target also every setting and the mesh (one
    /// more reference, none without one) and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// The base start; the half extents from the mesh's bounds; one new instance per slot of
    /// `count` (at most MAX_INSTANCES: slots past them show nothing); the collision extent in
    /// use.
    void Start(int32_t count) override;
    /// The base stop; every instance's attached effects stopped and the instance released.
    void Stop() override;
    /// A new particle plays the animation from its start on its slot's instance.
    void ResetSpawned(int32_t slot) override;
    /// Nothing while disabled; else the base update, each live particle's instance placed and
    /// updated, and the owner's box grown.
    void Update(float dt) override;
    /// The base submission, then each live particle's instance faded and drawn.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;

    /// The owner effect's request: plays `name` with `loop` on every instance and keeps both as
    /// the settings. Nothing for a null name.
    void SetAnimation(const char* name, uint32_t loop) override;
    /// Takes one reference to `mesh` (null: none) and drops the one held.
    void SetMesh(SSkeletalMesh* mesh);
    SSkeletalMesh* GetMesh() const { return m_mesh; }
    /// The instance of each slot (null where creation failed).
    const std::vector<SSceneNode*>& GetInstances() const { return m_instances; }
    /// The facing rotation of a particle: only orientation mode 2 with axis 0 (z) or 1 (y).
    SQuaternion FacingRotation(const SParticle& particle) const;
    /// The fade value of a particle by the blend mode in use (the owner's fade applied).
    float FadeValue(SParticle& particle) const;

    std::string AnimationName;
    float AnimationRate = 1.0f;
    uint32_t AnimationLoop = 1;
    uint32_t FadeWithParticle = 0;
    uint32_t OrientationMode = 0;
    uint32_t FacingAxis = 1;
    SVector3 Offset{0.0f, 0.0f, 0.0f};
    SVector3 HalfExtents{1.0f, 1.0f, 1.0f}; ///< run time

protected:
    /// Releases the mesh and every instance.
    ~SSkeletalmeshEmitter() override;

    /// A new skeletal instance (one reference) made through the class registry, or null when
    /// the registry has none or made another class.
    virtual SSceneNode* MakeInstance();

private:
    void ReleaseInstances();
    void SetUpInstance(SSceneNode& node, ISkeletalInstance& instance);
    void PlayOn(ISkeletalInstance& instance) const;
    void PlaceInstance(SSceneNode& node, const SParticle& particle) const;
    void NotifyWhenReady(SSceneNode& node);
    void GrowOwnerBox();
    void DrawInstance(SSceneNode& node, SParticle& particle, IRenderInterface* renderInterface,
                      SViewport* view);

    SSkeletalMesh* m_mesh = nullptr;      ///< one reference, or null
    std::vector<SSceneNode*> m_instances; ///< one reference each, null allowed
};
