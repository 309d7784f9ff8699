#include "engine/script/SScriptObjectLuaOpen.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SBinaryPacker.h"
#include "engine/script/SBinaryParser.h"
#include "engine/script/SBinaryVector.h"
#include "engine/script/SLuaGuard.h"
#include "engine/script/SScriptContainer.h"
#include "engine/script/SScriptEnv.h"
#include "engine/script/SScriptNumberList.h"
#include "engine/script/SScriptNumberMap.h"
#include "engine/script/SScriptNumberVector.h"
#include "engine/script/SScriptObject.h"
#include "engine/script/SScriptObjectList.h"
#include "engine/script/SScriptObjectNumberMap.h"
#include "engine/script/SScriptObjectStrMap.h"
#include "engine/script/SScriptObjectVector.h"
#include "engine/script/SScriptStringList.h"
#include "engine/script/SToluaCalls.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

// The functions below run inside Lua, which raises errors with longjmp: the
// only C++ objects with destructors they keep are the containers that find
// what a fill left, built after its protected call; everything that must
// survive a raised error lives in Lua userdata on the stack.

namespace
{
const char* const OBJECT_TYPE = "SScriptObject";
const char* const PACKER_TYPE = "SBinaryPacker";

// The root table that holds the fillers of the start-up chunk.
const char* const ROOT_TABLE = "Tolvek";

// The filler that FromTable calls, a function of the root table, index = kind.
const char* const FILLERS[ssc_cnt] = {
    nullptr,
    "TableFillContainerObjMap",
    "TableFillContainerObjMap",
    "TableFillContainerObjMap",
    "TableFillContainerNormObj",
    "TableFillContainerNormObj",
    "TableFillContainerNorm",
    "TableFillContainerNorm",
    "TableFillContainerNorm",
    "TableFillContainerNorm",
    "TableFillContainerNorm",
    "TableFillContainerMap",
    "TableFillContainerNormBin",
};

const char* const OBJECT_FILLER = "TableFileScriptObject";

// Stack slots one level of a table conversion uses, tolua++ pushes included.
constexpr int LEVEL_STACK = 8;

template <class C> struct KindOf;
template <> struct KindOf<SScriptObjectIntMap>
{
    static constexpr SScriptContainerType value = ssc_iobjmap;
};
template <> struct KindOf<SScriptObjectUIntMap>
{
    static constexpr SScriptContainerType value = ssc_uobjmap;
};
template <> struct KindOf<SScriptObjectStrMap>
{
    static constexpr SScriptContainerType value = ssc_sobjmap;
};
template <> struct KindOf<SScriptObjectVector>
{
    static constexpr SScriptContainerType value = ssc_objvector;
};
template <> struct KindOf<SScriptObjectList>
{
    static constexpr SScriptContainerType value = ssc_objlist;
};
template <> struct KindOf<SScriptIntList>
{
    static constexpr SScriptContainerType value = ssc_ilist;
};
template <> struct KindOf<SScriptUIntList>
{
    static constexpr SScriptContainerType value = ssc_ulist;
};
template <> struct KindOf<SScriptStringList>
{
    static constexpr SScriptContainerType value = ssc_slist;
};
template <> struct KindOf<SScriptIntVector>
{
    static constexpr SScriptContainerType value = ssc_ivector;
};
template <> struct KindOf<SScriptUIntVector>
{
    static constexpr SScriptContainerType value = ssc_uvector;
};
template <> struct KindOf<SScriptUIntIntMap>
{
    static constexpr SScriptContainerType value = ssc_uimap;
};
template <> struct KindOf<SBinaryVector>
{
    static constexpr SScriptContainerType value = ssc_binvector;
};

// Argument 1 when it is an object of `type`; null otherwise.
void* SelfOf(lua_State* L, const char* type)
{
    tolua_Error error;
    if (lua_gettop(L) < 1 || lua_type(L, 1) != LUA_TUSERDATA ||
        !tolua_isusertype(L, 1, type, 0, &error))
    {
        return nullptr;
    }
    return tolua_tousertype(L, 1, nullptr);
}

template <class C> C* Self(lua_State* L)
{
    return static_cast<C*>(SelfOf(L, SScriptContainerBoundName(KindOf<C>::value)));
}

// Pushes `object` as an engine-owned user object of `type`, or nil (also for
// a type the state does not know, where tolua++ would push nothing).
void PushTyped(lua_State* L, void* object, const char* type)
{
    int top = lua_gettop(L);
    SToluaPushUserType(L, object, type); // object or nil
    if (lua_gettop(L) == top)
    {
        lua_pushnil(L); // nil
    }
}

void PushUntyped(lua_State* L, void* object)
{
    if (object != nullptr)
    {
        lua_pushlightuserdata(L, object); // object
    }
    else
    {
        lua_pushnil(L); // nil
    }
}

// Pushes a new Lua-owned packer holding the bytes `source` wrote (an empty
// one for null), or nil when such a packer cannot be made (its buffer counts
// against the state's memory limit, as every buffer a script's packer owns).
void PushPackerCopy(lua_State* L, const SBinaryPacker* source)
{
    SBinaryPacker* copy = nullptr;
    if (SToluaHasCollector(L, PACKER_TYPE))
    {
        copy = new (std::nothrow) SBinaryPacker();
    }
    if (copy == nullptr)
    {
        lua_pushnil(L); // nil
        return;
    }
    if (source != nullptr && source->GetPackedSize() > 0)
    {
        copy->ScriptChkReinit(L, static_cast<uint32_t>(source->GetPackedSize()), 1);
        if (!copy->WriteBinary(source))
        {
            delete copy;
            lua_pushnil(L); // nil
            return;
        }
    }
    SToluaPushUserTypeOwned(L, copy, PACKER_TYPE); // copy
}

void PushContainerTable(lua_State* L, SScriptContainer* container, int deep);

// Pushes the table form of a script object: tbNum, tbStr, tbBins and tbCnt,
// each holding entries 0 to n-1 and the count nCnt.
void PushObjectTable(lua_State* L, SScriptObject* object)
{
    luaL_checkstack(L, LEVEL_STACK, "ToTable");
    lua_newtable(L); // t

    lua_newtable(L); // t nums
    for (int32_t i = 0; i < object->GetNumCnt(); ++i)
    {
        lua_pushnumber(L, object->GetNumAsUInt(i)); // t nums value
        lua_rawseti(L, -2, i);                      // t nums
    }
    lua_pushnumber(L, object->GetNumCnt()); // t nums count
    lua_setfield(L, -2, "nCnt");            // t nums
    lua_setfield(L, -2, "tbNum");           // t

    lua_newtable(L); // t strs
    for (int32_t i = 0; i < object->GetStrCnt(); ++i)
    {
        lua_pushstring(L, object->GetStr(i)); // t strs text
        lua_rawseti(L, -2, i);                // t strs
    }
    lua_pushnumber(L, object->GetStrCnt()); // t strs count
    lua_setfield(L, -2, "nCnt");            // t strs
    lua_setfield(L, -2, "tbStr");           // t

    lua_newtable(L); // t bins
    for (int32_t i = 0; i < object->GetBinCnt(); ++i)
    {
        PushPackerCopy(L, object->GetBinary(i)); // t bins copy
        lua_rawseti(L, -2, i);                   // t bins
    }
    lua_pushnumber(L, object->GetBinCnt()); // t bins count
    lua_setfield(L, -2, "nCnt");            // t bins
    lua_setfield(L, -2, "tbBins");          // t

    lua_newtable(L); // t slots
    for (int32_t i = 0; i < object->GetContainerCnt(); ++i)
    {
        SScriptContainer* container = object->GetContainer(i);
        lua_newtable(L); // t slots entry
        lua_pushnumber(L, container != nullptr ? container->GetType() : ssc_null);
        lua_setfield(L, -2, "uType"); // t slots entry
        if (container != nullptr)
        {
            PushContainerTable(L, container, 1); // t slots entry data
        }
        else
        {
            lua_newtable(L); // t slots entry data
        }
        lua_setfield(L, -2, "tbData"); // t slots entry
        lua_rawseti(L, -2, i);         // t slots
    }
    lua_pushnumber(L, object->GetContainerCnt()); // t slots count
    lua_setfield(L, -2, "nCnt");                  // t slots
    lua_setfield(L, -2, "tbCnt");                 // t
}

// An element of an object container: its table when deep (an empty table for
// a null element), else the object itself, typed or untyped.
void PushObjectElement(lua_State* L, SScriptObject* object, int deep, int typed)
{
    if (deep)
    {
        if (object != nullptr)
        {
            PushObjectTable(L, object); // table
        }
        else
        {
            lua_newtable(L); // table
        }
    }
    else if (typed)
    {
        PushTyped(L, object, OBJECT_TYPE); // object
    }
    else
    {
        PushUntyped(L, object); // object
    }
}

// Pushes the table form of a container (deep matters for the containers of
// objects and blocks).
void PushContainerTable(lua_State* L, SScriptContainer* container, int deep)
{
    luaL_checkstack(L, LEVEL_STACK, "ToTable");
    lua_newtable(L); // t
    switch (container->GetType())
    {
    case ssc_iobjmap:
        for (const auto& item : static_cast<SScriptObjectIntMap*>(container)->GetItems())
        {
            lua_pushnumber(L, static_cast<int32_t>(item.first)); // t key
            PushObjectElement(L, item.second, deep, 1);          // t key value
            lua_rawset(L, -3);                                   // t
        }
        break;
    case ssc_uobjmap:
        for (const auto& item : static_cast<SScriptObjectUIntMap*>(container)->GetItems())
        {
            lua_pushnumber(L, item.first);              // t key
            PushObjectElement(L, item.second, deep, 1); // t key value
            lua_rawset(L, -3);                          // t
        }
        break;
    case ssc_sobjmap:
        for (const auto& item : static_cast<SScriptObjectStrMap*>(container)->GetItems())
        {
            lua_pushstring(L, item.first.c_str());      // t key
            PushObjectElement(L, item.second, deep, 1); // t key value
            lua_rawset(L, -3);                          // t
        }
        break;
    case ssc_objvector:
    {
        int index = 0;
        for (SScriptObject* object : static_cast<SScriptObjectVector*>(container)->GetItems())
        {
            PushObjectElement(L, object, deep, 0); // t value
            lua_rawseti(L, -2, ++index);           // t
        }
        break;
    }
    case ssc_objlist:
    {
        int index = 0;
        for (SScriptObject* object : static_cast<SScriptObjectList*>(container)->GetItems())
        {
            PushObjectElement(L, object, deep, 1); // t value
            lua_rawseti(L, -2, ++index);           // t
        }
        break;
    }
    case ssc_ilist:
    {
        int index = 0;
        for (int value : static_cast<SScriptIntList*>(container)->GetItems())
        {
            lua_pushnumber(L, value);    // t value
            lua_rawseti(L, -2, ++index); // t
        }
        break;
    }
    case ssc_ulist:
    {
        int index = 0;
        for (unsigned int value : static_cast<SScriptUIntList*>(container)->GetItems())
        {
            lua_pushnumber(L, value);    // t value
            lua_rawseti(L, -2, ++index); // t
        }
        break;
    }
    case ssc_slist:
    {
        int index = 0;
        for (const SScriptString& text : static_cast<SScriptStringList*>(container)->GetItems())
        {
            lua_pushstring(L, text.c_str()); // t text
            lua_rawseti(L, -2, ++index);     // t
        }
        break;
    }
    case ssc_ivector:
    {
        int index = 0;
        for (int value : static_cast<SScriptIntVector*>(container)->GetItems())
        {
            lua_pushnumber(L, value);    // t value
            lua_rawseti(L, -2, ++index); // t
        }
        break;
    }
    case ssc_uvector:
    {
        int index = 0;
        for (unsigned int value : static_cast<SScriptUIntVector*>(container)->GetItems())
        {
            lua_pushnumber(L, value);    // t value
            lua_rawseti(L, -2, ++index); // t
        }
        break;
    }
    case ssc_uimap:
        for (const auto& item : static_cast<SScriptUIntIntMap*>(container)->GetItems())
        {
            lua_pushnumber(L, item.first);  // t key
            lua_pushnumber(L, item.second); // t key value
            lua_rawset(L, -3);              // t
        }
        break;
    case ssc_binvector:
    {
        if (deep)
        {
            lua_pushnumber(L, 1);             // t 1
            lua_setfield(L, -2, "Recursive"); // t
        }
        int index = 0;
        for (const auto& item : static_cast<SBinaryVector*>(container)->GetItems())
        {
            if (deep)
            {
                PushPackerCopy(L, item->packer); // t copy
            }
            else
            {
                PushUntyped(L, item->packer); // t packer
            }
            lua_rawseti(L, -2, ++index); // t
        }
        break;
    }
    default:
        break;
    }
}

// The deep flag of ToTable: argument 2 read as an integer; a boolean, nil or
// a missing argument count as 0.
int ReadDeep(lua_State* L)
{
    if (lua_gettop(L) < 2 || lua_type(L, 2) == LUA_TBOOLEAN || !lua_isnumber(L, 2))
    {
        return 0;
    }
    return SToluaToInt32(lua_tonumber(L, 2)) != 0 ? 1 : 0;
}

// ToTable(self, deep) -> table
template <class C> int ContainerToTable(lua_State* L)
{
    C* self = Self<C>(L);
    if (self == nullptr)
    {
        return 0;
    }
    PushContainerTable(L, self, ReadDeep(L)); // ... table
    return 1;
}

// ToTable(self) -> table
int ObjectToTable(lua_State* L)
{
    SScriptObject* self = static_cast<SScriptObject*>(SelfOf(L, OBJECT_TYPE));
    if (self == nullptr)
    {
        return 0;
    }
    PushObjectTable(L, self); // ... table
    return 1;
}

// Takes every object or packer out of `container` without destroying it and
// pushes a userdata holding their pointers (nothing is pushed for the
// containers of plain values, which are just cleared). `count` gets the
// number of pointers.
void DetachOwned(lua_State* L, SScriptContainer* container, size_t* count)
{
    *count = 0;
    SScriptContainerType type = container->GetType();
    size_t size = 0;
    switch (type)
    {
    case ssc_iobjmap:
    case ssc_uobjmap:
    case ssc_sobjmap:
    case ssc_objvector:
    case ssc_objlist:
    case ssc_binvector:
        break;
    default:
        container->Clear();
        return;
    }
    switch (type)
    {
    case ssc_iobjmap:
        size = static_cast<SScriptObjectIntMap*>(container)->GetItems().size();
        break;
    case ssc_uobjmap:
        size = static_cast<SScriptObjectUIntMap*>(container)->GetItems().size();
        break;
    case ssc_sobjmap:
        size = static_cast<SScriptObjectStrMap*>(container)->GetItems().size();
        break;
    case ssc_objvector:
        size = static_cast<SScriptObjectVector*>(container)->GetItems().size();
        break;
    case ssc_objlist:
        size = static_cast<SScriptObjectList*>(container)->GetItems().size();
        break;
    default:
        size = static_cast<SBinaryVector*>(container)->GetItems().size();
        break;
    }
    // Allocated before anything is taken out: a failed allocation raises an
    // error while the container still owns everything.
    void** pending = static_cast<void**>(lua_newuserdata(L, (size + 1) * sizeof(void*))); // pending
    size_t n = 0;
    switch (type)
    {
    case ssc_iobjmap:
    {
        SScriptObjectIntMap* map = static_cast<SScriptObjectIntMap*>(container);
        while (!map->GetItems().empty())
        {
            pending[n++] = map->RemoveVal(static_cast<int>(map->GetItems().begin()->first));
        }
        break;
    }
    case ssc_uobjmap:
    {
        SScriptObjectUIntMap* map = static_cast<SScriptObjectUIntMap*>(container);
        while (!map->GetItems().empty())
        {
            pending[n++] = map->RemoveVal(map->GetItems().begin()->first);
        }
        break;
    }
    case ssc_sobjmap:
    {
        SScriptObjectStrMap* map = static_cast<SScriptObjectStrMap*>(container);
        while (!map->GetItems().empty())
        {
            const SScriptString key = map->GetItems().begin()->first;
            pending[n++] = map->RemoveVal(key.c_str());
        }
        break;
    }
    case ssc_objvector:
    {
        SScriptObjectVector* vector = static_cast<SScriptObjectVector*>(container);
        while (vector->GetCount() > 0)
        {
            pending[n++] = vector->RemoveBack();
        }
        break;
    }
    case ssc_objlist:
    {
        SScriptObjectList* list = static_cast<SScriptObjectList*>(container);
        while (list->GetCount() > 0)
        {
            pending[n++] = list->RemoveBack();
        }
        break;
    }
    default:
    {
        SBinaryVector* vector = static_cast<SBinaryVector*>(container);
        while (vector->GetCount() > 0)
        {
            pending[n++] = vector->RemoveBack();
        }
        break;
    }
    }
    // The cursors go to the end, as a clearing puts them.
    container->Clear();
    *count = n;
}

// Every object and packer held in the tree below `container`. A work list
// in place of recursion: scripts chain objects to any depth.
void CollectHeld(const SScriptContainer* container, std::unordered_set<const void*>& held)
{
    std::vector<const SScriptContainer*> work(1, container);
    std::vector<SScriptObject*> objects;
    while (!work.empty())
    {
        const SScriptContainer* next = work.back();
        work.pop_back();
        if (next->GetType() == ssc_binvector)
        {
            for (const auto& item : static_cast<const SBinaryVector*>(next)->GetItems())
            {
                held.insert(item->packer);
            }
            continue;
        }
        objects.clear();
        SScriptObjectContainer::AppendHeld(next, objects);
        for (const SScriptObject* object : objects)
        {
            if (object == nullptr || !held.insert(object).second)
            {
                continue;
            }
            for (int32_t i = 0; i < object->GetContainerCnt(); ++i)
            {
                if (object->GetContainer(i) != nullptr)
                {
                    work.push_back(object->GetContainer(i));
                }
            }
        }
    }
}

// Destroys what the fill did not take back into `container` (or below it).
void DestroyUnadopted(SScriptContainer* container, void** pending, size_t count)
{
    if (count == 0)
    {
        return;
    }
    std::unordered_set<const void*> held;
    CollectHeld(container, held);
    int packers = container->GetType() == ssc_binvector;
    for (size_t i = 0; i < count; ++i)
    {
        if (pending[i] == nullptr || held.count(pending[i]) != 0)
        {
            continue;
        }
        if (packers)
        {
            SBinaryVector::Destroy(static_cast<SBinaryPacker*>(pending[i]));
        }
        else
        {
            SScriptObjectContainer::Destroy(static_cast<SScriptObject*>(pending[i]));
        }
    }
}

// Calls the root table's `filler` (table, target) with the environment's
// error handler, as a protected call on the calling thread `L`, whose
// argument 2 is the table: inside a coroutine that thread is not the
// environment's own state. An error is printed. The stack is left as found.
void CallFiller(lua_State* L, SScriptEnv* env, const char* filler, void* target, const char* type)
{
    int top = lua_gettop(L);
    if (!lua_checkstack(L, LEVEL_STACK) || !env->PushErrorHandlerOn(L)) // ... [handler]
    {
        lua_settop(L, top); // ...
        return;
    }
    // Raw reads: a metamethod could raise an error here, where the objects
    // taken out of the container are owned by nobody.
    lua_pushstring(L, ROOT_TABLE);   // ... handler name
    lua_rawget(L, LUA_GLOBALSINDEX); // ... handler root
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, filler); // ... handler root name
        lua_rawget(L, -2);         // ... handler root function
        lua_remove(L, -2);         // ... handler function
        if (!lua_isnil(L, -1))
        {
            lua_pushvalue(L, 2);            // ... handler function table
            PushTyped(L, target, type);     // ... handler function table target
            env->PCallOn(L, 2, 0, top + 1); // ... handler [message]
        }
    }
    lua_settop(L, top); // ...
}

// FromTable(self, table) -> its last argument
template <class C> int ContainerFromTable(lua_State* L)
{
    C* self = Self<C>(L);
    int top = lua_gettop(L);
    SScriptEnv* env = SScriptEnv::FromLuaState(L);
    if (self == nullptr || top < 2 || env == nullptr)
    {
        return 0;
    }
    // The clearing takes the objects out instead of destroying them: the
    // table may hold some of them (a shallow ToTable does), and the fill
    // adopts those. What it leaves is destroyed afterwards.
    size_t count = 0;
    DetachOwned(L, self, &count); // ... [pending]
    void** pending = count > 0 ? static_cast<void**>(lua_touserdata(L, -1)) : nullptr;
    CallFiller(L, env, FILLERS[KindOf<C>::value], self,
               SScriptContainerBoundName(KindOf<C>::value));
    DestroyUnadopted(self, pending, count);
    lua_settop(L, top);    // ...
    lua_pushvalue(L, top); // ... last
    return 1;
}

// FromTable(self, table) -> its last argument
int ObjectFromTable(lua_State* L)
{
    SScriptObject* self = static_cast<SScriptObject*>(SelfOf(L, OBJECT_TYPE));
    int top = lua_gettop(L);
    SScriptEnv* env = SScriptEnv::FromLuaState(L);
    if (self == nullptr || top < 2 || env == nullptr)
    {
        return 0;
    }
    CallFiller(L, env, OBJECT_FILLER, self, OBJECT_TYPE);
    lua_settop(L, top);    // ...
    lua_pushvalue(L, top); // ... last
    return 1;
}

// NextIter(self) -> key, object; nothing at the end
template <class C> int ObjectMapNextIter(lua_State* L)
{
    typedef std::conditional_t<KindOf<C>::value == ssc_iobjmap, int, unsigned int> Key;
    C* self = Self<C>(L);
    Key key = 0;
    SScriptObject* object = nullptr;
    if (self == nullptr || !self->NextIter(&key, &object))
    {
        return 0;
    }
    lua_pushnumber(L, key);            // key
    PushTyped(L, object, OBJECT_TYPE); // key object
    return 2;
}

// NextIter(self) -> key, object; nothing at the end
int StrMapNextIter(lua_State* L)
{
    SScriptObjectStrMap* self = Self<SScriptObjectStrMap>(L);
    const char* key = nullptr;
    SScriptObject* object = nullptr;
    if (self == nullptr || !self->NextIter(&key, &object))
    {
        return 0;
    }
    lua_pushstring(L, key);            // key
    PushTyped(L, object, OBJECT_TYPE); // key object
    return 2;
}

// NextIter(self) -> key, value; nothing at the end
int UIntIntMapNextIter(lua_State* L)
{
    SScriptUIntIntMap* self = Self<SScriptUIntIntMap>(L);
    unsigned int key = 0;
    int value = 0;
    if (self == nullptr || !self->NextIter(&key, &value))
    {
        return 0;
    }
    lua_pushnumber(L, key);   // key
    lua_pushnumber(L, value); // key value
    return 2;
}

// compare(a, b) at stack index `compare`, protected and without handler; a
// failed call counts as false. The stack is left as found.
int Less(lua_State* L, int compare, SScriptObject* a, SScriptObject* b)
{
    int top = lua_gettop(L);
    if (!lua_checkstack(L, LEVEL_STACK))
    {
        return 0;
    }
    lua_pushvalue(L, compare);    // compare
    PushTyped(L, a, OBJECT_TYPE); // compare a
    PushTyped(L, b, OBJECT_TYPE); // compare a b
    int less = 0;
    if (lua_pcall(L, 2, 1, 0) == 0) // result or message
    {
        less = lua_toboolean(L, -1);
    }
    lua_settop(L, top); //
    return less;
}

// Moves element `root` of the heap items[0..end) down to its place.
void SiftDown(lua_State* L, int compare, SScriptObject** items, size_t root, size_t end)
{
    for (;;)
    {
        size_t child = 2 * root + 1;
        if (child >= end)
        {
            return;
        }
        if (child + 1 < end && Less(L, compare, items[child], items[child + 1]))
        {
            ++child;
        }
        if (!Less(L, compare, items[root], items[child]))
        {
            return;
        }
        SScriptObject* swap = items[root];
        items[root] = items[child];
        items[child] = swap;
        root = child;
    }
}

// Sort(self, compare) -> nothing
int ObjectVectorSort(lua_State* L)
{
    SScriptObjectVector* self = Self<SScriptObjectVector>(L);
    int top = lua_gettop(L);
    if (self == nullptr || top < 2 || !lua_isfunction(L, 2))
    {
        return 0;
    }
    SScriptObjectVector::Items& items = self->GetItems();
    size_t count = items.size();
    if (count < 2)
    {
        return 0;
    }
    // A heap sort on a copy: any comparison, even one that is no ordering or
    // that changes the vector itself, stays within the copy. The original
    // order is kept beside it to see whether the vector changed meanwhile.
    SScriptObject** copy = static_cast<SScriptObject**>(
        lua_newuserdata(L, 2 * count * sizeof(SScriptObject*))); // ... scratch
    SScriptObject** original = copy + count;
    for (size_t i = 0; i < count; ++i)
    {
        copy[i] = items[i];
        original[i] = items[i];
    }
    for (size_t i = count / 2; i-- > 0;)
    {
        SiftDown(L, 2, copy, i, count);
    }
    for (size_t end = count - 1; end > 0; --end)
    {
        SScriptObject* swap = copy[0];
        copy[0] = copy[end];
        copy[end] = swap;
        SiftDown(L, 2, copy, 0, end);
    }
    if (items.size() == count && std::equal(items.begin(), items.end(), original))
    {
        std::copy(copy, copy + count, items.begin());
    }
    lua_settop(L, top); // ...
    return 0;
}

struct Addition
{
    const char* table;
    const char* name;
    lua_CFunction function;
};

const Addition ADDITIONS[] = {
    {"SBinaryPacker", "WriteScriptVal", SBinaryPacker::WriteScriptVal},
    {"SBinaryParser", "ReadScriptVal", SBinaryParser::ReadScriptVal},
    {"SScriptObjectIntMap", "NextIter", ObjectMapNextIter<SScriptObjectIntMap>},
    {"SScriptObjectIntMap", "ToTable", ContainerToTable<SScriptObjectIntMap>},
    {"SScriptObjectIntMap", "FromTable", ContainerFromTable<SScriptObjectIntMap>},
    {"SScriptObjectUIntMap", "NextIter", ObjectMapNextIter<SScriptObjectUIntMap>},
    {"SScriptObjectUIntMap", "ToTable", ContainerToTable<SScriptObjectUIntMap>},
    {"SScriptObjectUIntMap", "FromTable", ContainerFromTable<SScriptObjectUIntMap>},
    {"SScriptObjectStrMap", "NextIter", StrMapNextIter},
    {"SScriptObjectStrMap", "ToTable", ContainerToTable<SScriptObjectStrMap>},
    {"SScriptObjectStrMap", "FromTable", ContainerFromTable<SScriptObjectStrMap>},
    {"SScriptIntList", "ToTable", ContainerToTable<SScriptIntList>},
    {"SScriptIntList", "FromTable", ContainerFromTable<SScriptIntList>},
    {"SScriptUIntList", "ToTable", ContainerToTable<SScriptUIntList>},
    {"SScriptUIntList", "FromTable", ContainerFromTable<SScriptUIntList>},
    {"SScriptStringList", "ToTable", ContainerToTable<SScriptStringList>},
    {"SScriptStringList", "FromTable", ContainerFromTable<SScriptStringList>},
    {"SScriptObjectList", "ToTable", ContainerToTable<SScriptObjectList>},
    {"SScriptObjectList", "FromTable", ContainerFromTable<SScriptObjectList>},
    {"SScriptObjectVector", "ToTable", ContainerToTable<SScriptObjectVector>},
    {"SScriptObjectVector", "FromTable", ContainerFromTable<SScriptObjectVector>},
    {"SScriptObjectVector", "Sort", ObjectVectorSort},
    {"SScriptIntVector", "ToTable", ContainerToTable<SScriptIntVector>},
    {"SScriptIntVector", "FromTable", ContainerFromTable<SScriptIntVector>},
    {"SScriptUIntVector", "ToTable", ContainerToTable<SScriptUIntVector>},
    {"SScriptUIntVector", "FromTable", ContainerFromTable<SScriptUIntVector>},
    {"SScriptUIntIntMap", "NextIter", UIntIntMapNextIter},
    {"SScriptUIntIntMap", "ToTable", ContainerToTable<SScriptUIntIntMap>},
    {"SScriptUIntIntMap", "FromTable", ContainerFromTable<SScriptUIntIntMap>},
    {"SScriptObject", "ToTable", ObjectToTable},
    {"SScriptObject", "FromTable", ObjectFromTable},
    {"SBinaryVector", "ToTable", ContainerToTable<SBinaryVector>},
    {"SBinaryVector", "FromTable", ContainerFromTable<SBinaryVector>},
};
} // namespace

int32_t SScriptObjectLuaOpen(lua_State* L)
{
    if (L == nullptr)
    {
        return 0;
    }
    // The additions are made inside a protected call: making them allocates,
    // and a collection may run a script's finaliser, or a lookup a script's
    // metamethod.
    int32_t complete = 0;
    const int top = lua_gettop(L);
    const int status = SLuaGuard::Run(
        L,
        [](lua_State* state, void* context) -> int
        {
            int32_t* done = static_cast<int32_t*>(context);
            tolua_open(state);
            *done = 1;
            for (const Addition& addition : ADDITIONS)
            {
                lua_getfield(state, LUA_GLOBALSINDEX, addition.table); // table
                if (lua_istable(state, -1))
                {
                    lua_pushstring(state, addition.name);        // table name
                    lua_pushcfunction(state, addition.function); // table name function
                    lua_rawset(state, -3);                       // table
                }
                else
                {
                    *done = 0;
                }
                lua_pop(state, 1); //
            }
            // The classes' lookups find the functions added to the class tables.
            SToluaClassTablesChanged(state);
            return 0;
        },
        &complete);
    SScriptEnv* env = status != 0 ? SScriptEnv::FromLuaState(L) : nullptr;
    char number[64];
    const char* error = env != nullptr && lua_gettop(L) > top
                            ? SLuaGuard::ErrorText(L, -1, number, sizeof number)
                            : nullptr;
    if (error != nullptr)
    {
        env->Print(error); // as the environment prints a script's error
    }
    lua_settop(L, top); //
    return status == 0 ? complete : 0;
}
