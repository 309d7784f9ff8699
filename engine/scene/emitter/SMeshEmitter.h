#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleStreams.h"

class SStaticMesh;

/// A vertex of the mesh emitter: position, normal, packed colour (red in the lowest byte) and
/// texture coordinate, 36 bytes.
struct SMeshEmitterVertex
{
    float position[3];
    float normal[3];
    uint32_t color;
    float u;
    float v;
};

static_assert(sizeof(SMeshEmitterVertex) == 36, "a mesh emitter vertex is 36 bytes");

/// The merged vertices of every drawn particle's copy of the mesh (four elements). Render thread
/// only.
class SMeshEmitterVertexStream : public SParticleVertexStream
{
public:
    SMeshEmitterVertexStream() : SParticleVertexStream(sizeof(SMeshEmitterVertex)) {}
    /// Position, normal, colour, texture coordinate; 4.
    int32_t GetVertexDecl(SVertexElement* destination) override;
};

/// The indices of the mesh emitter: section by section, every drawn particle's copy. Render
/// thread only.
class SMeshEmitterIndexStream : public SParticleIndexStream
{
};

/// Draws a static mesh at every live particle: scaled by its size, turned by its spin and an
/// orientation rule, moved by a pivot, coloured by the particle and merged into one vertex and
/// index stream for effect batch kind 2 or a draw of its own. A flight moves a two-component
/// value from a start to an end, which scales the material's texture filter, moves the emission
/// origin around a circle and can stand in for the particles' life in the colour curve.
/// Render thread; Serialize where the loader reads the effect.
class SMeshEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SMeshEmitter)

public:
    /// Orientation rules.
    static constexpr uint32_t ORIENT_NONE = 0;
    static constexpr uint32_t ORIENT_CAMERA = 1;
    static constexpr uint32_t ORIENT_MOTION = 2;
    /// The vertex format of a draw of its own.
    static constexpr uint32_t VERTEX_FORMAT = 8;

    /// One particle at most, of size 1 on every axis.
    SMeshEmitter();

    /// The base body, then the settings by version (files of 346 or older carry 4 more bytes
    /// before each of the first three words), then the mesh reference; an object that is not a
    /// static mesh reads as none.
    void Serialize(SArchive& archive) override;
    /// The base copy; with a mesh emitter as target also every setting and the mesh (one more
    /// reference) and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    /// A failed load logs the emitter's line, then the base handling.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    uint32_t GetMemorySize() override;
    /// The base reset; the flight restarts unless it follows the effect's progress.
    void Reset() override;
    /// On the orbit's circle while the flight runs, else the origin.
    void GetEmitOrigin(SVector3* origin) override;
    /// The base start; the extents from the mesh's bounds, and the collision extent in use.
    void Start(int32_t count) override;
    /// Nothing while disabled; else the base update, the owner's box and the flight.
    void Update(float dt) override;
    /// The flight progress with colour by flight.
    int32_t GetColourCurveProgress(float* progress) const override;
    /// Counts the drawn particles into both streams, records the single particle, then batches
    /// (kind 2) or draws every section.
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;
    void Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                uint32_t indexSlot) override;

    /// A jump of the flight to `fraction` of the way from start to end: over `milliseconds`
    /// evenly, or at once for 0.
    void SetProgress(uint32_t milliseconds, float fraction);
    /// SetProgress when the flight is on and follows the progress.
    void SetEffectProgress(uint32_t milliseconds, float progress) override
    {
        if (FlightOn != 0 && FlightByProgress != 0)
            SetProgress(milliseconds, progress);
    }
    /// Takes one reference to `mesh` (null: none) and drops the one held.
    void SetMesh(SStaticMesh* mesh);
    SStaticMesh* GetMesh() const { return Mesh; }

    /// The world matrix of a particle's copy: spin, orientation rule, size and pivot, in the
    /// particles' space. `viewDirection` is the camera's viewing direction.
    SMatrix4 ParticleMatrix(const SParticle& particle, const SVector3& viewDirection) const;

    int32_t GetBatchVertexDecl(int32_t* records) override;
    uint32_t GetBatchVertexCount() override;
    uint32_t GetBatchVertexStride() override { return sizeof(SMeshEmitterVertex); }
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t GetBatchVertexDataSize() override;
    uint32_t GetBatchIndexDataSize() override;
    uint32_t GetBatchIndexCount() override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;
    void SetBatchOwner(uint32_t baseVertex) override;
    int32_t IsMeshEmitter() override { return 1; }

    uint32_t Hidden = 0;
    uint32_t SpareWord = 0;
    uint32_t OrientationMode = ORIENT_NONE;
    uint32_t OrientationDetail = 1;
    SVector3 PivotOffset{0.0f, 0.0f, 0.0f};
    uint32_t FlightOn = 0;
    uint32_t FlightByProgress = 0;
    float FlightStart[2] = {0.0f, 0.0f};
    float FlightEnd[2] = {10.0f, 10.0f};
    uint32_t AcceleratedFlight = 0;
    float FlightDuration = 1.0f;
    uint32_t ColorByFlight = 0;
    float OrbitRadius = 100.0f;
    float OrbitStartAngle = 0.0f; ///< degrees
    uint32_t OrbitDirection = 1;

    // Run time.
    SVector3 Extents{1.0f, 1.0f, 1.0f};
    float FlightValue[2] = {0.0f, 0.0f};
    float FlightProgress = 0.0f;
    /// The particle drawn when exactly one lives: its world matrix and colour, for the batch's
    /// mesh path.
    SMatrix4 SingleMatrix = SMatrix4::IDENTITY;
    float SingleColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t SingleValid = 0;
    SMeshEmitterVertexStream VertexStream;
    SMeshEmitterIndexStream IndexStream;

protected:
    /// Releases the mesh.
    ~SMeshEmitter() override;

private:
    /// An even motion of the flight value: a step per second over a duration.
    struct EvenMotion
    {
        float duration = 0.0f;
        float elapsed = 0.0f;
        float perSecond[2] = {0.0f, 0.0f};
        uint32_t moving = 0;
    };

    /// Whether the mesh can be drawn now; asks for its load (or its download) when not.
    bool MeshReady();
    void GrowOwnerBox();
    void MergeParticleBoxes();
    void AdvanceFlight(float dt);
    void StartEvenMotion(float dx, float dy, float seconds);
    void UpdateProgress();
    void FeedScalerFilter();
    /// The particle's world matrix placed for the vertex fill (emitter and owner transforms).
    SMatrix4 PlacedMatrix(const SParticle& particle, const SVector3& viewDirection,
                          bool uiRotation) const;
    SVector3 ViewDirection() const;
    void Draw(IRenderInterface* renderInterface);

    SStaticMesh* Mesh = nullptr; ///< one reference, or null
    SQuadraticInterpolation<SVector3> m_accMotion;
    EvenMotion m_evenMotion;
    uint32_t m_drawn = 0; ///< particles counted by the last submission
};
