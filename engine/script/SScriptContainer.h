#pragma once

#include <cstdint>

#include "engine/script/SScriptCounted.h"

struct lua_State;

/// The kinds of script containers; scripts see the same numbers as the
/// constants ssc_null to ssc_cnt.
enum SScriptContainerType
{
    ssc_null = 0,
    ssc_iobjmap = 1,
    ssc_uobjmap = 2,
    ssc_sobjmap = 3,
    ssc_objvector = 4,
    ssc_objlist = 5,
    ssc_ilist = 6,
    ssc_ulist = 7,
    ssc_slist = 8,
    ssc_ivector = 9,
    ssc_uvector = 10,
    ssc_uimap = 11,
    ssc_binvector = 12,
    ssc_cnt = 13
};

/// The base of every script container: it carries its kind. A container owns
/// what it holds (script objects, packers) and destroys it when cleared or
/// destroyed. What a script makes it hold counts against the script's state:
/// each operation that grows a container has a form taking the script's state
/// (the form the script package binds), which raises a Lua error past the
/// state's memory limit and leaves the container as it was (SScriptGrowth).
/// Script thread only.
class SScriptContainer : public SScriptCounted
{
public:
    /// A handle a script kept of the container dies (SToluaForgetOnThread).
    virtual ~SScriptContainer();
    /// Empties the container, destroying what it owns; nothing in the base.
    virtual void Clear() {}

    /// The kind, fixed at construction.
    SScriptContainerType GetType() const { return m_type; }

    SScriptContainer(const SScriptContainer&) = delete;
    SScriptContainer& operator=(const SScriptContainer&) = delete;

protected:
    explicit SScriptContainer(SScriptContainerType type) : m_type(type) {}

private:
    SScriptContainerType m_type;
};

/// Makes a new empty container of `type` (1 to 12); null for other kinds.
/// The caller owns it.
SScriptContainer* SCreateScriptContainer(int32_t type);

/// The bound class of the containers of `type` (1 to 12); null for other kinds.
const char* SScriptContainerBoundName(int32_t type);
