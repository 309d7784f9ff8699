#pragma once

#include <lua.hpp>
#include <tolua++.h>

#include <algorithm>
#include <string>
#include <vector>

// Calls every C function that the class tables of a Lua state hold with a wrong first argument,
// as a script reaches them (rawget(SomeClass, ".get").x(value)): the getters and setters of the
// members (a getter that answers without any argument is a static member's, and takes none),
// the element accessors of the arrays, the collectors and the methods (constructors and operators
// among them; the events of the runtime, "__" names, are not the classes' own). The classes are the
// metatables the state's registry holds under a type name, read from the live state.
//
// The wrong first arguments are Lua expressions evaluated once in the state before the calls:
// `foreign` ones are never an object of any class (a file, a script's bytes, a destroyed handle);
// of the `objects`, each class is handed the first that is not of its class tree.
class TClassTableProbe
{
public:
    struct Call
    {
        std::string what;  ///< "Class.get.name", "Class.collector", "Class.method", ...
        std::string value; ///< the expression of the wrong first argument
        std::string error; ///< the Lua error it raised; empty when it raised none
        bool gave = false; ///< whether it gave a value other than nil, false and 0
    };

    TClassTableProbe(lua_State* L, std::vector<std::string> foreign,
                     std::vector<std::string> objects)
        : m_state(L), m_foreign(std::move(foreign)), m_objects(std::move(objects))
    {
    }

    /// Makes every call; false (with `failure` set) when a wrong value could not be made.
    bool Run(std::string& failure)
    {
        lua_State* L = m_state;
        const int top = lua_gettop(L);
        lua_newtable(L); // values
        const int values = lua_gettop(L);
        int index = 0;
        for (const std::vector<std::string>* list : {&m_foreign, &m_objects})
        {
            for (const std::string& expression : *list)
            {
                const std::string chunk = "return " + expression;
                if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=probe") != 0 ||
                    lua_pcall(L, 0, 1, 0) != 0 || lua_isnil(L, -1))
                {
                    failure = expression + ": " +
                              (lua_isstring(L, -1) ? lua_tostring(L, -1) : std::string("nil"));
                    lua_settop(L, top);
                    return false;
                }
                lua_rawseti(L, values, ++index); // values
            }
        }
        for (const std::string& name : ClassNames())
        {
            luaL_getmetatable(L, name.c_str()); // values mt
            ProbeClass(name, lua_gettop(L), values);
            lua_pop(L, 1); // values
        }
        lua_settop(L, top);
        return true;
    }

    /// The calls made, in order.
    const std::vector<Call>& Calls() const { return m_calls; }

    /// The calls that did not refuse their wrong self as their kind does: an accessor of a
    /// member with its null-self error ("invalid 'self' in accessing variable"), a collector with
    /// its refusal ("frees only the object Lua collects"), any other function with an error or
    /// with its failure value (nothing, nil, false or 0). One "what(value): error" each.
    std::vector<std::string> Misanswered() const
    {
        std::vector<std::string> wrong;
        for (const Call& call : m_calls)
        {
            const std::string expected = ExpectedError(call.what);
            const bool failed = call.error.empty() ? !call.gave && expected.empty()
                                                   : call.error.find(expected) != std::string::npos;
            if (!failed)
                wrong.push_back(call.what + "(" + call.value + "): " + call.error);
        }
        return wrong;
    }

    /// Whether a call of `what` was made.
    bool Made(const std::string& what) const
    {
        return std::any_of(m_calls.begin(), m_calls.end(),
                           [&](const Call& call) { return call.what == what; });
    }

private:
    // What the error of a call of `what` holds.
    static std::string ExpectedError(const std::string& what)
    {
        const bool element =
            what.find(".geti") != std::string::npos || what.find(".seti") != std::string::npos;
        const bool accessor =
            what.find(".get.") != std::string::npos || what.find(".set.") != std::string::npos;
        if (accessor && !element)
            return "invalid 'self' in accessing variable";
        if (what.size() >= 10 && what.compare(what.size() - 10, 10, ".collector") == 0)
            return "frees only the object Lua collects";
        return std::string();
    }

    // The type names the registry maps to a metatable that maps back to the name, the runtime's
    // common class left out, sorted.
    std::vector<std::string> ClassNames()
    {
        lua_State* L = m_state;
        std::vector<std::string> names;
        lua_pushnil(L);                             // key
        while (lua_next(L, LUA_REGISTRYINDEX) != 0) // key value
        {
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
            {
                lua_pushvalue(L, -1);             // key mt mt
                lua_rawget(L, LUA_REGISTRYINDEX); // key mt name
                const bool named = lua_type(L, -1) == LUA_TSTRING && lua_rawequal(L, -1, -3) != 0;
                lua_pop(L, 1); // key mt
                const std::string name = lua_tostring(L, -2);
                if (named && name != "tolua_commonclass")
                    names.push_back(name);
            }
            lua_pop(L, 1); // key
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Pushes the wrong values for the class `name` (metatable at `mt`) as a new array.
    void PushWrongValues(const std::string& name, int values)
    {
        lua_State* L = m_state;
        lua_newtable(L); // wrong
        int count = 0;
        for (size_t i = 0; i < m_foreign.size(); ++i)
        {
            lua_rawgeti(L, values, static_cast<int>(i + 1)); // wrong value
            lua_rawseti(L, -2, ++count);                     // wrong
        }
        m_wrongNames.assign(m_foreign.begin(), m_foreign.end());
        for (size_t i = 0; i < m_objects.size(); ++i)
        {
            lua_rawgeti(L, values, static_cast<int>(m_foreign.size() + i + 1)); // wrong object
            tolua_Error err;
            // The runtime's own answer to "is it of the class": the probe does not trust the
            // checks it probes.
            const std::string constName =
                name.compare(0, 6, "const ") == 0 ? name : "const " + name;
            const bool ofClass =
                tolua_isusertype(L, lua_gettop(L), constName.c_str(), 0, &err) != 0;
            if (ofClass)
            {
                lua_pop(L, 1); // wrong
                continue;
            }
            lua_rawseti(L, -2, ++count); // wrong
            m_wrongNames.push_back(m_objects[i]);
            break;
        }
    }

    // Calls the function on top of the stack with each wrong value (then `extra` more
    // arguments pushed by `pushExtra`), recording each call as `what`; pops the function.
    template <typename Extra> void CallWithEach(const std::string& what, int wrong, Extra pushExtra)
    {
        lua_State* L = m_state;
        const int function = lua_gettop(L);
        for (size_t i = 0; i < m_wrongNames.size(); ++i)
        {
            lua_pushvalue(L, function);                     // f f
            lua_rawgeti(L, wrong, static_cast<int>(i + 1)); // f f self
            const int extra = pushExtra();                  // f f self ...
            Call call{what, m_wrongNames[i], std::string(), false};
            if (lua_pcall(L, 1 + extra, LUA_MULTRET, 0) != 0) // f [error]
            {
                call.error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error)";
                if (call.error.empty())
                    call.error = "(empty error)";
            }
            else
            {
                for (int result = function + 1; result <= lua_gettop(L); ++result)
                {
                    const bool zero =
                        lua_type(L, result) == LUA_TNUMBER && lua_tonumber(L, result) == 0;
                    call.gave = call.gave || (lua_toboolean(L, result) != 0 && !zero);
                }
            }
            lua_settop(L, function); // f
            m_calls.push_back(call);
        }
        lua_pop(L, 1); //
    }

    // Whether the getter on top of the stack answers without any argument (a static member's).
    bool IsStatic()
    {
        lua_State* L = m_state;
        lua_pushvalue(L, -1); // g g
        const bool answers = lua_pcall(L, 0, 0, 0) == 0;
        if (!answers)
            lua_pop(L, 1); // g
        return answers;
    }

    void ProbeClass(const std::string& name, int mt, int values)
    {
        lua_State* L = m_state;
        PushWrongValues(name, values); // wrong
        const int wrong = lua_gettop(L);
        const auto none = [] { return 0; };
        lua_pushstring(L, ".get"); // wrong key
        lua_rawget(L, mt);         // wrong getters|nil
        const int getters = lua_gettop(L);
        lua_pushnil(L);                                         // ... key
        while (lua_istable(L, getters) && lua_next(L, getters)) // ... key getter
        {
            const std::string member = lua_tostring(L, -2);
            if (lua_istable(L, -1))
            {
                ProbeArray(name + ".get." + member, lua_gettop(L), wrong);
                lua_pop(L, 1); // ... key
                continue;
            }
            if (!lua_iscfunction(L, -1) || IsStatic())
            {
                lua_pop(L, 1); // ... key
                continue;
            }
            CallWithEach(name + ".get." + member, wrong,
                         [&]
                         {
                             lua_pushstring(L, member.c_str());
                             return 1;
                         });
        }
        lua_pushstring(L, ".set"); // wrong getters key
        lua_rawget(L, mt);         // wrong getters setters|nil
        const int setters = lua_gettop(L);
        lua_pushnil(L);                                         // ... key
        while (lua_istable(L, setters) && lua_next(L, setters)) // ... key setter
        {
            const std::string member = lua_tostring(L, -2);
            bool instance = lua_iscfunction(L, -1);
            if (instance && lua_istable(L, getters))
            {
                lua_getfield(L, getters, member.c_str()); // ... key setter getter
                instance = !lua_iscfunction(L, -1) || !IsStatic();
                lua_pop(L, 1); // ... key setter
            }
            if (!instance)
            {
                lua_pop(L, 1); // ... key
                continue;
            }
            // A number and nil: a setter that took the value before its object would not
            // stop at a number for a numeric member, nor at nil for an object member.
            lua_pushvalue(L, -1); // ... key setter setter
            CallWithEach(name + ".set." + member, wrong,
                         [&]
                         {
                             lua_pushnumber(L, 0);
                             return 1;
                         });
            CallWithEach(name + ".set." + member, wrong,
                         [&]
                         {
                             lua_pushnil(L);
                             return 1;
                         });
        }
        lua_pop(L, 2);          // wrong
        lua_pushnil(L);         // wrong key
        while (lua_next(L, mt)) // wrong key value
        {
            const bool named = lua_type(L, -2) == LUA_TSTRING;
            const std::string key = named ? lua_tostring(L, -2) : std::string();
            if (!named || !lua_iscfunction(L, -1) || key.compare(0, 2, "__") == 0)
            {
                lua_pop(L, 1); // wrong key
                continue;
            }
            CallWithEach(name + (key == ".collector" ? ".collector" : "." + key), wrong, none);
        }
        lua_pop(L, 1); //
    }

    // The element accessors of the array value at `array`: tolua++ makes them its index and
    // assignment events (the table is its own metatable), called with the array's table.
    void ProbeArray(const std::string& what, int array, int wrong)
    {
        lua_State* L = m_state;
        lua_pushstring(L, "__index"); // key
        lua_rawget(L, array);         // geti
        if (lua_iscfunction(L, -1))
            CallWithEach(what + ".geti", wrong,
                         [&]
                         {
                             lua_pushnumber(L, 0);
                             return 1;
                         });
        else
            lua_pop(L, 1);
        lua_pushstring(L, "__newindex"); // key
        lua_rawget(L, array);            // seti
        if (lua_iscfunction(L, -1))
            CallWithEach(what + ".seti", wrong,
                         [&]
                         {
                             lua_pushnumber(L, 0);
                             lua_pushnumber(L, 0);
                             return 2;
                         });
        else
            lua_pop(L, 1);
    }

    lua_State* m_state;
    std::vector<std::string> m_foreign;
    std::vector<std::string> m_objects;
    std::vector<std::string> m_wrongNames;
    std::vector<Call> m_calls;
};
