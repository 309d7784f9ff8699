-- Generator hooks of tolua++ (run with -L before a package is read).
--
-- The UI string kind: `UIString` in a package is a basic type. A Lua string
-- or number (or nil) comes in as a CEGUI::String of one code point per byte,
-- and a result goes back to Lua as UTF-8. The C++ side
-- (tolua_isuistring, tolua_touistring, tolua_pushuistring and the alias
-- UIString) is in ui/third/cegui/script/lua/ToluaUIString.h, which a package
-- using the kind includes. The class CEGUI::String stays a user type.
--
-- Guards: a wrapper whose declaration starts with the modifier
-- tolua_guard_<list> calls its operation inside handlers for the exception
-- types of the list. Each list entry is a type letter and an action letter,
-- entries separated by '_':
--   types   U CEGUI::UnknownObjectException, I CEGUI::InvalidRequestException,
--           E CEGUI::Exception, S std::exception, A any other exception;
--   actions m raise "Exception of type '<type>' was thrown by function
--           '<Lua name>'\nMessage: <message>", n return no results (nil),
--           u raise "Unknown exception thrown by function '<Lua name>'".
-- With `-E guard_all` every function wrapper also catches what its list does
-- not name and raises the "Unknown exception" text: no C++ exception may
-- unwind through Lua's C frames.
--
-- Growth: with `-E grows=<class> ...` (C++ names, separated by blanks) every
-- wrapper of those classes runs its call inside a growth of the calling state
-- (SScriptGrowth): what the call allocates for the script counts against the
-- state's memory limit, and std::bad_alloc (a growth refused past the limit)
-- raises Lua's own "not enough memory". Only guarded wrappers grow; the
-- growth ends with the call, before the results are pushed (ToluaPost.lua).
--
-- The UI text kind: `UIText` is a basic type for an argument that a C++ call
-- turns into a CEGUI::String itself, so that the String is made inside the
-- wrapper's call (inside its growth): a Lua string or number comes in as its
-- bytes, nil or an absent argument (without a default) as "", checked as
-- UIString is (tolua_isuitext, tolua_touitext and the alias UIText in
-- ToluaUIString.h).
--
-- Lua raises errors with longjmp, which skips destructors and must not leave
-- a catch handler. A handler therefore only composes the message into the
-- wrapper's 1,024-byte buffer, which starts empty; the raise happens after
-- the block that holds the converted arguments has closed (ToluaPost.lua
-- declares the buffer at the top of the wrapper).

_basic['UIString'] = 'uistring'
_basic_ctype.uistring = 'const CEGUI::String&'
_basic['UIText'] = 'uitext'
_basic_ctype.uitext = 'const char*'

local guardTypes = {
    U = 'CEGUI::UnknownObjectException',
    I = 'CEGUI::InvalidRequestException',
    E = 'CEGUI::Exception',
    S = 'std::exception',
}
-- Handlers are written most derived first.
local guardOrder = { 'U', 'I', 'E', 'S' }

local function guardAll()
    return _extra_parameters ~= nil and _extra_parameters.guard_all ~= nil
end

-- The guard list of `f` (type letter -> action letter), taken out of its
-- modifiers so that it does not reach the C++ code; nil when unguarded.
local function takeGuard(f)
    if f.tolvekGuard ~= nil then
        return f.tolvekGuard
    end
    local list
    local mod = f.mod or ''
    mod = string.gsub(mod, 'tolua_guard_([%w_]+)', function(entries)
        list = {}
        for entry in string.gmatch(entries, '[^_]+') do
            local t, action = string.match(entry, '^([UIESA])([mnu])$')
            if not t then
                error('#invalid guard entry "' .. entry .. '" of ' .. tostring(f.name))
            end
            list[t] = action
        end
        return ''
    end)
    f.mod = mod
    if list == nil and guardAll() then
        list = {}
    end
    f.tolvekGuard = list or false
    return f.tolvekGuard
end

local function handler(action, typeName, lname, what)
    if action == 'n' then
        return ' tolua_guard_nil = 1;'
    elseif action == 'u' then
        return ' SToluaGuardUnknown(tolua_guard,"' .. lname .. '");'
    end
    return ' SToluaGuardMessage(tolua_guard,"' .. typeName .. '","' .. lname .. '",' .. what .. ');'
end

-- Whether the wrappers of `f`'s class grow (-E grows=...).
local function grows(f)
    local list = _extra_parameters ~= nil and _extra_parameters.grows
    local parent = f.parent
    if type(list) ~= 'string' or parent == nil or parent.classtype ~= 'class' then
        return false
    end
    for name in string.gmatch(list, '%S+') do
        if name == parent.type then
            return true
        end
    end
    return false
end

function pre_call_hook(f)
    if takeGuard(f) then
        output('  try\n  {')
        if grows(f) then
            output('  SScriptGrowth tolua_growth(tolua_S);')
        end
    elseif grows(f) then
        error('#the wrapper of ' .. tostring(f.name) .. ' grows but is not guarded')
    end
end

function post_call_hook(f)
    local list = takeGuard(f)
    if not list then
        return
    end
    local lname = f.lname or f.name
    output('  }')
    if grows(f) then
        output('  catch (const std::bad_alloc&)\n  {')
        output('   SToluaGuardOutOfMemory(tolua_guard);')
        output('  }')
    end
    for _, t in ipairs(guardOrder) do
        local action = list[t]
        if action then
            local what = t == 'S' and 'tolua_e.what()' or 'tolua_e.getMessage().c_str()'
            output('  catch (const ' .. guardTypes[t] .. '& tolua_e)\n  {')
            output('  ' .. handler(action, guardTypes[t], lname, what))
            output('  }')
        end
    end
    if list.A or guardAll() then
        -- Written in two pieces: the generator's loader rewrites an
        -- ellipsis followed by ')' in this file as a vararg.
        output('  catch (..' .. '.)\n  {')
        output('  ' .. handler(list.A or 'u', '', lname, ''))
        output('  }')
    end
    -- Close the block of the converted arguments, raise or return nothing,
    -- and open an empty block for the generator's closing brace.
    output(' }')
    output(' if (tolua_guard[0] != \'\\0\') return SToluaGuardRaise(tolua_S,tolua_guard);')
    output(' if (tolua_guard_nil) return 0;')
    output(' {')
end
