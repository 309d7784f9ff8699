/*
 * Holds one input material for a filter and answers size, transparency and memory questions from
 * it. Serialize stores FilterWord and then the input; WriteInput and ReadInput must agree on the
 * flag that tells a reference from an embedded object. SetInput is the one place that changes the
 * held pointer and its reference.
 */
#include "engine/scene/material/SFilter.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/texture/STexture.h"

S_IMPLEMENT_ABSTRACT_CLASS(SFilter, SMaterial);

SFilter::~SFilter()
{
    SetInput(nullptr);
}

void SFilter::Serialize(SArchive& archive)
{
    SMaterial::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(FilterWord);
        WriteInput(archive);
        return;
    }
    archive.ReadUInt32(FilterWord);
    ReadInput(archive);
}

void SFilter::WriteInput(SArchive& archive)
{
    // A texture is a shared resource found by name; any other input lives in this file.
    if (dynamic_cast<STexture*>(m_input) != nullptr)
    {
        archive.WriteUInt32(1);
        SWriteObjectRef(archive, m_input);
        return;
    }
    archive.WriteUInt32(0);
    SWriteEmbeddedObject(archive, m_input);
}

void SFilter::ReadInput(SArchive& archive)
{
    // The default of 1 serves files without the flag: version 300 goes straight to the reference,
    // 301 reads the flag first.
    uint32_t referenced = 1;
    if (archive.GetVersion() >= INPUT_FLAG_VERSION)
        archive.ReadUInt32(referenced);
    SGraphicObject* object = nullptr;
    if (referenced != 0)
        SReadObjectRef(archive, object);
    else
        SReadEmbeddedObject(archive, object);
    // An object that is no material becomes null here, so the filter is left without an input.
    SMaterial* material = dynamic_cast<SMaterial*>(object);
    SetInput(material);
    // SetInput took its own reference; the one the reader handed over goes.
    if (object != nullptr)
        object->Release();
}

void SFilter::SetInput(SMaterial* input)
{
    // Adding before releasing keeps the object alive when the same input is set again.
    if (input != nullptr)
        input->AddRef();
    if (m_input != nullptr)
        m_input->Release();
    m_input = input;
}

IMaterialSource* SFilter::GetInput()
{
    return m_input;
}

uint32_t SFilter::GetMemorySize()
{
    return (m_input != nullptr ? m_input->GetMemorySize() : 0) + GetObjectSize();
}

const char* SFilter::GetDisplayName()
{
    return GetRuntimeClass()->className;
}

float SFilter::GetWidth()
{
    return m_input != nullptr ? m_input->GetWidth() : DefaultSize;
}

float SFilter::GetHeight()
{
    return m_input != nullptr ? m_input->GetHeight() : DefaultSize;
}

int32_t SFilter::IsTransparent()
{
    return m_input != nullptr ? m_input->IsTransparent() : 0;
}
