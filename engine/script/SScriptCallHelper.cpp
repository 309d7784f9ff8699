#include "engine/script/SScriptCallHelper.h"

#include <lua.hpp>

SScriptCallHelper::SScriptCallHelper(IScriptEnv* env, const char* name, int32_t methodFlag)
    : m_env(env), m_savedTop(0), m_funcIndex(0), m_prepared(0), m_resultCount(0)
{
    if (m_env == nullptr)
    {
        return;
    }
    m_savedTop = m_env->GetTop();
    if (!m_env->PushErrorHandler()) // handler
    {
        return;
    }
    int32_t isMethod = 0;
    // handler steps... function; a method path passes the table below the
    // function as self.
    int32_t found = m_env->GetFunction(name, methodFlag, &isMethod);
    Prepare(found, isMethod);
}

SScriptCallHelper::SScriptCallHelper(IScriptEnv* env, const SScriptPath& path, int32_t self)
    : m_env(env), m_savedTop(0), m_funcIndex(0), m_prepared(0), m_resultCount(0)
{
    if (m_env == nullptr)
    {
        return;
    }
    m_savedTop = m_env->GetTop();
    if (!m_env->PushErrorHandler()) // handler
    {
        return;
    }
    const char* names[5] = {path.names[0], path.names[1], path.names[2], path.names[3], nullptr};
    int32_t found = m_env->PushFieldPath(names); // handler steps... function
    Prepare(found, self);
}

SScriptCallHelper::SScriptCallHelper(IScriptEnv* env, int32_t index, int32_t self)
    : m_env(env), m_savedTop(0), m_funcIndex(0), m_prepared(0), m_resultCount(0)
{
    if (m_env == nullptr)
    {
        return;
    }
    int32_t top = m_env->GetTop();
    if (index < 0)
    {
        index = index + top + 1;
    }
    m_savedTop = top;
    if (!m_env->PushErrorHandler()) // handler
    {
        return;
    }
    if (!m_env->PushValue(index)) // handler value
    {
        return;
    }
    lua_State* L = m_env->GetLuaState();
    int32_t found = lua_isnil(L, -1) ? 0 : 1;
    m_funcIndex = m_env->GetTop();
    if (found && self && !m_env->PushValue(index - 1)) // handler value self
    {
        return;
    }
    m_prepared = found;
}

SScriptCallHelper::~SScriptCallHelper()
{
    if (m_env != nullptr)
    {
        m_env->SetTop(m_savedTop);
    }
}

void SScriptCallHelper::Prepare(int32_t found, int32_t self)
{
    if (!found)
    {
        return;
    }
    m_funcIndex = m_env->GetTop();
    // The value below the function is the table that holds it.
    if (self && !m_env->PushValue(m_funcIndex - 1)) // ... function self
    {
        return;
    }
    m_prepared = 1;
}

int32_t SScriptCallHelper::Call()
{
    if (!m_prepared)
    {
        return 0;
    }
    // The function and its arguments are consumed: a call object makes one call.
    m_prepared = 0;
    int32_t argCount = m_env->GetTop() - m_funcIndex;
    if (!m_env->PCall(argCount, LUA_MULTRET, m_savedTop + 1)) // ... message
    {
        m_resultCount = 0;
        return 0;
    }
    // ... results, starting where the function was.
    m_resultCount = m_env->GetTop() - m_funcIndex + 1;
    return 1;
}

int32_t SScriptCallHelper::GetResultIndex(int32_t i) const
{
    if (i < 0 || i >= m_resultCount)
    {
        return -1;
    }
    return m_funcIndex + i;
}
