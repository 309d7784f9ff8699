#include "tests/engine/base/resource/TResourceClasses.h"

#include "engine/base/io/SArchive.h"
#include "engine/base/system/STime.h"

// Registers a stand-in under the name of the class it stands in for.
#define T_IMPLEMENT_STAND_IN(ClassName, RealName, BaseClass, CreatorFn, AbstractWord)              \
    SCRuntime ClassName::s_runtime = {                                                             \
        RealName, sizeof(ClassName), CreatorFn, &BaseClass::s_runtime, nullptr, 0, AbstractWord};  \
    static SClassRegistrar s_registrar_##ClassName(&ClassName::s_runtime)
// The record holds the address of CreateInstance, so an object can be made from the record alone.
// The caller supplies the final semicolon.
#define T_IMPLEMENT_CLASS(ClassName, RealName, BaseClass)                                          \
    SObject* ClassName::CreateInstance()                                                           \
    {                                                                                              \
        return new ClassName();                                                                    \
    }                                                                                              \
    T_IMPLEMENT_STAND_IN(ClassName, RealName, BaseClass, &ClassName::CreateInstance, 0)
// CreateInstance still needs a body because the class declares it, but the record gets a null
// creator and an abstract word of 1 instead of 0.
#define T_IMPLEMENT_ABSTRACT_CLASS(ClassName, RealName, BaseClass)                                 \
    SObject* ClassName::CreateInstance()                                                           \
    {                                                                                              \
        return nullptr;                                                                            \
    }                                                                                              \
    T_IMPLEMENT_STAND_IN(ClassName, RealName, BaseClass, nullptr, 1)

T_IMPLEMENT_CLASS(TStaticMesh, "SStaticMesh", SGraphicObject);
T_IMPLEMENT_ABSTRACT_CLASS(TMaterial, "SMaterial", SGraphicObject);
// With TMaterial as its base, a texture inherits that Serialize, which moves only m_value, and its
// destruction is counted in TMaterial::s_destroyed.
T_IMPLEMENT_CLASS(TTexture, "STexture", TMaterial);
T_IMPLEMENT_CLASS(TMap, "SMap", SGraphicObject);
T_IMPLEMENT_CLASS(TLightMapResource, "SLightMapResource", SGraphicObject);
T_IMPLEMENT_CLASS(TEffect, "SEffect", SGraphicObject);
T_IMPLEMENT_CLASS(TSkeletalMesh, "SSkeletalMesh", SGraphicObject);
T_IMPLEMENT_CLASS(TSkelAnimation, "SSkelAnimation", SGraphicObject);
T_IMPLEMENT_CLASS(TSkeletalMeshCFG, "SSkeletalMeshCFG", SGraphicObject);
T_IMPLEMENT_CLASS(TCameraAction, "SCameraAction", SGraphicObject);
T_IMPLEMENT_CLASS(TAudioFile, "SAudioFile", SGraphicObject);
S_IMPLEMENT_CLASS(TPlainResource, SGraphicObject);
S_IMPLEMENT_CLASS(TNotResource, SObject);

void TStaticMesh::Serialize(SArchive& archive)
{
    // Counts saves as well as loads: one of each on the same object gives 2.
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
    // The field may still hold a reference from an earlier load. It is given up before the read
    // replaces the pointer, or that object would never be freed.
    if (m_material != nullptr)
        m_material->Release();
    SReadObjectRef(archive, m_material);
    if (m_part != nullptr)
        m_part->Release();
    SReadEmbeddedObject(archive, m_part);
}

TStaticMesh::~TStaticMesh()
{
    if (m_material != nullptr)
        m_material->Release();
    if (m_part != nullptr)
        m_part->Release();
    ++s_destroyed;
}

void TMaterial::Serialize(SArchive& archive)
{
    m_seenVersion = archive.GetVersion();
    if (archive.IsSaving())
        archive.WriteUInt32(m_value);
    else
        archive.ReadUInt32(m_value);
}

void TEffect::Serialize(SArchive& /*archive*/)
{
    // The archive is left untouched, so the counter is the only trace of a call.
    ++m_serializeCalls;
}

void TCameraAction::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        // Only the number and the texture are archived; m_mapName and m_postLoads are not changed
        // by a load here.
        archive.WriteUInt32(m_value);
        SWriteObjectRef(archive, m_texture);
        return;
    }
    archive.ReadUInt32(m_value);
    if (m_texture != nullptr)
        m_texture->Release();
    SReadObjectRef(archive, m_texture);
}

TCameraAction::~TCameraAction()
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
    // The cast is unchecked, so action must be a TCameraAction. The text is copied into a
    // std::string, so mapName need not outlive the call, but it must not be null.
    static_cast<TCameraAction*>(action)->m_mapName = mapName;
}

void TAudioFile::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    // Count and result are separate atomics, so another thread may see the new count with the old
    // result, which is -2 before the first completion.
    ++m_completions;
    m_lastResult = result;
    // The clock moves before the base class runs, so a time read there is already the later one.
    // With m_completeMs at 5, three completions move it on by 15 in all.
    if (m_completeMs != 0)
        STimeAdvanceTestMilliSecondes(m_completeMs);
    SGraphicObject::FileOverlapAsynComplete(reserved, result);
}
