#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/env/SFluidStreams.h"
#include "engine/scene/node/SSceneNode.h"

class IMap;
class IRenderInterface;
class SFluidEnvironmentMaterial;
class SFluidMaterial;
class SMaterial;
class STexture;
class SViewport;

/// A water surface placed in a map: one textured quad in the water bucket, drawn with the shared
/// water material fed from the fluid's textures, materials, colours and timing values. An
/// optional list of other map nodes (by name in the file) marks what the water reflects.
/// Registered as "SFluid". Render thread only.
class SFluid : public SSceneNode
{
    S_DECLARE_CLASS(SFluid)

public:
    /// The render layer of water surfaces.
    static constexpr uint32_t RENDER_LAYER = 4;
    /// The check flag of the picks that see water.
    static constexpr uint32_t FLUID_CHECK_FLAG = 0x80;
    /// The file version from which the last stored value is kept.
    static constexpr uint32_t LAST_VALUE_VERSION = 306;
    /// The file version from which water parameter G is stored.
    static constexpr uint32_t PARAM_G_VERSION = 362;
    /// The view flag of the pass in which water draws.
    static constexpr uint32_t WATER_PASS_FLAG = 0x20;
    /// The device's vertex format of the water quad.
    static constexpr uint32_t VERTEX_FORMAT = 11;
    /// The load priority of the materials the water draws with.
    static constexpr int32_t MATERIAL_LOAD_PRIORITY = 2;
    /// The batch pass in which the reflection target is refreshed.
    static constexpr uint32_t REFLECTION_BATCH_PASS = 1;

    /// Stored values that no operation reads; kept and written back unchanged.
    static constexpr uint32_t STORED_FLOATS = 18;
    static constexpr uint32_t STORED_WORDS = 8;

    SFluid();

    /// The node's common fields, then the fluid's 69 fields. The single-quad flag is 1 after
    /// reading whatever the file holds.
    void Serialize(SArchive& archive) override;
    /// Bounds from the grid, the wave texture completed from its inline data, no reflected node.
    void PostLoad() override;
    uint32_t GetMemorySize() override;
    /// The node's update, then the reflected names resolved once against the current map.
    void Update(float seconds) override;
    /// Only in a view whose flags hold WATER_PASS_FLAG: the quad drawn with the water material,
    /// fed from the fluid. A material that is not ready is asked to load and the water waits.
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    /// The water step of the scene's batch pass `pass`: in the first, a reflecting fluid clears
    /// its reflection target for the frame and hands the water material its projection.
    void RenderBatchPass(IRenderInterface* renderInterface, SViewport* view, uint32_t pass);
    uint32_t GetRenderLayer() override { return RENDER_LAYER; }
    /// 1 when the segment meets the fluid's box within its length; the result holds the fluid
    /// and the entry point.
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    uint32_t AcceptCheckFlags(uint32_t flags) override { return flags & FLUID_CHECK_FLAG; }
    /// Whether the base material is transparent; 0 without one.
    virtual int32_t IsBaseTransparent();

    /// Resolves the stored names once: the map's first node of each name is kept when it is a
    /// static-mesh instance, a skeletal instance or an effect; the names are then dropped.
    void ResolveReflectedNodes(IMap* map);
    /// Rebuilds the local box from the grid and marks the world box for recomputation.
    void UpdateBounds();
    /// The quad's vertices from the local box, the texture offset and size and the wave texture.
    void BuildQuad(SFluidVertex* out);

    SFluidVertexStream& GetVertexStream() { return m_vertices; }
    SFluidIndexBuffer& GetIndexBuffer() { return m_indices; }
    SMaterial* GetReflectionMaterial() const { return m_reflection; }
    SMaterial* GetReflectionMaterial2() const { return m_reflection2; }
    SMaterial* GetBaseMaterial() const { return m_base; }
    /// The reflection image (owned).
    SFluidEnvironmentMaterial* GetEnvironmentMaterial() const { return m_environment; }
    /// The water material (owned), or null before the first draw.
    SFluidMaterial* GetWaterMaterial() const { return m_water; }
    /// The height of the water plane in world space.
    float GetWaterHeight();
    /// The colour handed to the water material, as 0xAARRGGBB.
    uint32_t GetPackedColor() const;
    /// Takes the materials (one reference passed in each; null allowed), releasing the old ones.
    void SetReflectionMaterials(SMaterial* first, SMaterial* second);
    STexture* GetWaveTexture() const { return m_waveTexture; }
    /// Takes the material (one reference passed in; null allowed), releasing the old one.
    void SetBaseMaterial(SMaterial* material);
    /// Takes the texture (one reference passed in; null allowed), releasing the old one.
    void SetWaveTexture(STexture* texture);
    /// The names of the reflected nodes still to be resolved.
    const std::vector<std::string>& GetReflectedNames() const { return m_reflectedNames; }
    /// The reflected nodes (borrowed).
    const std::vector<SSceneNode*>& GetReflectedNodes() const { return m_reflectedNodes; }

    uint32_t GridColumns = 48;
    uint32_t GridRows = 48;
    float GridSpacing = 24.0f;
    uint32_t SingleQuad = 1;
    float TextureOffset[2] = {0.0f, 0.0f};
    float TextureSize[2] = {1.0f, 1.0f};
    float DepthBelow = 500.0f;
    float HeightAbove = 5.0f;
    float ParamA = 1.0f;
    float ParamB = 0.0f;
    float ParamC = 0.01f;
    float StoredMatrix[16] = {};
    uint32_t ReflectionFlag = 0;
    uint32_t ParamD = 0;
    uint32_t ParamE = 6;
    float ParamF = 9.0f;
    uint32_t ParamG = 0;
    uint32_t ParamI = 2;
    float ParamH = 0.01f;
    float StoredFloats[STORED_FLOATS] = {1.0f,  0.5f,  170.0f, 60.0f, -70.0f,
                                         70.0f, 50.0f, 2.0f,   90.0f};
    uint32_t StoredWords[STORED_WORDS] = {0, 0, 0, 128, 0, 1, 0, 1};
    std::string StoredText1;
    std::string StoredText2;
    /// Handed to the water material (not stored).
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    /// The facade's total time at the last draw, seconds (not stored).
    double LastUpdateTime = 0.0;

protected:
    /// Releases the materials, the wave texture and the device copies of the streams.
    ~SFluid() override;

private:
    void SerializeNames(SArchive& archive);
    void SerializeResources(SArchive& archive);
    // The water material's values for the reflecting draw; 0 (and a load asked for) while a
    // reflection material is not ready.
    int32_t FeedReflecting(SFluidMaterial& water);
    void FeedPlain(SFluidMaterial& water);
    // The reflection target sized once, on the render thread, from the current frame.
    void SizeReflectionTarget();

    SFluidVertexStream m_vertices;
    SFluidIndexBuffer m_indices;
    SMaterial* m_reflection = nullptr;        // one reference
    SMaterial* m_reflection2 = nullptr;       // one reference
    SMaterial* m_base = nullptr;              // one reference
    STexture* m_waveTexture = nullptr;        // one reference, embedded
    SFluidEnvironmentMaterial* m_environment; // one reference
    SFluidMaterial* m_water = nullptr;        // one reference, made at the first draw
    std::vector<std::string> m_reflectedNames;
    std::vector<SSceneNode*> m_reflectedNodes; // borrowed
};
