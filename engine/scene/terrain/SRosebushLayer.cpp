/*
 * Holds one vegetation layer's settings and its texture. Serialize handles both directions through
 * the Field overloads, so one list of calls defines the file layout, and the texture reference
 * follows as the last item.
 */
#include "engine/scene/terrain/SRosebushLayer.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/terrain/STerrainArchive.h"
#include "engine/scene/texture/STexture.h"

S_IMPLEMENT_CLASS(SRosebushLayer, SGraphicObject);

using STerrainArchive::Field;

SRosebushLayer::SRosebushLayer() = default;

SRosebushLayer::~SRosebushLayer()
{
    SetTexture(nullptr);
}

void SRosebushLayer::SetTexture(STexture* texture)
{
    if (m_texture != nullptr)
        m_texture->Release();
    m_texture = texture;
}

void SRosebushLayer::Serialize(SArchive& archive)
{
    Field(archive, Enabled);
    for (uint32_t& value : Values1To3)
        Field(archive, value);
    Field(archive, Value4);
    Field(archive, SwayAmplitudeMax);
    Field(archive, SwayAmplitudeMin);
    Field(archive, SwayRateMax);
    Field(archive, SwayRateMin);
    Field(archive, Value5);
    for (float& value : Values6To9)
        Field(archive, value);
    // From here the file order departs from the declaration order; moving a line would shift every
    // later value in existing files.
    Field(archive, Value12);
    Field(archive, Value14);
    Field(archive, Value13);
    Field(archive, Value10);
    Field(archive, Value11);
    Field(archive, DrawMode);
    Field(archive, Value15);
    Field(archive, Value16);
    if (archive.IsSaving() != 0)
    {
        SWriteObjectRef(archive, m_texture);
        return;
    }
    SGraphicObject* object = nullptr;
    // A failed read returns before SetTexture, so the layer keeps the texture it had.
    if (SReadObjectRef(archive, object) == 0)
        return;
    STexture* texture = dynamic_cast<STexture*>(object);
    // An object of another class still carries a reference, which is given back before the texture
    // becomes null.
    if (texture == nullptr && object != nullptr)
        object->Release();
    SetTexture(texture);
}

uint32_t SRosebushLayer::GetMemorySize()
{
    return GetRuntimeClass()->instanceSize;
}
