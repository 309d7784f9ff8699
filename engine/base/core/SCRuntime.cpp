#include "engine/base/core/SCRuntime.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "engine/base/core/SObject.h"

namespace
{
// Head of the registration list. Constant-initialised to null, so it is valid
// before the first static initialiser registers a descriptor.
SCRuntime* g_firstRuntime = nullptr;

// The name map, filled once by the first CreateObjectByName and read-only
// afterwards. Function-local statics keep its construction independent of the
// order of static initialisers.
struct NameMap
{
    std::map<std::string, SCRuntime*> byName;
    std::once_flag filled;
    std::atomic<bool> built{false};
};

NameMap& GetNameMap()
{
    static NameMap map;
    return map;
}

void FillNameMap(NameMap& map)
{
    // Walks the whole list; a later (earlier-registered) descriptor of the
    // same name overwrites an earlier entry.
    for (SCRuntime* runtime = g_firstRuntime; runtime; runtime = runtime->next)
        map.byName[runtime->className] = runtime;
    map.built.store(true, std::memory_order_release);
}

SCRuntime* FindInList(const char* className)
{
    for (SCRuntime* runtime = g_firstRuntime; runtime; runtime = runtime->next)
    {
        if (std::strcmp(runtime->className, className) == 0)
            return runtime;
    }
    return nullptr;
}

SCRuntime* FindInMap(NameMap& map, const char* className)
{
    auto it = map.byName.find(className);
    return it == map.byName.end() ? nullptr : it->second;
}
} // namespace

void SCRuntime::Register(SCRuntime* runtime)
{
    runtime->next = g_firstRuntime;
    g_firstRuntime = runtime;
}

SCRuntime* SCRuntime::GetFirst()
{
    return g_firstRuntime;
}

int32_t SCRuntime::IsDerivedFrom(const SCRuntime* base, const SCRuntime* start)
{
    for (const SCRuntime* runtime = start; runtime; runtime = runtime->base)
    {
        if (runtime == base)
            return 1;
    }
    return 0;
}

SCRuntime* SCRuntime::FindClass(const char* className)
{
    if (!className)
        return nullptr;
    NameMap& map = GetNameMap();
    if (map.built.load(std::memory_order_acquire))
        return FindInMap(map, className);
    return FindInList(className);
}

SObject* SCRuntime::CreateObject(const SCRuntime* runtime)
{
    if (!runtime || !runtime->creator || runtime->disabled != 0 || runtime->abstractWord != 0)
        return nullptr;
    return runtime->creator();
}

SObject* SCRuntime::CreateObjectByName(const char* className)
{
    if (!className)
        return nullptr;
    NameMap& map = GetNameMap();
    std::call_once(map.filled, FillNameMap, std::ref(map));
    return CreateObject(FindInMap(map, className));
}
