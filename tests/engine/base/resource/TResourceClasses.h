#pragma once

// Small stand-ins, registered under the names of the resource classes of
// later subsystems (the C++ names are the tests' own, so a program may link
// a real class beside them), with just enough fields to show what the resource layer
// writes, reads, finds and frees. Each counts its destructions.
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/base/resource/SGraphicObject.h"

// Counts destructions of one class.
template <class T> struct TDestroyCount
{
    static std::atomic<int> s_destroyed;
};
template <class T> std::atomic<int> TDestroyCount<T>::s_destroyed{0};

// A mesh: a number, a reference to a shared material and an owned embedded
// part. It records the version its Serialize saw.
class TStaticMesh : public SGraphicObject, public TDestroyCount<TStaticMesh>
{
    S_DECLARE_CLASS(TStaticMesh)

public:
    void Serialize(SArchive& archive) override;

    uint32_t m_value = 0;
    uint32_t m_seenVersion = 0;
    uint32_t m_serializeCalls = 0;
    SGraphicObject* m_material = nullptr; // one reference held
    SGraphicObject* m_part = nullptr;     // owned

protected:
    ~TStaticMesh() override;
};

// Materials cannot be made by name; textures can.
class TMaterial : public SGraphicObject, public TDestroyCount<TMaterial>
{
    S_DECLARE_CLASS(TMaterial)

public:
    void Serialize(SArchive& archive) override;

    uint32_t m_value = 0;
    uint32_t m_seenVersion = 0;

protected:
    ~TMaterial() override { ++s_destroyed; }
};

// A texture: its source URI (empty for a texture read from its file) and
// the one mip level a URI load gives it.
class TTexture : public TMaterial
{
    S_DECLARE_CLASS(TTexture)

public:
    std::string m_uri;
    std::string m_mip;
    uint32_t m_mipWidth = 0;
    uint32_t m_mipHeight = 0;
    int m_setImageCalls = 0;
};

class TMap : public SGraphicObject
{
    S_DECLARE_CLASS(TMap)
};

class TLightMapResource : public SGraphicObject
{
    S_DECLARE_CLASS(TLightMapResource)
};

// An effect: the resource layer must hand its data to the installed scene-node
// and effect-resource functions, never to its Serialize.
class TEffect : public SGraphicObject, public TDestroyCount<TEffect>
{
    S_DECLARE_CLASS(TEffect)

public:
    void Serialize(SArchive& archive) override;

    uint32_t m_serializeCalls = 0;

protected:
    ~TEffect() override { ++s_destroyed; }
};

class TSkeletalMesh : public SGraphicObject
{
    S_DECLARE_CLASS(TSkeletalMesh)
};

class TSkelAnimation : public SGraphicObject
{
    S_DECLARE_CLASS(TSkelAnimation)
};

class TSkeletalMeshCFG : public SGraphicObject
{
    S_DECLARE_CLASS(TSkeletalMeshCFG)
};

// A camera action: a number, a reference to a texture, the name of its map
// and a count of PostLoad calls.
class TCameraAction : public SGraphicObject, public TDestroyCount<TCameraAction>
{
    S_DECLARE_CLASS(TCameraAction)

public:
    void Serialize(SArchive& archive) override;
    void PostLoad() override { ++m_postLoads; }

    uint32_t m_value = 0;
    SGraphicObject* m_texture = nullptr; // one reference held
    std::string m_mapName;
    std::atomic<int> m_postLoads{0};

protected:
    ~TCameraAction() override;
};

// A sound: counts its completions and may move the test clock on in each
// (a completion that takes that long).
class TAudioFile : public SGraphicObject, public TDestroyCount<TAudioFile>
{
    S_DECLARE_CLASS(TAudioFile)

public:
    void Serialize(SArchive&) override {}
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;

    std::atomic<int> m_completions{0};
    std::atomic<int32_t> m_lastResult{-2};
    uint32_t m_completeMs = 0;

protected:
    ~TAudioFile() override { ++s_destroyed; }
};

// A resource class without a folder.
class TPlainResource : public SGraphicObject, public TDestroyCount<TPlainResource>
{
    S_DECLARE_CLASS(TPlainResource)

public:
    void Serialize(SArchive& archive) override;

    uint32_t m_value = 0;

protected:
    ~TPlainResource() override { ++s_destroyed; }
};

// A registered class that is not a resource.
class TNotResource : public SObject, public TDestroyCount<TNotResource>
{
    S_DECLARE_CLASS(TNotResource)

public:
    void Serialize(SArchive&) override {}

protected:
    ~TNotResource() override { ++s_destroyed; }
};

// The scene's function that gives an action its map's name, for tests to
// install.
void TSetActionMapName(SGraphicObject* action, const char* mapName);
