/*
 * Keeps one reference to a texture that travels inside the light map's own archive. Serialize
 * reads the texture, SetTexture adopts it, and PostLoad then completes it so that
 * GetLoadedResource can hand it out.
 */
#include "engine/scene/light/SLightMap.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/texture/STexture.h"

S_IMPLEMENT_CLASS(SLightMap, SGraphicObject);

SLightMap::SLightMap() = default;

SLightMap::~SLightMap()
{
    ReleaseTexture();
}

void SLightMap::ReleaseTexture()
{
    if (m_texture == nullptr)
        return;
    // The device copy goes first: the texture may outlive the light map in another holder.
    SMaterialReleaseResource(m_texture->GetTextureHandle());
    m_texture->Release();
    m_texture = nullptr;
}

void SLightMap::SetTexture(STexture* texture)
{
    ReleaseTexture();
    m_texture = texture;
}

void SLightMap::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        SWriteEmbeddedObject(archive, m_texture);
        return;
    }
    SGraphicObject* object = nullptr;
    SReadEmbeddedObject(archive, object);
    // The read hands over a reference: a texture's passes to SetTexture, another object's is
    // released here. A null result still clears the old texture.
    STexture* texture = dynamic_cast<STexture*>(object);
    if (texture == nullptr && object != nullptr)
        object->Release();
    SetTexture(texture);
}

void SLightMap::PostLoad()
{
    if (m_texture == nullptr)
        return;
    m_texture->InlineData = 1;
    // No loader is involved, so the completion is called by hand with result 1; InlineData is set
    // first so that it holds when the completion runs.
    m_texture->FileOverlapAsynComplete(nullptr, 1);
}

uint32_t SLightMap::GetMemorySize()
{
    uint32_t bytes = GetRuntimeClass()->instanceSize;
    if (m_texture != nullptr)
        bytes += m_texture->GetMemorySize();
    return bytes;
}

STexture* SLightMap::GetLoadedResource()
{
    if (m_texture == nullptr || m_texture->IsLoaded() == 0 || m_texture->IsFailed() != 0 ||
        m_texture->IsPending() != 0)
        return nullptr;
    return m_texture;
}

SGraphicObject* SLightMap::GetLoadedTexture()
{
    return GetLoadedResource();
}
