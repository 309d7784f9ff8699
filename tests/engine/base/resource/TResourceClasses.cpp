#include "tests/engine/base/resource/TResourceClasses.h"

#include "engine/base/io/SArchive.h"
#include "engine/base/system/STime.h"

S_IMPLEMENT_CLASS(SStaticMesh, SGraphicObject);
S_IMPLEMENT_ABSTRACT_CLASS(SMaterial, SGraphicObject);
S_IMPLEMENT_CLASS(STexture, SMaterial);
S_IMPLEMENT_CLASS(SMap, SGraphicObject);
S_IMPLEMENT_CLASS(SLightMapResource, SGraphicObject);
S_IMPLEMENT_CLASS(SEffect, SGraphicObject);
S_IMPLEMENT_CLASS(SSkeletalMesh, SGraphicObject);
S_IMPLEMENT_CLASS(SSkelAnimation, SGraphicObject);
S_IMPLEMENT_CLASS(SSkeletalMeshCFG, SGraphicObject);
S_IMPLEMENT_CLASS(SCameraAction, SGraphicObject);
S_IMPLEMENT_CLASS(SAudioFile, SGraphicObject);
S_IMPLEMENT_CLASS(TPlainResource, SGraphicObject);
S_IMPLEMENT_CLASS(TNotResource, SObject);

void SStaticMesh::Serialize(SArchive& archive)
{
    ++m_serializeCalls;
    m_seenVersion = archive.GetVersion();
    if (archive.IsSaving())
    {
        archive.WriteUInt32(m_value);
        SWriteObjectRef(archive, m_material);
        SWriteEmbeddedObject(archive, m_part);
        return;
    }
    archive.ReadUInt32(m_value);
    if (m_material != nullptr)
        m_material->Release();
    SReadObjectRef(archive, m_material);
    if (m_part != nullptr)
        m_part->Release();
    SReadEmbeddedObject(archive, m_part);
}

SStaticMesh::~SStaticMesh()
{
    if (m_material != nullptr)
        m_material->Release();
    if (m_part != nullptr)
        m_part->Release();
    ++s_destroyed;
}

void SMaterial::Serialize(SArchive& archive)
{
    m_seenVersion = archive.GetVersion();
    if (archive.IsSaving())
        archive.WriteUInt32(m_value);
    else
        archive.ReadUInt32(m_value);
}

void SEffect::Serialize(SArchive& /*archive*/)
{
    ++m_serializeCalls;
}

void SCameraAction::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        archive.WriteUInt32(m_value);
        SWriteObjectRef(archive, m_texture);
        return;
    }
    archive.ReadUInt32(m_value);
    if (m_texture != nullptr)
        m_texture->Release();
    SReadObjectRef(archive, m_texture);
}

SCameraAction::~SCameraAction()
{
    if (m_texture != nullptr)
        m_texture->Release();
    ++s_destroyed;
}

void TPlainResource::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
        archive.WriteUInt32(m_value);
    else
        archive.ReadUInt32(m_value);
}

void TSetActionMapName(SGraphicObject* action, const char* mapName)
{
    static_cast<SCameraAction*>(action)->m_mapName = mapName;
}

void SAudioFile::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    ++m_completions;
    m_lastResult = result;
    if (m_completeMs != 0)
        STimeAdvanceTestMilliSecondes(m_completeMs);
    SGraphicObject::FileOverlapAsynComplete(reserved, result);
}
