#pragma once

// Fakes of what the resource layer reaches: the graphics facade (a host that
// owns a registry and a track store, with switches and recorded log lines), a
// recording loader, and an archive that writes into memory.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/io/SArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/IResourceLoader.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/base/resource/SResourceRegistry.h"

// The facade: installed while it lives. The track store goes first when it
// ends (its actions hold registry resources), then the registry.
class TResourceHost : public IResourceHost
{
public:
    TResourceHost() { SSetResourceHost(this); }
    ~TResourceHost() override
    {
        m_store.reset();
        SResourceRegistryDestroy(&m_registry);
        SSetResourceHost(nullptr);
    }

    int32_t IsDownloadEnabled() override { return m_downloadEnabled; }
    int32_t IsDownloadAllowed() override { return m_downloadAllowed; }
    int32_t IsLowMemState() override { return m_lowMemory; }
    SResourceRegistry* GetResourceRegistry() override { return &m_registry; }
    IResourceLoader* GetResourceLoader() override { return m_loader; }
    SMapTrackStore* GetTrackStore() override { return m_store.get(); }
    SGraphicObject* FindOpenMap(uint32_t key) override
    {
        for (SGraphicObject* map : m_openMaps)
        {
            if (map != nullptr &&
                SResourceKey(nullptr, map->GetRuntimeClass()->className, map->GetName()) == key)
                return map;
        }
        return nullptr;
    }
    const SSceneHost* GetSceneParts() const override { return nullptr; }
    SDecodeImageFileFunc GetImageDecoder() override { return m_decoder; }
    SFreeImageDataFunc GetImageRelease() override { return m_release; }
    void OutputLine(const char* line) override
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        m_lines.push_back(line);
    }

    std::vector<std::string> TakeLines()
    {
        std::lock_guard<std::mutex> guard(m_linesLock);
        std::vector<std::string> lines;
        lines.swap(m_lines);
        return lines;
    }

    int32_t m_downloadEnabled = 0;
    int32_t m_downloadAllowed = 1;
    SGraphicObject* m_openMaps[4] = {}; // borrowed
    SDecodeImageFileFunc m_decoder = nullptr;
    SFreeImageDataFunc m_release = nullptr;
    int32_t m_lowMemory = 0;
    IResourceLoader* m_loader = nullptr;
    SResourceRegistry m_registry;
    std::unique_ptr<SMapTrackStore> m_store = std::make_unique<SMapTrackStore>();

private:
    std::mutex m_linesLock;
    std::vector<std::string> m_lines;
};

// A loader that records what it is asked. It accepts requests when told to;
// the `completeAfter`-th ProcessTasks call completes the last accepted
// object with `result`.
class TRecordingLoader : public IResourceLoader
{
public:
    struct Request
    {
        SGraphicObject* object;
        std::string fileName;
        int32_t priority;
        int32_t pendingWhenPosted;
    };

    int32_t Overlapped(SGraphicObject* object, const char* fileName, int32_t priority) override
    {
        m_requests.push_back({object, fileName, priority, object->IsPending()});
        if (m_accept)
            m_last = object;
        return m_accept;
    }
    void ProcessTasks(int32_t timeBudget) override
    {
        m_budgets.push_back(timeBudget);
        if (m_last != nullptr && static_cast<int32_t>(m_budgets.size()) == m_completeAfter)
            m_last->FileOverlapAsynComplete(nullptr, m_result);
    }
    void UpdateDownLoadRevision(const char* fileName) override { m_revisions.push_back(fileName); }

    int32_t m_accept = 1;
    int32_t m_completeAfter = 1;
    int32_t m_result = 1;
    SGraphicObject* m_last = nullptr;
    std::vector<Request> m_requests;
    std::vector<int32_t> m_budgets;
    std::vector<std::string> m_revisions;
};

// A saving archive that appends to a string.
class TWriteArchive : public SArchive
{
public:
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        m_bytes.append(static_cast<const char*>(bytes), count);
        return count;
    }
    uint32_t IsSaving() override { return 1; }
    uint32_t GetSize() override { return static_cast<uint32_t>(m_bytes.size()); }
    uint32_t Tell() override { return GetSize(); }
    uint32_t Skip(uint32_t) override { return GetSize(); }
    uint32_t Seek(uint32_t) override { return GetSize(); }
    int32_t IsEOF() override { return 1; }
    void Close() override {}
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t WriteData(const void* bytes, uint32_t count) override { return Write(bytes, count); }
    uint32_t GetVersion() override { return 0; }
    uint32_t FromDevice(void*, uint32_t) override { return 0; }
    void SetVersion(uint32_t) override {}

    std::string m_bytes;
};

// Little-endian 32-bit value and length-prefixed string, as files hold them.
inline std::string TU32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string TStr(const std::string& text)
{
    return TU32(static_cast<uint32_t>(text.size())) + text;
}

// Runs the test inside a folder: game paths are relative to the working
// folder.
class TCurrentDir
{
public:
    explicit TCurrentDir(const std::string& path) : m_old(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~TCurrentDir() { std::filesystem::current_path(m_old); }
    TCurrentDir(const TCurrentDir&) = delete;
    TCurrentDir& operator=(const TCurrentDir&) = delete;

private:
    std::filesystem::path m_old;
};
