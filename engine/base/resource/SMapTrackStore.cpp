#include "engine/base/resource/SMapTrackStore.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/core/SMemory.h"
#include "engine/base/pak/SGFileArchive.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"

namespace
{
constexpr const char* TRACK_LIST = "resbase/graphic/mapcurve.txt";

std::atomic<SCameraActionMapNameFunc> g_setMapName{nullptr};

struct SFreeBlock
{
    void operator()(char* block) const { SCFree(block); }
};
using SBlock = std::unique_ptr<char, SFreeBlock>;

// The whole file as a terminated text; null when it does not open, is empty
// or cannot be held.
SBlock ReadWholeText(const char* path)
{
    SPakfile file;
    if (!file.Open(path, nullptr, SPAKFILE_OPEN_READ))
        return nullptr;
    uint32_t size = file.GetFileSize(nullptr);
    if (size == 0 || size == 0xFFFFFFFFu)
        return nullptr;
    SBlock text(static_cast<char*>(SCMalloc(static_cast<size_t>(size) + 1)));
    if (!text)
        return nullptr;
    std::memset(text.get(), 0, static_cast<size_t>(size) + 1);
    uint32_t done = 0;
    while (done < size)
    {
        uint32_t read = 0;
        if (!file.ReadFile(text.get() + done, size - done, &read) || read == 0)
            break;
        done += read;
    }
    return text;
}

uint32_t NameKey(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

SMapTrackStore::SMapTrackStore()
{
    m_lock.Init();
}

SMapTrackStore::~SMapTrackStore()
{
    for (auto& map : m_maps)
    {
        for (auto& action : map.second)
            action.second->Release();
    }
}

void SMapTrackStore::Put(uint32_t mapKey, uint32_t actionKey, SGraphicObject* action)
{
    SScopedLock lock(m_lock);
    SGraphicObject*& slot = m_maps[mapKey][actionKey];
    if (slot != nullptr && slot != action)
        slot->Release();
    slot = action;
}

SGraphicObject* SMapTrackStore::Find(uint32_t mapKey, uint32_t actionKey) const
{
    // State 0: the loader thread may still be filling the maps.
    if (GetState() == STATE_NOT_READ)
        return nullptr;
    auto map = m_maps.find(mapKey);
    if (map == m_maps.end())
        return nullptr;
    auto action = map->second.find(actionKey);
    return action != map->second.end() ? action->second : nullptr;
}

void SMapTrackStore::ForEachAction(const std::function<void(SGraphicObject*)>& visit)
{
    if (GetState() == STATE_NOT_READ)
        return;
    SScopedLock lock(m_lock);
    for (auto& map : m_maps)
        for (auto& action : map.second)
            visit(action.second);
}

uint32_t SMapTrackStore::GetMapCount()
{
    SScopedLock lock(m_lock);
    return static_cast<uint32_t>(m_maps.size());
}

uint32_t SMapTrackStore::GetActionCount(uint32_t mapKey)
{
    SScopedLock lock(m_lock);
    auto map = m_maps.find(mapKey);
    return map != m_maps.end() ? static_cast<uint32_t>(map->second.size()) : 0;
}

void SSetCameraActionMapNameFunc(SCameraActionMapNameFunc func)
{
    g_setMapName.store(func);
}

namespace
{
// The outcome of one map's track file.
enum class STrackResult
{
    Done,     // read (or skipped) to its end: go on with the next map
    BadMagic, // not a track file: stop the whole list
};

STrackResult ReadTrackFile(const std::string& mapName, std::map<uint32_t, SGraphicObject*>& actions)
{
    std::string path = "map/track/" + mapName + ".Matinee";
    SGFileArchive archive(0, 0);
    if (!archive.Open(path.c_str()))
    {
        SGraphicOutputLine("LoadMapMatinee: " + path + " Load Failed!");
        return STrackResult::Done;
    }
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t length = 0;
    archive.ReadUInt32(magic);
    archive.ReadUInt32(version);
    // Two texts whose meaning nobody uses: skipped.
    archive.ReadUInt32(length);
    archive.Skip(length);
    length = 0;
    archive.ReadUInt32(length);
    archive.Skip(length);
    if (magic != SGraphicObject::FILE_MAGIC)
        return STrackResult::BadMagic;

    archive.SetVersion(version);
    uint32_t count = 0;
    archive.ReadUInt32(count);
    const SCRuntime* actionClass = SCRuntime::FindClass("SCameraAction");
    SCameraActionMapNameFunc setMapName = g_setMapName.load();
    // The count comes from the file: every object takes bytes, so the end of
    // the file bounds the loop whatever the count says.
    for (uint32_t index = 0; index < count && !archive.IsEOF(); ++index)
    {
        SGraphicObject* object = nullptr;
        if (!SReadEmbeddedObject(archive, object))
        {
            // The rest of the file cannot be found; what was read stays.
            SGraphicOutputLine("LoadMapMatinee: " + path + " Load Failed!");
            break;
        }
        if (object == nullptr)
            continue;
        if (actionClass == nullptr || !object->IsKindOf(actionClass))
        {
            object->Release();
            continue;
        }
        uint32_t key = NameKey(object->GetName());
        // The first action of a name stays.
        if (!actions.emplace(key, object).second)
        {
            object->Release();
            continue;
        }
        if (setMapName != nullptr)
            setMapName(object, mapName.c_str());
    }
    return STrackResult::Done;
}
} // namespace

void LoadMapMatinee(IResourceHost* graphic)
{
    SMapTrackStore* store = graphic != nullptr ? graphic->GetTrackStore() : nullptr;
    if (store == nullptr || store->GetState() != SMapTrackStore::STATE_NOT_READ)
        return;
    SScopedLock lock(store->m_lock);
    if (store->GetState() != SMapTrackStore::STATE_NOT_READ)
        return;
    SBlock list = ReadWholeText(TRACK_LIST);
    if (!list)
        return;
    // One map name per line; a run of line ends is one line end.
    const char* at = list.get();
    while (*at != '\0')
    {
        while (IsLineEnd(*at))
            ++at;
        const char* start = at;
        while (*at != '\0' && !IsLineEnd(*at))
            ++at;
        if (at == start)
            break;
        std::string mapName(start, at);
        uint32_t mapKey = NameKey(mapName.c_str());
        if (store->m_maps.count(mapKey) != 0)
        {
            SGraphicOutputLine("Warning Map: " + mapName + " Is Already Loaded!");
            continue;
        }
        // The entry comes first: a map whose file stops the list is passed
        // over by the next pass.
        SMapTrackStore::SActions& actions = store->m_maps[mapKey];
        if (ReadTrackFile(mapName, actions) == STrackResult::BadMagic)
            return;
    }
    store->SetState(SMapTrackStore::STATE_READ);
}

void PostLoadMapMatinee(IResourceHost* graphic)
{
    SMapTrackStore* store = graphic != nullptr ? graphic->GetTrackStore() : nullptr;
    if (store == nullptr || store->GetState() != SMapTrackStore::STATE_READ)
        return;
    SScopedLock lock(store->m_lock);
    if (store->GetState() != SMapTrackStore::STATE_READ)
        return;
    for (auto& map : store->m_maps)
    {
        for (auto& action : map.second)
            action.second->PostLoad();
    }
    store->SetState(SMapTrackStore::STATE_POST_LOADED);
}
