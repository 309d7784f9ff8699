#pragma once

// Helpers of the material tests: objects made by class name and released at
// the end of a test, the bytes of file bodies as the files hold them, reading
// archives over exact-size copies of those bytes, and recording material
// services (a test clock and the device releases).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/pak/SGMemArchive.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TResourceFakes.h"

struct TReleaseObject
{
    void operator()(SObject* object) const
    {
        if (object != nullptr)
            object->Release();
    }
};
template <class T> using TObjectPtr = std::unique_ptr<T, TReleaseObject>;

// What a test's scene host does with each object TCreate makes while it lives (hands it its
// parts, as the facade hands its own to what it makes); null without a host.
inline void (*&TCreatedObjectHook())(SObject*)
{
    static void (*hook)(SObject*) = nullptr;
    return hook;
}

// A new object of the class registered under `className`, as T (null when it is not one).
template <class T> TObjectPtr<T> TCreate(const char* className)
{
    SObject* object = SCRuntime::CreateObjectByName(className);
    if (object != nullptr && TCreatedObjectHook() != nullptr)
        TCreatedObjectHook()(object);
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr && object != nullptr)
        object->Release();
    return TObjectPtr<T>(typed);
}

inline std::string TF32(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return TU32(bits);
}

// The material body as files hold it, with the field values given; `version` below 324
// leaves out the alpha-blend override.
struct TMaterialBody
{
    uint32_t DepthWrite = 1;
    uint32_t MultiPass = 0;
    uint32_t Transparent = 0;
    uint32_t AlphaTest = 0;
    uint32_t TwoSided = 0;
    float TexScale = 1.0f;
    uint32_t AlphaRef = 0;
    uint32_t BlendMode = 0;
    std::string ExtraText;
    uint32_t ExtraValue = 0;
    uint32_t AlphaBlendOverride = 0;

    std::string Bytes(uint32_t version = 366) const
    {
        std::string bytes = TU32(DepthWrite) + TU32(MultiPass) + TU32(Transparent) +
                            TU32(AlphaTest) + TU32(TwoSided) + TF32(TexScale) + TU32(AlphaRef) +
                            TU32(BlendMode) + TStr(ExtraText) + TU32(ExtraValue);
        if (version >= 324)
            bytes += TU32(AlphaBlendOverride);
        return bytes;
    }
};

// A reading archive over its own exact-size copy of `bytes`, of the file version given.
class TReadArchive
{
public:
    TReadArchive(const std::string& bytes, uint32_t version)
        : m_bytes(new uint8_t[bytes.size() > 0 ? bytes.size() : 1]),
          m_archive(m_bytes.get(), static_cast<uint32_t>(bytes.size()), 0)
    {
        std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
        m_archive.SetVersion(version);
    }
    TReadArchive(const TReadArchive&) = delete;
    TReadArchive& operator=(const TReadArchive&) = delete;

    SGMemArchive& operator*() { return m_archive; }
    SGMemArchive* operator->() { return &m_archive; }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    SGMemArchive m_archive;
};

// What an object writes through its Serialize.
inline std::string TWritten(SObject& object)
{
    TWriteArchive archive;
    object.Serialize(archive);
    return archive.m_bytes;
}

// The material services while a test runs: a clock the test sets and a record of the keys
// released at the device.
class TMaterialServices
{
public:
    TMaterialServices()
    {
        s_time = 0.0f;
        s_wrapped = 0.0f;
        s_released.clear();
        SMaterialServices services;
        services.GetTime = &TMaterialServices::Time;
        services.GetWrappedTime = &TMaterialServices::WrappedTime;
        services.ReleaseResource = &TMaterialServices::Release;
        SSetMaterialServices(&services);
    }
    ~TMaterialServices() { SSetMaterialServices(nullptr); }
    TMaterialServices(const TMaterialServices&) = delete;
    TMaterialServices& operator=(const TMaterialServices&) = delete;

    static void SetTime(float seconds) { s_time = seconds; }
    static void SetWrappedTime(float seconds) { s_wrapped = seconds; }
    static const std::vector<uint64_t>& Released() { return s_released; }

private:
    static float Time() { return s_time; }
    static float WrappedTime() { return s_wrapped; }
    static void Release(uint64_t key) { s_released.push_back(key); }

    static inline float s_time = 0.0f;
    static inline float s_wrapped = 0.0f;
    static inline std::vector<uint64_t> s_released;
};
