#include "engine/script/SToluaCalls.h"

#include "engine/script/SToluaHandles.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{
// Registry key (its address) of the table: plain class name -> { plain seen, const seen }.
const char SEEN_TABLES_KEY = 0;

// The upvalues of the fast index event: tolua++'s event, the name of the variable tables, the
// class whose metatable holds the event, and where it found keys before: key -> the metatable of
// the class chain (the class's own or a base's) that held the key itself, and key -> the variable
// table whose getter answered it.
constexpr int INDEX_EVENT = 1;
constexpr int INDEX_GETTERS = 2;
constexpr int INDEX_CLASS = 3;
constexpr int INDEX_HOLDERS = 4;
constexpr int INDEX_GETTER_HOLDERS = 5;
constexpr int INDEX_UPVALUES = 5;
// Registry key (its address) of the table: class metatable -> its fast index event.
const char FAST_INDEXES_KEY = 0;
// Class chains are a few deep; a cycle of metatables goes to tolua++'s event.
constexpr int INDEX_CHAIN_DEPTH = 64;
// How many levels of the index event's walk fit the stack a C function starts with.
constexpr int LEVELS_PER_ROOM = 3;
// Room for "const " and a type name.
constexpr size_t TYPE_NAME_SIZE = 256;

// Whether registry[table at `index`] is the string `name`, as it is for the metatable tolua++
// registered under that name.
bool IsNamed(lua_State* L, int index, const char* name)
{
    lua_pushvalue(L, index);          // t
    lua_rawget(L, LUA_REGISTRYINDEX); // name|nil
    const char* own = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    const bool same = own != nullptr && std::strcmp(own, name) == 0;
    lua_pop(L, 1); //
    return same;
}

// Whether tolua++ takes an object of the metatable at `mt` (absolute) for its const type
// `constName`: the class's bases list it.
bool HasConstForm(lua_State* L, int mt, const char* constName)
{
    lua_pushstring(L, "tolua_super"); // key
    lua_rawget(L, LUA_REGISTRYINDEX); // super
    bool found = false;
    if (lua_istable(L, -1))
    {
        lua_pushvalue(L, mt); // super mt
        lua_rawget(L, -2);    // super bases
        if (lua_istable(L, -1))
        {
            lua_getfield(L, -1, constName); // super bases flag
            found = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1); // super bases
        }
        lua_pop(L, 1); // super
    }
    lua_pop(L, 1); //
    return found;
}

// Pushes the two tables of metatables seen for the class `plain` (plain, const), made on first
// use and shared by every function of the class.
void PushSeenTables(lua_State* L, const char* plain)
{
    lua_pushlightuserdata(L, const_cast<char*>(&SEEN_TABLES_KEY)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                              // all|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);                                                 //
        lua_newtable(L);                                               // all
        lua_pushlightuserdata(L, const_cast<char*>(&SEEN_TABLES_KEY)); // all key
        lua_pushvalue(L, -2);                                          // all key all
        lua_rawset(L, LUA_REGISTRYINDEX);                              // all
    }
    lua_getfield(L, -1, plain); // all pair|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);              // all
        lua_createtable(L, 2, 0);   // all pair
        lua_newtable(L);            // all pair plain
        lua_rawseti(L, -2, 1);      // all pair
        lua_newtable(L);            // all pair const
        lua_rawseti(L, -2, 2);      // all pair
        lua_pushvalue(L, -1);       // all pair pair
        lua_setfield(L, -3, plain); // all pair
    }
    lua_rawgeti(L, -1, 1); // all pair plain
    lua_rawgeti(L, -2, 2); // all pair plain const
    lua_remove(L, -3);     // all plain const
    lua_remove(L, -3);     // plain const
}

// Whether `c` is `lower` in either case.
bool IsEitherCase(char c, char lower)
{
    return c == lower || c == lower - ('a' - 'A');
}
} // namespace

int SToluaIsNumberKey(lua_State* L, int index)
{
    // lua_isnumber takes what strtod reads to the end (blanks aside): after blanks and a sign,
    // digits, a decimal point (the locale's, never a letter), "inf" or "nan" in either case.
    // A name starting with a letter or '_' can only be a number by spelling one of those two;
    // every other string is left to the conversion. Lua strings end with a '\0', so the
    // characters read here exist.
    const char* text = lua_tostring(L, index);
    const char first = text[0];
    const bool letter = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
    if (letter || first == '_')
    {
        const bool infinity =
            IsEitherCase(first, 'i') && IsEitherCase(text[1], 'n') && IsEitherCase(text[2], 'f');
        const bool notANumber =
            IsEitherCase(first, 'n') && IsEitherCase(text[1], 'a') && IsEitherCase(text[2], 'n');
        if (!infinity && !notANumber)
            return 0;
    }
    return lua_isnumber(L, index);
}

namespace
{
// tolua++'s index event, called in this C call: it has no upvalues of its own to find.
int TheirIndex(lua_State* L)
{
    lua_settop(L, 2);
    const int results = lua_tocfunction(L, lua_upvalueindex(INDEX_EVENT))(L);
    // An array variable's table, made or found in the object's peer, keeps the object's handle.
    if (results == 1 && lua_istable(L, -1))
        SToluaTieArray(L, 1);
    return results;
}

// Notes where the walk of the fast index event found the key at 2 for the class of its event:
// `holder` (absolute) is the metatable that holds the key (the class's own or a base's), or the
// variable table whose getter answers it; `getter` says which. Pushes and pops nothing.
void KeepHolder(lua_State* L, int holder, bool getter)
{
    if (!lua_checkstack(L, 3))
        return;
    lua_pushvalue(L, 2);      // key
    lua_pushvalue(L, holder); // key holder
    lua_rawset(L, lua_upvalueindex(getter ? INDEX_GETTER_HOLDERS : INDEX_HOLDERS));
    lua_pushvalue(L, 2); // key
    lua_pushnil(L);      // key nil
    lua_rawset(L, lua_upvalueindex(getter ? INDEX_HOLDERS : INDEX_GETTER_HOLDERS));
}

// Forgets where the key at 2 was found: it is found nowhere now.
void ForgetHolder(lua_State* L)
{
    if (!lua_checkstack(L, 2))
        return;
    for (const int holders : {INDEX_HOLDERS, INDEX_GETTER_HOLDERS})
    {
        lua_pushvalue(L, 2); // key
        lua_pushnil(L);      // key nil
        lua_rawset(L, lua_upvalueindex(holders));
    }
}

// The walk of the fast index event over the object's metatables, from its own at the top of the
// stack (obj key peer mt), as tolua++'s event walks them for a string key on an object without a
// peer: the first metatable up from the object's own that holds the key gives its value, unless
// a metatable on the way has a variable of that name, whose getter gives it. Where it finds the
// key is kept for the next lookup when `keep` says so. Each level leaves what it looked at on the
// stack and the next metatable on top, which spares the calls that would clear it; every few
// levels make room.
int WalkClasses(lua_State* L, bool keep)
{
    for (int depth = 0; depth < INDEX_CHAIN_DEPTH; ++depth)
    {
        const int mt = lua_gettop(L);
        lua_pushvalue(L, 2); // ... mt key
        lua_rawget(L, mt);   // ... mt value
        if (lua_type(L, -1) != LUA_TNIL)
        {
            if (keep)
                KeepHolder(L, mt, false);
            return 1;
        }
        lua_pushvalue(L, lua_upvalueindex(INDEX_GETTERS)); // ... mt nil ".get"
        lua_rawget(L, mt);                                 // ... mt nil getters
        int below = -3;
        if (lua_type(L, -1) == LUA_TTABLE)
        {
            const int getters = lua_gettop(L);
            lua_pushvalue(L, 2);    // ... mt nil getters key
            lua_rawget(L, getters); // ... mt nil getters getter
            const int kind = lua_type(L, -1);
            if (kind == LUA_TFUNCTION && lua_iscfunction(L, -1))
            {
                if (keep)
                    KeepHolder(L, getters, true);
                lua_pushvalue(L, 1); // ... getter obj
                lua_pushvalue(L, 2); // ... getter obj key
                lua_call(L, 2, 1);   // ... value
                return 1;
            }
            // An array variable: tolua++ makes and keeps its table.
            if (kind == LUA_TTABLE)
                return TheirIndex(L);
            below = -4;
        }
        if (!lua_getmetatable(L, below)) // ... mt nil getters [nil] [base]
        {
            if (keep)
                ForgetHolder(L);
            lua_pushnil(L);
            return 1;
        }
        // A C function has LUA_MINSTACK free slots when called; a level takes at most four,
        // and the getter's call two more.
        if (depth % LEVELS_PER_ROOM == LEVELS_PER_ROOM - 1 && !lua_checkstack(L, LUA_MINSTACK))
            return TheirIndex(L);
    }
    return TheirIndex(L);
}

// The answer where the last walk for the key at 2 found it (obj key peer mt): the value the
// holding metatable still has under the key, or the value its getter still gives. 0, with
// the stack as it was, when nothing was kept or the holder no longer has the key.
int KeptAnswer(lua_State* L)
{
    lua_pushvalue(L, 2);                            // ... key
    lua_rawget(L, lua_upvalueindex(INDEX_HOLDERS)); // ... holder|nil
    if (lua_type(L, -1) == LUA_TTABLE)
    {
        lua_pushvalue(L, 2); // ... holder key
        lua_rawget(L, -2);   // ... holder value
        if (lua_type(L, -1) != LUA_TNIL)
            return 1;
        lua_pop(L, 1); // ... holder
    }
    lua_pop(L, 1);                                         // ...
    lua_pushvalue(L, 2);                                   // ... key
    lua_rawget(L, lua_upvalueindex(INDEX_GETTER_HOLDERS)); // ... getters|nil
    if (lua_type(L, -1) == LUA_TTABLE)
    {
        lua_pushvalue(L, 2); // ... getters key
        lua_rawget(L, -2);   // ... getters getter
        if (lua_iscfunction(L, -1))
        {
            lua_pushvalue(L, 1); // ... getter obj
            lua_pushvalue(L, 2); // ... getter obj key
            lua_call(L, 2, 1);   // ... value
            return 1;
        }
        lua_pop(L, 1); // ... getters
    }
    lua_pop(L, 1); // ...
    return 0;
}

// The fast index event (object, key): see the header. A key the class found before answers
// from where it was found, a table read whatever the depth; anything else walks the chain. A key
// kept is a string no number conversion accepts, which no conversion ever will.
int FastIndex(lua_State* L)
{
    if (lua_type(L, 2) != LUA_TSTRING || lua_type(L, 1) != LUA_TUSERDATA)
        return TheirIndex(L);
    lua_getfenv(L, 1); // obj key peer
    if (!lua_rawequal(L, -1, TOLUA_NOPEER))
        return TheirIndex(L);
    if (!lua_getmetatable(L, 1)) // obj key peer [mt]
        return TheirIndex(L);
    // What was kept belongs to the class of this event: an object of another class (the event
    // called by hand, or copied to another metatable) walks its own chain.
    const bool ours = lua_rawequal(L, -1, lua_upvalueindex(INDEX_CLASS)) != 0;
    if (ours && KeptAnswer(L))
        return 1;
    if (SToluaIsNumberKey(L, 2))
        return TheirIndex(L);
    return WalkClasses(L, ours);
}

// Pushes the table of the fast index events of the state (class metatable -> event), made on
// first use.
void PushFastIndexes(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&FAST_INDEXES_KEY)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                               // events|nil
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);                                                  //
    lua_newtable(L);                                                // events
    lua_pushlightuserdata(L, const_cast<char*>(&FAST_INDEXES_KEY)); // events key
    lua_pushvalue(L, -2);                                           // events key events
    lua_rawset(L, LUA_REGISTRYINDEX);                               // events
}

// Empties the tables of where the fast index event at `event` (absolute) found keys, in place:
// a class that kept nothing costs a look, and none a new table.
void ForgetHolders(lua_State* L, int event)
{
    for (const int holders : {INDEX_HOLDERS, INDEX_GETTER_HOLDERS})
    {
        if (lua_getupvalue(L, event, holders) == nullptr) // [table]
            continue;
        const int table = lua_gettop(L);
        if (lua_istable(L, table))
        {
            // Clearing a field during the traversal is allowed; the key stays for lua_next.
            lua_pushnil(L);                 // table key
            while (lua_next(L, table) != 0) // table key value
            {
                lua_pop(L, 1);        // table key
                lua_pushvalue(L, -1); // table key key
                lua_pushnil(L);       // table key key nil
                lua_rawset(L, table); // table key
            }
        }
        lua_pop(L, 1); //
    }
}

// The name of the runtime's common class, whose metatable keeps tolua++'s index event: the
// one every class metatable holds until it is replaced.
const char* const COMMON_CLASS = "tolua_commonclass";

// tolua++'s index event of classes, as the runtime gave it to its common class (found under
// the fast event once the common class has it); null when the runtime is not open.
lua_CFunction ClassIndexEvent(lua_State* L)
{
    luaL_getmetatable(L, COMMON_CLASS); // mt|nil
    lua_CFunction event = nullptr;
    if (lua_istable(L, -1))
    {
        lua_pushstring(L, "__index"); // mt key
        lua_rawget(L, -2);            // mt event
        event = lua_tocfunction(L, -1);
        if (event == FastIndex)
        {
            event = nullptr;
            if (lua_getupvalue(L, -1, INDEX_EVENT) != nullptr) // mt fast theirs
            {
                event = lua_tocfunction(L, -1);
                lua_pop(L, 1); // mt fast
            }
        }
        lua_pop(L, 1); // mt
    }
    lua_pop(L, 1); //
    return event != FastIndex ? event : nullptr;
}
} // namespace

namespace
{
// Pushes the upvalues SToluaIsSelf answers from for the class `selfType` (plain name) and
// gives their count; 0, with nothing pushed, when it names no class bound in the state.
int PushSelfUpvalues(lua_State* L, const char* selfType)
{
    char constName[TYPE_NAME_SIZE];
    const int written = std::snprintf(constName, sizeof constName, "const %s", selfType);
    if (written <= 0 || static_cast<size_t>(written) >= sizeof constName || !lua_checkstack(L, 8))
        return 0;
    luaL_getmetatable(L, selfType); // mt|nil
    const int mt = lua_gettop(L);
    if (!lua_istable(L, mt) || !IsNamed(L, mt, selfType))
    {
        lua_pop(L, 1); //
        return 0;
    }
    // The class's own metatable answers both checks only if tolua++ takes it for the const form.
    if (!HasConstForm(L, mt, constName))
    {
        lua_pop(L, 1);  //
        lua_pushnil(L); // nil
    }
    PushSeenTables(L, selfType); // mt plain const
    lua_pushnil(L);              // mt plain const lastPlain
    lua_pushnil(L);              // mt plain const lastPlain lastConst
    return SToluaSelfLastConst;
}

// Gives the C function under `name` in the table at `table` (absolute), registered without
// upvalues, the upvalues of the class `selfType`; anything else stays as it is.
void BindSelfIn(lua_State* L, int table, const char* name, const char* selfType)
{
    if (!lua_checkstack(L, 8))
        return;
    lua_pushstring(L, name); // name
    lua_rawget(L, table);    // f
    // Only the plain C function just registered: one with upvalues has values of its own there.
    lua_CFunction func = lua_tocfunction(L, -1);
    if (func != nullptr && lua_getupvalue(L, -1, 1) != nullptr) // f [upvalue]
    {
        lua_pop(L, 1); // f
        func = nullptr;
    }
    lua_pop(L, 1); //
    if (func == nullptr)
        return;
    lua_pushstring(L, name); // name
    const int upvalues = PushSelfUpvalues(L, selfType);
    if (upvalues == 0)
    {
        lua_pop(L, 1); //
        return;
    }
    lua_pushcclosure(L, func, upvalues); // name f
    lua_rawset(L, table);                //
}
} // namespace

void SToluaBindSelf(lua_State* L, const char* name, const char* selfType)
{
    BindSelfIn(L, lua_gettop(L), name, selfType);
}

void SToluaBindVariable(lua_State* L, const char* name, const char* selfType)
{
    if (!lua_checkstack(L, 4))
        return;
    const int table = lua_gettop(L);
    static const char* const ACCESSORS[] = {".get", ".set"};
    for (const char* accessors : ACCESSORS)
    {
        lua_pushstring(L, accessors); // key
        lua_rawget(L, table);         // accessors|nil
        if (lua_istable(L, -1))
            BindSelfIn(L, lua_gettop(L), name, selfType);
        lua_pop(L, 1); //
    }
}

int SToluaIsSelfChecked(lua_State* L, const char* type, int constant, tolua_Error* err)
{
    if (!tolua_isusertype(L, 1, type, 0, err))
        return 0;
    // tolua++ answers by the metatable alone (its name and its bases), and neither changes once
    // registered: the answer holds for every object of that metatable.
    const int seen = lua_upvalueindex(constant ? SToluaSelfConst : SToluaSelfPlain);
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_istable(L, seen) && lua_getmetatable(L, 1)) // mt
    {
        lua_pushvalue(L, -1);  // mt mt
        lua_pushboolean(L, 1); // mt mt true
        lua_rawset(L, seen);   // mt
        lua_replace(L, lua_upvalueindex(constant ? SToluaSelfLastConst : SToluaSelfLastPlain));
    }
    return 1;
}

int SToluaIsSelfSeen(lua_State* L, const char* type, int constant, tolua_Error* err)
{
    // mt
    const int seen = lua_upvalueindex(constant ? SToluaSelfConst : SToluaSelfPlain);
    if (!lua_istable(L, seen))
    {
        lua_pop(L, 1); //
        return SToluaIsSelfChecked(L, type, constant, err);
    }
    // One read of the table, whatever class the object is of: objects of several classes in
    // turn cost what objects of one do.
    lua_rawget(L, seen); // flag
    const int known = lua_toboolean(L, -1);
    lua_pop(L, 1); //
    return known ? 1 : SToluaIsSelfChecked(L, type, constant, err);
}

void SToluaInstallFastIndex(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 12))
        return;
    const lua_CFunction theirs = ClassIndexEvent(L);
    if (theirs == nullptr)
        return;
    PushFastIndexes(L); // events
    const int events = lua_gettop(L);
    lua_pushnil(L);                             // events key
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) // events key value
    {
        // The common class too: its event answers lookups in the class tables themselves,
        // which any script may call with any arguments; the fast event hands those on whole.
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            const int mt = lua_gettop(L);
            lua_pushstring(L, "__index"); // ... event
            lua_rawget(L, mt);            // ... event
            const bool tolua = lua_tocfunction(L, -1) == theirs;
            lua_pop(L, 1); // ...
            if (tolua)
            {
                lua_pushstring(L, "__index");                   // ... name
                lua_pushcfunction(L, theirs);                   // ... name event
                lua_pushstring(L, ".get");                      // ... name event getters
                lua_pushvalue(L, mt);                           // ... name event getters class
                lua_newtable(L);                                // ... holders
                lua_newtable(L);                                // ... holders getterHolders
                lua_pushcclosure(L, FastIndex, INDEX_UPVALUES); // ... name fast
                lua_pushvalue(L, mt);                           // ... name fast mt
                lua_pushvalue(L, -2);                           // ... name fast mt fast
                lua_rawset(L, events);                          // ... name fast
                lua_rawset(L, mt);                              // ...
            }
        }
        lua_pop(L, 1); // events key
    }
    lua_pop(L, 1); //
    // What the classes hold may have changed since their events last looked.
    SToluaClassTablesChanged(L);
}

void SToluaClassTablesChanged(lua_State* L)
{
    if (L == nullptr || !lua_checkstack(L, 8))
        return;
    lua_pushlightuserdata(L, const_cast<char*>(&FAST_INDEXES_KEY)); // key
    lua_rawget(L, LUA_REGISTRYINDEX);                               // events|nil
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1); //
        return;
    }
    const int events = lua_gettop(L);
    lua_pushnil(L);                  // events mt
    while (lua_next(L, events) != 0) // events mt event
    {
        if (lua_tocfunction(L, -1) == FastIndex)
            ForgetHolders(L, lua_gettop(L));
        lua_pop(L, 1); // events mt
    }
    lua_pop(L, 1); //
}
