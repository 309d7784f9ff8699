/*
 * Keeps pairs of vegetation and emitter batches in the facade, hands them out by index, and primes
 * the device with one throwaway frame. The facade owns the batches through unique pointers, so the
 * getters lend bare pointers that are null before the create call and after the destroy call.
 * Separate accessors read the current map slot for its scene manager and its loaded map. The
 * warm-up touches none of the batches: it needs only the device and the main view, and draws with
 * a small texture made for that one frame.
 */
#include <cstring>

#include "engine/base/codec/SGuid.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/base/core/SObject.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SHWSkinningWarmUp.h"
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/graphic/pipeline/SStaticMeshBatchRender.h"
#include "engine/graphic/pipeline/SStaticMeshWarmUp.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ITexture.h"

namespace
{
constexpr uint32_t WARM_UP_TEXTURE_EDGE = 64;
// Four bytes a texel: 64 * 64 * 4 = 16384.
constexpr uint32_t WARM_UP_TEXTURE_BYTES = WARM_UP_TEXTURE_EDGE * WARM_UP_TEXTURE_EDGE * 4;

// A white 64 x 64 texture of one level, named by a new GUID; null when it cannot be made.
SGraphicObject* MakeWarmUpTexture()
{
    SObject* made = SCRuntime::CreateObjectByName("STexture");
    SGraphicObject* object = dynamic_cast<SGraphicObject*>(made);
    ITexture* texture = dynamic_cast<ITexture*>(made);
    // Both casts view the one object in made, so a single Release covers them. A failed creation
    // lands here too, as casting null gives null.
    if (object == nullptr || texture == nullptr)
    {
        if (made != nullptr)
            made->Release();
        return nullptr;
    }
    char name[256] = {};
    SNewGuidString(name);
    object->SetName(name);
    texture->SetSize(WARM_UP_TEXTURE_EDGE, WARM_UP_TEXTURE_EDGE);
    texture->SetMipCount(1);
    texture->SetPixelFormat(SOpenGLES2PixelFormat::BGRA8);
    texture->SetLoadState(2);
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes = 0;
    uint8_t* texels = nullptr;
    if (texture->AllocateLevel(WARM_UP_TEXTURE_BYTES, WARM_UP_TEXTURE_EDGE, WARM_UP_TEXTURE_EDGE) !=
        0)
        texels = texture->GetLevelData(&width, &height, &bytes);
    // A failed allocation leaves texels null, so this one test covers it as well. The size check
    // keeps the 16384-byte fill below inside the level.
    if (texels == nullptr || bytes < WARM_UP_TEXTURE_BYTES)
    {
        object->Release();
        return nullptr;
    }
    // With each byte at 255 all four channels are full, whatever their order.
    std::memset(texels, 255, WARM_UP_TEXTURE_BYTES);
    texture->IncrementRevision();
    object->FileOverlapAsynComplete(nullptr, 1);
    // The creation's reference passes to the caller, who must release it.
    return object;
}
} // namespace

void SGraphic::CreateVegetationBatches()
{
    for (uint32_t i = 0; i < 2; ++i)
    {
        // A second call replaces the batches and destroys the old ones, so pointers lent earlier
        // must not be kept across it.
        m_terrainRoseBatches[i] = std::make_unique<SHWTerrainRoseBatch>(this);
        m_staticMeshRoseBatches[i] = std::make_unique<SHWStaticMeshRoseVertexStreamBatch>(this);
    }
}

void SGraphic::CreateEmitterBatches()
{
    for (auto& batch : m_emitterBatches)
        batch = std::make_unique<SEmitterBatch>();
}

void SGraphic::DestroyVegetationBatches()
{
    for (uint32_t i = 0; i < 2; ++i)
    {
        m_terrainRoseBatches[i].reset();
        m_staticMeshRoseBatches[i].reset();
    }
}

void SGraphic::DestroyEmitterBatches()
{
    for (auto& batch : m_emitterBatches)
        batch.reset();
    // The placeholder goes with the emitter batches; destroying the vegetation batches leaves it
    // alone.
    ReleaseStaticMeshPlaceholder();
}

SHWTerrainRoseBatch* SGraphic::GetTerrainRoseBatch(uint32_t index) const
{
    // The mask folds the index into the pair: 2 gives slot 0 and 5 gives slot 1.
    return m_terrainRoseBatches[index & 1].get();
}

SHWStaticMeshRoseVertexStreamBatch* SGraphic::GetStaticMeshRoseBatch(uint32_t index) const
{
    return m_staticMeshRoseBatches[index & 1].get();
}

SEmitterBatch* SGraphic::GetEmitterBatch(uint32_t index) const
{
    return m_emitterBatches[index & 1].get();
}

int32_t SGraphic::IsVegetationOn()
{
    return m_quality.Current().RenderVegetation != 0 ? 1 : 0;
}

IOctreeSceneManager* SGraphic::GetCurrentSceneManager()
{
    // Masked to four slots, so 6 would read slot 2.
    return m_mapSlots[m_currentSlot & 3].sceneManager;
}

SGraphicObject* SGraphic::GetLoadedSceneMap()
{
    SGraphicObject* map = m_mapSlots[m_currentSlot & 3].map;
    // A map that is present but not yet loaded is reported as null.
    return map != nullptr && map->IsLoaded() != 0 ? map : nullptr;
}

STerrainRoseBatch* SGraphic::GetSceneTerrainRoseBatch(uint32_t index)
{
    // The same object as GetTerrainRoseBatch returns, seen through its base type.
    return m_terrainRoseBatches[index & 1].get();
}

SStaticMeshRoseVertexStreamBatch* SGraphic::GetSceneStaticMeshRoseBatch(uint32_t index)
{
    return m_staticMeshRoseBatches[index & 1].get();
}

void SGraphic::WarmUpRender()
{
    if (m_device == nullptr || !m_mainView)
        return;
    // Once this succeeds, every path below must reach EndRender.
    IRenderInterface* renderInterface = m_device->BeginRender(m_mainView.get());
    if (renderInterface == nullptr)
        return;
    const uint32_t black = 0;
    renderInterface->Clear(1, &black, 1, 1, 0, 1.0f);
    ICamera* camera = m_mainView->GetCamera();
    if (camera != nullptr)
    {
        // The main view's own camera is moved, and its earlier pose is not put back.
        camera->SetPosition(SVector3::ZERO);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->UpdateMatrices();
    }
    SGraphicObject* texture = MakeWarmUpTexture();
    // Without a texture the shaders are not warmed, but the frame is still closed.
    if (texture != nullptr)
    {
        if (camera != nullptr)
        {
            renderInterface->SetTransform(1, &camera->GetViewMatrix());
            renderInterface->SetTransform(2, &camera->GetProjMatrix());
        }
        IMaterialSource* source = dynamic_cast<IMaterialSource*>(texture);
        WarmUpSkinningShaders(renderInterface, source);
        WarmUpStaticMeshShader(renderInterface, source);
    }
    // Nothing is presented: the frame only primes the device.
    m_device->EndRender(renderInterface);
    // Released only after EndRender, so the texture outlives the frame that was given it.
    if (texture != nullptr)
        texture->Release();
}
