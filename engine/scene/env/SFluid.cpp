/*
 * Loads, stores and draws one flat water quad. Serialize fills the grid, the parameters, the node
 * names and the materials; PostLoad then derives the local box, from which BuildQuad takes the
 * corners, and Update turns the names into nodes of the current map. RenderBatchPass refreshes the
 * reflection image and Render feeds the water material in one of two modes before drawing. Both
 * hand the view to the reflection image just for their own duration. The water material is made in
 * Render, so a batch pass that runs earlier has none to give a projection to.
 */
#include "engine/scene/env/SFluid.h"

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SFluidEnvironmentMaterial.h"
#include "engine/scene/env/SSkyMaterials.h"
#include "engine/scene/material/SFluidMaterial.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SFluid, SSceneNode);

namespace
{
constexpr uint32_t FLUID_TRIANGLE_LIST = 3;
constexpr uint32_t FLUID_QUAD_TRIANGLES = 2;
// Bytes of a string's length word: the least each stored name takes.
constexpr uint32_t FLUID_LENGTH_BYTES = 4;

using SSkyMaterials::Field;

// A position at or past the end yields 0, since the unsigned subtraction would otherwise wrap to a
// huge count.
uint32_t FluidBytesLeft(SArchive& archive)
{
    const uint32_t size = archive.GetSize();
    const uint32_t position = archive.Tell();
    return position < size ? size - position : 0;
}

// A text as a 32-bit length and its bytes. A length past the bytes left or the longest text
// fails the archive rather than reading on out of step.
void FluidString(SArchive& archive, std::string& text)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteString(text);
        return;
    }
    uint32_t length = 0;
    archive.ReadUInt32(length);
    if (archive.HasFailed() != 0)
        return;
    // With 6 bytes left, a stored length of 10 fails here, before a buffer of that size is made. A
    // length equal to MAX_STRING is refused too.
    if (length >= SInput::MAX_STRING || length > FluidBytesLeft(archive))
    {
        archive.SetFailed();
        return;
    }
    std::string bytes(length, '\0');
    if (length > 0)
        archive.ReadBytes(bytes.data(), length);
    // The text ends at its first zero byte, as every stored text does.
    text.assign(bytes.c_str());
}
} // namespace

SFluid::SFluid() : m_vertices(this), m_indices(this), m_environment(new SFluidEnvironmentMaterial())
{
    // The image needs its fluid to reach the water material and the water height; the destructor
    // undoes this link.
    m_environment->BindFluid(this);
    UpdateBounds();
}

SFluid::~SFluid()
{
    SSkyMaterials::Release(m_base);
    SSkyMaterials::Release(m_reflection);
    SSkyMaterials::Release(m_reflection2);
    SetWaveTexture(nullptr);
    // The device copies are found through the streams' keys, so they go while the stream members
    // still exist.
    SMaterialReleaseResource(m_vertices.GetResourceKey());
    SMaterialReleaseResource(m_indices.GetResourceKey());
    // The reflection image may still be held elsewhere: it must not reach back to this fluid.
    m_environment->BindFluid(nullptr);
    m_environment->Release();
    if (m_water != nullptr)
        m_water->Release();
}

void SFluid::SetReflectionMaterials(SMaterial* first, SMaterial* second)
{
    // Each argument brings its own reference, so the old ones are dropped without taking new ones.
    // Passing the material already held is fine as long as the caller adds a reference for it.
    SSkyMaterials::Release(m_reflection);
    SSkyMaterials::Release(m_reflection2);
    m_reflection = first;
    m_reflection2 = second;
}

void SFluid::SetBaseMaterial(SMaterial* material)
{
    SSkyMaterials::Release(m_base);
    m_base = material;
}

void SFluid::SetWaveTexture(STexture* texture)
{
    if (m_waveTexture != nullptr)
    {
        // The device copy goes first: the texture may outlive the fluid in another holder.
        SMaterialReleaseResource(m_waveTexture->GetTextureHandle());
        m_waveTexture->Release();
    }
    m_waveTexture = texture;
}

void SFluid::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    if (archive.HasFailed() != 0)
        return;
    // When loading, the archive's version decides which late fields are present. A file of version
    // 350 holds the last stored word (from 306) but no ParamG (from 362), which then keeps the
    // value it had.
    const uint32_t version = archive.IsSaving() != 0 ? FILE_VERSION : archive.GetVersion();
    // The same calls serve reading and writing, so their order is the file layout. The unused
    // stored values sit between the live ones and must stay in place, or all later fields would be
    // read out of step.
    Field(archive, GridColumns);
    Field(archive, GridRows);
    Field(archive, GridSpacing);
    Field(archive, StoredFloats[0]);
    Field(archive, StoredWords[0]);
    Field(archive, SingleQuad);
    for (uint32_t i = 1; i <= 6; ++i)
        Field(archive, StoredFloats[i]);
    for (float* value :
         {&TextureOffset[0], &TextureOffset[1], &TextureSize[0], &TextureSize[1], &StoredFloats[7]})
        Field(archive, *value);
    for (uint32_t i = 1; i <= 3; ++i)
        Field(archive, StoredWords[i]);
    for (float* value :
         {&StoredFloats[8], &DepthBelow, &HeightAbove, &StoredFloats[9], &StoredFloats[10],
          &StoredFloats[11], &StoredFloats[12], &StoredFloats[13], &ParamA, &ParamB, &ParamC})
        Field(archive, *value);
    for (float& value : StoredMatrix)
        Field(archive, value);
    Field(archive, ReflectionFlag);
    Field(archive, ParamD);
    Field(archive, ParamE);
    Field(archive, ParamF);
    SerializeNames(archive);
    if (version >= PARAM_G_VERSION)
        Field(archive, ParamG);
    SerializeResources(archive);
    // A failure in the names or the resources ends the read here, so the remaining fields keep
    // their earlier values.
    if (archive.HasFailed() != 0)
        return;
    Field(archive, ParamI);
    Field(archive, ParamH);
    Field(archive, StoredWords[4]);
    FluidString(archive, StoredText1);
    Field(archive, StoredWords[5]);
    for (uint32_t i = 14; i <= 17; ++i)
        Field(archive, StoredFloats[i]);
    Field(archive, StoredWords[6]);
    FluidString(archive, StoredText2);
    if (version >= LAST_VALUE_VERSION)
        Field(archive, StoredWords[7]);
    // Water always draws as one quad, whatever the file says.
    if (archive.IsSaving() == 0)
        SingleQuad = 1;
}

void SFluid::SerializeNames(SArchive& archive)
{
    // Resolved nodes no longer have an entry in the name list, so both lists together make up the
    // count. A node without a name still writes an empty text to keep the count true. Names
    // dropped while resolving are not written again.
    if (archive.IsSaving() != 0)
    {
        // Written from the nodes resolved so far, then the names still waiting.
        archive.WriteUInt32(
            static_cast<uint32_t>(m_reflectedNodes.size() + m_reflectedNames.size()));
        for (SSceneNode* node : m_reflectedNodes)
            archive.WriteString(node->GetName() != nullptr ? node->GetName() : "");
        for (const std::string& name : m_reflectedNames)
            archive.WriteString(name);
        return;
    }
    m_reflectedNames.clear();
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (archive.HasFailed() != 0)
        return;
    // Each name takes at least its length word: a count the bytes left cannot hold is refused
    // before anything is reserved for it.
    if (count > FluidBytesLeft(archive) / FLUID_LENGTH_BYTES)
    {
        archive.SetFailed();
        return;
    }
    m_reflectedNames.reserve(count);
    // With 20 bytes left, a count of up to 5 gets this far. The texts themselves can still run
    // past the end, so the loop also stops at the first failure.
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
    {
        std::string name;
        FluidString(archive, name);
        m_reflectedNames.push_back(name);
    }
    // A partly read list is dropped whole, so Update does not resolve half of it.
    if (archive.HasFailed() != 0)
        m_reflectedNames.clear();
}

void SFluid::SerializeResources(SArchive& archive)
{
    // The references are stored in this order, and the first that fails stops the rest, the
    // embedded texture included.
    if (SSkyMaterials::SerializeRef(archive, m_reflection) == 0 ||
        SSkyMaterials::SerializeRef(archive, m_reflection2) == 0 ||
        SSkyMaterials::SerializeRef(archive, m_base) == 0)
        return;
    if (archive.IsSaving() != 0)
    {
        SWriteEmbeddedObject(archive, m_waveTexture);
        return;
    }
    SGraphicObject* object = nullptr;
    SReadEmbeddedObject(archive, object);
    // The embedded object may be of any class. One that is not a texture is released here, as
    // nothing else would hold it, and the fluid ends up without a wave texture.
    STexture* texture = dynamic_cast<STexture*>(object);
    if (texture == nullptr && object != nullptr)
        object->Release();
    SetWaveTexture(texture);
}

void SFluid::UpdateBounds()
{
    // A row of n points has n - 1 gaps: 48 columns spaced 24 apart span 47 * 24 = 1128, so x runs
    // from -564 to 564. The cast comes before the subtraction so that a count of 0 does not wrap
    // as an unsigned number.
    const float halfWidth = GridSpacing * (static_cast<float>(GridColumns) - 1.0f) * 0.5f;
    const float halfDepth = GridSpacing * (static_cast<float>(GridRows) - 1.0f) * 0.5f;
    SetLocalBox(SBox{SVector3{-halfWidth, -DepthBelow, -halfDepth},
                     SVector3{halfWidth, HeightAbove, halfDepth}, SBox::FINITE});
    // The quad's corners come from this box, so the streams get a new revision with it. Code that
    // changes the grid, DepthBelow or HeightAbove must call this method for the change to show in
    // the box.
    m_vertices.IncrementRevision();
    m_indices.IncrementRevision();
}

void SFluid::PostLoad()
{
    UpdateBounds();
    if (m_waveTexture != nullptr)
    {
        // The texture's data came with the archive, so its completion is called directly instead
        // of after a file load; the flag is set first.
        m_waveTexture->InlineData = 1;
        m_waveTexture->FileOverlapAsynComplete(nullptr, 1);
    }
    // Nodes from before the load are forgotten; the names just read are resolved at the next
    // Update.
    m_reflectedNodes.clear();
}

uint32_t SFluid::GetMemorySize()
{
    uint32_t bytes = SSceneNode::GetMemorySize();
    if (m_waveTexture != nullptr)
        bytes += m_waveTexture->GetMemorySize();
    return bytes;
}

void SFluid::Update(float seconds)
{
    SSceneNode::Update(seconds);
    // Resolving empties the list, so later updates stop here until another load brings new names.
    if (m_reflectedNames.empty())
        return;
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    SGraphicObject* map = sceneMaps != nullptr ? sceneMaps->GetCurrentSceneMap() : nullptr;
    ResolveReflectedNodes(dynamic_cast<IMap*>(map));
}

void SFluid::ResolveReflectedNodes(IMap* map)
{
    // There is one attempt only: the names are cleared below even when the map is null or lacks
    // them. A name listed twice is looked up twice and can add its node twice. The pointers kept
    // are borrowed.
    for (const std::string& name : m_reflectedNames)
    {
        SGraphicObject* object = map != nullptr ? map->FindMapNodeByName(name.c_str()) : nullptr;
        // Only what the water can mirror is kept; other names are dropped without a word.
        if (dynamic_cast<SStaticMeshInstance*>(object) != nullptr ||
            (dynamic_cast<ISkeletalInstance*>(object) != nullptr &&
             dynamic_cast<SSceneNode*>(object) != nullptr) ||
            dynamic_cast<SEffect*>(object) != nullptr)
            m_reflectedNodes.push_back(dynamic_cast<SSceneNode*>(object));
    }
    m_reflectedNames.clear();
}

int32_t SFluid::IsBaseTransparent()
{
    // The result is the material's own answer, whether or not the fluid is currently drawing in
    // reflecting mode.
    return m_base != nullptr ? m_base->IsTransparent() : 0;
}

void SFluid::BuildQuad(SFluidVertex* out)
{
    const SBox& box = GetLocalBox();
    float su = 1.0f;
    float sv = 1.0f;
    // The size test also guards the divisions below; without a usable texture the second
    // coordinate set runs from 0 to 1.
    if (m_waveTexture != nullptr && m_waveTexture->Width > 0 && m_waveTexture->Height > 0)
    {
        // One texel per grid column: 48 columns on a texture 64 wide end at 0.75, on one 16 wide
        // at 3, which is three repeats.
        su = static_cast<float>(GridColumns) / static_cast<float>(m_waveTexture->Width);
        sv = static_cast<float>(GridRows) / static_cast<float>(m_waveTexture->Height);
    }
    const float u0 = TextureOffset[0];
    const float v0 = TextureOffset[1];
    const float u1 = TextureOffset[0] + TextureSize[0];
    const float v1 = TextureOffset[1] + TextureSize[1];
    const SVector3& lo = box.minimum;
    const SVector3& hi = box.maximum;
    // The corners go round the edge from low x and high z, and `out` must have room for four. They
    // lie at local y = 0, not at the top of the box, whose vertical extent serves bounds and
    // picks.
    out[0] = SFluidVertex{lo.x, 0.0f, hi.z, u0, v0, 0.0f, 0.0f};
    out[1] = SFluidVertex{hi.x, 0.0f, hi.z, u1, v0, su, 0.0f};
    out[2] = SFluidVertex{hi.x, 0.0f, lo.z, u1, v1, su, sv};
    out[3] = SFluidVertex{lo.x, 0.0f, lo.z, u0, v1, 0.0f, sv};
}

int32_t SFluid::LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result)
{
    // The box reaches from DepthBelow under the surface to HeightAbove over it, so a segment can
    // hit without crossing the water plane itself.
    return LineCheckWorldBox(start, end, result);
}

float SFluid::GetWaterHeight()
{
    // Element 13 is the y translation. The quad lies at local y = 0, so this is the height of the
    // node's origin, and of the whole plane as long as the node is not tilted.
    return GetLocalToWorld().m[13];
}

uint32_t SFluid::GetPackedColor() const
{
    // Colour channels r, g, b, a in [0, 1]; the water material takes 0xAARRGGBB.
    const int shifts[4] = {16, 8, 0, 24};
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Clamping keeps a channel within its 8 bits, and adding 0.5 rounds to nearest. Colour {1,
        // 0.5, 0, 1} gives 255, 128, 0, 255 and packs to 0xFFFF8000.
        const float clamped = Color[i] < 0.0f ? 0.0f : (Color[i] > 1.0f ? 1.0f : Color[i]);
        packed |= static_cast<uint32_t>(clamped * 255.0f + 0.5f) << shifts[i];
    }
    return packed;
}

void SFluid::SizeReflectionTarget()
{
    SFluidRenderTarget* target = m_environment->GetTarget();
    // A target that has a width is kept as it is; while the width is still 0, each call tries
    // again.
    if (target->Width != 0)
        return;
    // Square, as wide as the frame it mirrors, in the scene's pixel format.
    ISceneDevice* sceneDevice = SceneHost().Device;
    float width = 0.0f;
    float height = 0.0f;
    if (sceneDevice != nullptr)
        sceneDevice->GetSceneScreenSize(&width, &height);
    const uint32_t format =
        sceneDevice != nullptr
            ? sceneDevice->GetSceneDeviceCap(SOpenGLES2Adapter::CAP_BACK_BUFFER_FORMAT)
            : 0;
    m_environment->SizeTarget(width > 0.0f ? static_cast<uint32_t>(width) : 0, format);
}

void SFluid::Render(IRenderInterface* renderInterface, SViewport* view)
{
    if (renderInterface == nullptr || view == nullptr || (view->Flags & WATER_PASS_FLAG) == 0)
        return;
    SSceneNode::Render(renderInterface, view);
    // A base material that is set but not ready holds back the reflecting mode as well; a fluid
    // without one passes.
    if (m_base != nullptr && SSkyMaterials::IsReady(m_base) == 0)
    {
        SSkyMaterials::RequestLoad(m_base, MATERIAL_LOAD_PRIORITY);
        return;
    }
    renderInterface->SetTransform(0, &GetLocalToWorld());
    SVertexStream* streams[1] = {&m_vertices};
    if (renderInterface->SetVertexFormat(VERTEX_FORMAT, streams) == 0 ||
        renderInterface->SetIndexStream(&m_indices) == 0)
        return;
    if (m_water == nullptr)
        m_water = new SFluidMaterial();
    // Both modes feed the same material object, so the flag may change between two draws.
    if (ReflectionFlag != 0)
    {
        if (FeedReflecting(*m_water) == 0)
            return;
    }
    else
        FeedPlain(*m_water);
    // The target must have its size and the image its view before SetMaterial, which may make the
    // device sample the image.
    SizeReflectionTarget();
    m_environment->SetRenderData(view);
    if (renderInterface->SetMaterial(m_water) != 0)
        renderInterface->DrawPrimitive(FLUID_TRIANGLE_LIST, 0, FLUID_QUAD_TRIANGLES, 0,
                                       SFluidVertexStream::QUAD_VERTICES, 0);
    // The view lives for the frame only.
    m_environment->SetRenderData(nullptr);
    // The early returns above skip this, so the time stays that of the last call that got as far
    // as the material.
    ISceneClock* sceneClock = SceneHost().Clock;
    LastUpdateTime = sceneClock != nullptr ? sceneClock->GetSceneTotalTime() : 0.0;
}

int32_t SFluid::FeedReflecting(SFluidMaterial& water)
{
    // The loop does not stop at the first miss, so both loads are requested in the same frame. A
    // null material counts as not ready, which means reflecting water draws only with both set.
    int32_t ready = 1;
    for (SMaterial* material : {m_reflection, m_reflection2})
        if (material == nullptr || SSkyMaterials::IsReady(material) == 0)
        {
            if (material != nullptr)
                SSkyMaterials::RequestLoad(material, MATERIAL_LOAD_PRIORITY);
            ready = 0;
        }
    if (ready == 0)
        return 0;
    ISceneClock* sceneClock = SceneHost().Clock;
    // The first reflection material serves as the bump input and the second as the ground, the
    // place that m_base takes in plain mode.
    water.Bump = m_reflection;
    water.Surface = m_waveTexture;
    water.BumpScale = ParamA;
    water.Rotate = ParamB != 0.0f ? 1 : 0;
    water.RotateScale = ParamC;
    water.TFactorColor = GetPackedColor();
    water.UseTFactor = ParamD;
    water.RotateSpeed = ParamF;
    water.TFactorOp = ParamE;
    water.GroundOp = ParamI;
    water.ReservedWord = ParamG;
    water.Time = sceneClock != nullptr ? sceneClock->GetSceneTotalTime() : 0.0f;
    water.Reflection = m_environment;
    water.Ground = m_reflection2;
    water.BumpOffset = ParamH;
    water.FullMode = 1;
    water.ReflectionEnable = ReflectionFlag;
    return 1;
}

void SFluid::FeedPlain(SFluidMaterial& water)
{
    water.Ground = m_base;
    water.Surface = m_waveTexture;
    // Cleared because an earlier reflecting draw may have left its inputs in the shared material.
    water.Bump = nullptr;
    water.Reflection = nullptr;
    water.TFactorColor = GetPackedColor();
    water.UseTFactor = ParamD;
    water.TFactorOp = ParamE;
    water.ReservedWord = ParamG;
    water.FullMode = 0;
    water.ReflectionEnable = 0;
}

void SFluid::RenderBatchPass(IRenderInterface* renderInterface, SViewport* view, uint32_t pass)
{
    if (pass != REFLECTION_BATCH_PASS || ReflectionFlag == 0 || renderInterface == nullptr)
        return;
    // The size comes first because RenderToTarget sets its viewport from it. The view is needed
    // for the projection and is dropped again after the call.
    SizeReflectionTarget();
    m_environment->SetRenderData(view);
    m_environment->RenderToTarget(renderInterface);
    m_environment->SetRenderData(nullptr);
}
