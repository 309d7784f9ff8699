-- Post-processing of tolua++ output: makes generated bindings follow the
-- project's binding rules, or refuses the package.
--   lua5.1 ToluaPost.lua <generated .cpp> <output .cpp> <package name> [options]
--
-- Options (comma-separated, per package):
--   booleans=lua        bool arguments and Lua boolean results are allowed;
--   booleans=arguments  bool arguments are allowed, Lua booleans are not pushed;
--   selfnames=native    null-self messages keep the C++ name tolua++ writes;
--   classtests=on       every class registered with a base gets its class test.
--
-- What it changes:
--   * every number read from Lua goes through a saturating conversion of
--     engine/script/SToluaSupport.h (truncate toward zero, clamp to the type,
--     NaN to 0; 8- and 16-bit types as 32-bit of that signedness, then the low
--     bits) in place of a C cast, whose out-of-range results are undefined;
--   * the null-self messages name the binding's Lua name (tolua++ writes the
--     C++ name, which differs for names renamed with '@');
--   * a user type that the package only declares and that a binding returns
--     by value gets a collector that deletes it (tolua++ would free() memory
--     it allocated with new);
--   * TOLUA_RELEASE, which drops every argument check, stops the build;
--   * a method checks for a null self right after reading it, before it
--     converts its arguments: Lua raises errors with longjmp, which would
--     skip the destructors of converted arguments (UI strings);
--   * a growing wrapper (ToluaHooks.lua) ends its growth right after its call,
--     before it pushes the results (a push may raise with longjmp);
--   * guarded wrappers (ToluaHooks.lua) get their message buffer, empty (only its first
--     byte is cleared: the handlers write whole terminated texts, and clearing all of it
--     would cost every call more than the rest of the wrapper's own work);
--   * a `delete` refuses a member inside another object (SToluaCheckDelete)
--     and makes Lua let go of its object before destroying it
--     (SToluaForgetUserdata): the collector of a Lua-owned object does not
--     free it a second time, and the handle is dead afterwards;
--   * a `new` marks what it made as the script's (SToluaMarkMade), which
--     tolua.takeownership then accepts;
--   * a getter of an object-typed variable ties the member's handle to its
--     owner's (SToluaTieMember): it keeps the owner alive and dies with it;
--   * an array accessor reads its object through the owner's handle that the
--     array's table keeps (SToluaArraySelf), so an array kept past its object,
--     or given another address, raises an error;
--   * with classtests=on, each class registered with a base registers its
--     class test (SToluaSetClassTest with SToluaIsA<base, class>), by which
--     tolua.cast takes an object down to a derived class;
--   * the check of a function's first argument against a class
--     (tolua_isusertype) becomes SToluaIsSelf, and the function's registration
--     is followed by SToluaBindSelf, which hands it the metatables that check
--     answers from (engine/script/SToluaCalls.h), when every wrapper its overloads
--     chain to checks against that class or not at all; such a wrapper reads
--     its self with SToluaToSelf;
--   * the check that no argument follows the last one (tolua_isnoobj) is
--     made inline (SToluaIsNoObj), with the same answer and error;
--   * a getter or setter of a member reads its object through the check a
--     method makes of its self (SToluaVariableSelf, against the const form of
--     the class, which every object of it passes), and its registration is
--     followed by SToluaBindVariable, which hands it the metatables that check
--     answers from: tolua++'s accessors took any userdata for the object;
--   * a collector frees only the object Lua's collection hands it
--     (SToluaCollectSelf): tolua++'s deleted whatever it was called with;
--   * a pointer member's getter answers the handle its value took of the object
--     (SToluaPushPointer), its setter ties the value to the object it now names
--     (SToluaTiePointer), and each class with such members registers the tie the
--     value's handle runs when it is made (SToluaSetPointerTies), so that a value
--     kept past its object gives the dead handle, never the freed address;
--   * every push of a bound object goes through the engine's table of userdata
--     (SToluaPushUserType, SToluaPushUserTypeOwned), which no script reaches;
--   * the open function ends by guarding the read-only variables
--     (SToluaGuardReadOnly): assigning one raises an error; by giving the
--     classes the fast index event (SToluaInstallFastIndex); and by guarding
--     what the class tables hold (SToluaInstallClassGuards).
-- What it refuses (the build fails with the reason):
--   * an accessor or a collector that reads its object without a check;
--   * Lua booleans (scripts pass and receive truth values as numbers), unless
--     the package's options allow them;
--   * embedded Lua code that does not compile;
--   * a number read into a type it does not know;
--   * char arrays bound as strings (declare the element type through a
--     typedef to get an array of numbers);
--   * std::string arguments: a Lua error raised after their conversion would
--     skip the string's destructor;
--   * an object argument taken by reference or by value that is read without
--     refusing nil first: the wrapper would dereference a null pointer, so
--     nil must fail the argument test ("'value' expected").

local inPath, outPath, pkgName, optionText = arg[1], arg[2], arg[3], arg[4]
if not inPath or not outPath then
    io.stderr:write("usage: lua5.1 ToluaPost.lua <generated> <output> [package]\n")
    os.exit(2)
end
pkgName = pkgName or inPath
local options = {}
for item in (optionText or ""):gmatch("[^,]+") do
    local key, value = item:match("^([%w_]+)=([%w_]+)$")
    if not key then
        io.stderr:write("ToluaPost: bad option '" .. item .. "'\n")
        os.exit(2)
    end
    options[key] = value
end

local file = assert(io.open(inPath, "rb"))
local src = file:read("*a")
file:close()

local problems = {}

-- The line by which a growing wrapper (ToluaHooks.lua) starts its growth.
local GROWTH = "  SScriptGrowth tolua_growth(tolua_S);"

-- Start positions and names of the generated functions, for messages.
local functionStarts = {}
for pos, name in src:gmatch("()static int ([%w_]+)%s*%(lua_State%*") do
    functionStarts[#functionStarts + 1] = { pos = pos, name = name }
end

local function where(text, pos)
    local line = 1
    for _ in text:sub(1, pos):gmatch("\n") do
        line = line + 1
    end
    local inFunction
    for _, f in ipairs(functionStarts) do
        if f.pos <= pos then
            inFunction = f.name
        end
    end
    if inFunction then
        return string.format("line %d (%s)", line, inFunction)
    end
    return string.format("line %d", line)
end

local function refuse(pos, message)
    problems[#problems + 1] = string.format("%s: %s: %s", pkgName, where(src, pos), message)
end

-- Refused constructs, looked for in the untouched output.
if options.booleans == "arguments" then
    for pos, name in src:gmatch("()(tolua_push[%w_]*boolean[%w_]*)") do
        refuse(pos, "Lua boolean result (" .. name .. "): this package pushes truth values as numbers")
    end
elseif options.booleans ~= "lua" then
    for pos, name in src:gmatch("()(tolua_[%w_]*boolean[%w_]*)") do
        refuse(pos, "Lua boolean (" .. name .. "): declare truth values as int, never bool")
    end
    for pos in src:gmatch("()%(bool%)") do
        refuse(pos, "bool conversion: declare truth values as int, never bool")
    end
end

-- Embedded Lua code must compile: tolua++ would skip a broken chunk silently
-- when the package is opened.
for pos, bytes, name in src:gmatch(
        "()static const unsigned char B%[%] = {(.-)};\n%s*tolua_dobuffer%(tolua_S,%(char%*%)B,sizeof%(B%),\"([^\"]*)\"%)") do
    local chars = {}
    for number in bytes:gmatch("%d+") do
        chars[#chars + 1] = string.char(tonumber(number))
    end
    local ok, message = loadstring(table.concat(chars), name)
    if not ok then
        refuse(pos, "embedded Lua code does not compile: " .. tostring(message))
    end
end
for pos in src:gmatch("()strncpy%(%(char%*%)%s*[^,]+,%(const char%*%)tolua_tostring") do
    refuse(pos, "char array bound as a string: declare its element type through a typedef")
end
for pos, name in src:gmatch("()(tolua_to[%w_]*cppstring)") do
    refuse(pos, "std::string argument (" .. name .. "): take const char* instead")
end

-- Objects taken by reference or by value are dereferenced once read; tolua++
-- refuses nil for them with tolua_isvaluenil, and every such read must have
-- that test at its position.
for pos, cname, body in src:gmatch("()static int ([%w_]+)%s*%(lua_State%* tolua_S%)\n{\n(.-)\n}\n") do
    for index in body:gmatch("%*%(%([^()]*%*%)%s*tolua_tousertype%(tolua_S,(%-?%d+),") do
        if not body:find("tolua_isvaluenil(tolua_S," .. index .. ",", 1, true) then
            refuse(pos, "argument #" .. index .. " of " .. cname
                .. " is dereferenced without refusing nil (tolua_isvaluenil)")
        end
    end
end

-- Saturating conversions of numbers read from Lua.
local converters = {
    ["int"] = "SToluaToInt32",
    ["signed"] = "SToluaToInt32",
    ["signed int"] = "SToluaToInt32",
    ["unsigned"] = "SToluaToUInt32",
    ["unsigned int"] = "SToluaToUInt32",
    ["short"] = "SToluaToInt16",
    ["short int"] = "SToluaToInt16",
    ["signed short"] = "SToluaToInt16",
    ["signed short int"] = "SToluaToInt16",
    ["unsigned short"] = "SToluaToUInt16",
    ["unsigned short int"] = "SToluaToUInt16",
    ["char"] = "SToluaToInt8",
    ["signed char"] = "SToluaToInt8",
    ["unsigned char"] = "SToluaToUInt8",
    ["long"] = "SToluaToInt64",
    ["long int"] = "SToluaToInt64",
    ["signed long"] = "SToluaToInt64",
    ["signed long int"] = "SToluaToInt64",
    ["long long"] = "SToluaToInt64",
    ["long long int"] = "SToluaToInt64",
    ["signed long long"] = "SToluaToInt64",
    ["signed long long int"] = "SToluaToInt64",
    ["unsigned long"] = "SToluaToUInt64",
    ["unsigned long int"] = "SToluaToUInt64",
    ["unsigned long long"] = "SToluaToUInt64",
    ["unsigned long long int"] = "SToluaToUInt64",
    ["float"] = "SToluaToFloat",
    ["double"] = "SToluaToDouble",
    ["lua_Number"] = "SToluaToDouble",
    -- Enumerations with a fixed underlying type hold every value of that type.
    ["CEGUI::CurveType"] = "SToluaToUInt32",
    ["CEGUI::ToAndFroMotion"] = "SToluaToInt32",
}

local function normaliseType(text)
    text = text:gsub("%s+", " ")
    text = text:gsub("^ ", ""):gsub(" $", "")
    text = text:gsub("^const ", "")
    return text
end

local out = src:gsub("()%(([^()]*)%)(%s*)(tolua_to%a*number)(%b())",
    function(pos, castType, space, reader, args)
        local converter = converters[normaliseType(castType)]
        if not converter then
            refuse(pos, "number read into unknown type '" .. castType .. "'")
            return nil
        end
        return "(" .. castType .. ")" .. space .. converter .. "(" .. reader .. args .. ")"
    end)

-- Every number read must now go through a converter. Only the text just before a read is
-- looked at: a converter's name and its parenthesis are short.
local searchFrom = 1
local CONVERTER_REACH = 40
while true do
    local s, e = out:find("tolua_to%a*number%(", searchFrom)
    if not s then
        break
    end
    local before = out:sub(math.max(1, s - CONVERTER_REACH), s - 1)
    if not before:match("SToluaTo%w+%($") then
        refuse(s, "number read without a conversion")
    end
    searchFrom = e + 1
end

-- Lua names of the generated functions, from the registrations.
local functionNames = {}
local variableNames = {}
for lname, cname in out:gmatch('tolua_function%(tolua_S,"([^"]*)",([%w_]+)%)') do
    if not functionNames[cname] then
        functionNames[cname] = lname
    end
end
for lname, getter, setter in out:gmatch('tolua_variable%(tolua_S,"([^"]*)",([%w_]+),([%w_]+)%)') do
    variableNames[getter] = lname
    variableNames[setter] = lname
end

-- Pointer members: a getter that pushes the address a member holds, by class. The setter of the
-- member ties the value to the object it stores, and the class's tie takes the handles of all
-- of them when a value's handle is made.
local pointerMembers, pointerTypes, pointerClasses = {}, {}, {}
for cname, body in out:gmatch("static int (tolua_get_[%w_]+)%s*%(lua_State%* tolua_S%)\n{\n(.-)\n}\n") do
    local selfType = body:match("^%s*([^\n]-)%* self = %([^()\n]-%*%)%s*tolua_tousertype%(tolua_S,1,0%);")
    local member, typeName = body:match('\n%s*tolua_pushusertype%(tolua_S,%(void%*%)self%->([%w_]+),"([^"]*)"%);')
    if selfType and member then
        selfType = normaliseType(selfType)
        if not pointerMembers[selfType] then
            pointerMembers[selfType] = {}
            pointerClasses[#pointerClasses + 1] = selfType
        end
        local list = pointerMembers[selfType]
        list[#list + 1] = { member = member, typeName = typeName, getter = cname }
        pointerTypes[selfType .. "." .. member] = typeName
    end
end

-- The plain class of the object each member accessor reads.
local variableSelfTypes = {}

out = out:gsub("(static int ([%w_]+)%s*%(lua_State%* tolua_S%)\n{\n)(.-)(\n}\n)",
    function(head, cname, body, tail)
        -- The null-self check moves up to the line that reads self.
        body = body:gsub("(\n  [^\n]-%* self = [^\n]*\n)(.-)(#ifndef TOLUA_RELEASE\n  if %(!self%) tolua_error%([^\n]*\n#endif\n)",
            function(selfLine, between, check)
                if between:find("#", 1, true) then
                    return nil
                end
                return selfLine .. check .. between
            end)
        if body:find("tolua_guard", 1, true) then
            head = head .. " char tolua_guard[SToluaGuardSize];\n tolua_guard[0] = '\\0';\n"
                .. " int tolua_guard_nil = 0;\n"
        end
        if body:find(GROWTH, 1, true) then
            -- The growth ends with the call, before the results are pushed: a push may raise
            -- Lua's memory error, whose longjmp would leave the growth standing on the thread.
            local ended
            body, ended = body:gsub("(" .. GROWTH:gsub("%p", "%%%0") .. "\n  {?\n?[^\n]-;\n)",
                "%1   tolua_growth.End();\n", 1)
            if ended ~= 1 then
                refuse(1, cname .. ": no call found after its growth")
            end
        end
        if cname:match("_delete%d%d$") then
            -- A member inside another object is never deleted on its own. Lua lets go of the
            -- object first: its collector must not free it again, and the userdata must not
            -- reach the freed memory.
            body = body:gsub("\n(%s*)Mtolua_delete%(self%);", function(indent)
                return "\n" .. indent .. "SToluaCheckDelete(tolua_S,1);\n" .. indent
                    .. "SToluaForgetUserdata(tolua_S,1);\n" .. indent .. "Mtolua_delete(self);"
            end)
        end
        if cname:match("_new%d%d$") then
            -- What a script makes with new it may hand to Lua's collector later.
            body = body:gsub("(\n%s*tolua_pushusertype%(tolua_S,%(void%*%)tolua_ret,\"[^\"]*\"%);)",
                "%1\n    SToluaMarkMade(tolua_S,-1);")
        end
        if cname:match("^tolua_get_") then
            -- A member inside the object: its handle keeps the object alive and dies with it.
            body = body:gsub("(\n%s*tolua_pushusertype%(tolua_S,%(void%*%)&self%->[%w_]+,\"[^\"]*\"%);)",
                "%1\n   SToluaTieMember(tolua_S,1);")
            -- A pointer member: the handle the value took of the object it names.
            body = body:gsub('\n(%s*)tolua_pushusertype%(tolua_S,%(void%*%)self%->([%w_]+),"([^"]*)"%);',
                function(indent, member, typeName)
                    return "\n" .. indent .. 'SToluaPushPointer(tolua_S,1,"' .. member .. '",(void*)self->'
                        .. member .. ',"' .. typeName .. '");'
                end)
        end
        if cname:match("^tolua_get_") or cname:match("^tolua_set_") then
            -- The object of a member's accessor passes the check a method's self passes.
            local selfType
            body = body:gsub("^(%s*[^\n]-%* self = %(([^()\n]-)%*%)%s*)tolua_tousertype%(tolua_S,1,0%);",
                function(start, castType)
                    selfType = normaliseType(castType)
                    return start .. 'SToluaVariableSelf(tolua_S,"const ' .. selfType .. '");'
                end, 1)
            variableSelfTypes[cname] = selfType
            if selfType and cname:match("^tolua_set_") then
                -- A pointer member ties the value to the object it stores now.
                body = body:gsub("(\n%s*self%->([%w_]+) = %b()\n;)", function(assignment, member)
                    local typeName = pointerTypes[selfType .. "." .. member]
                    if not typeName then
                        return nil
                    end
                    return assignment .. '\n  SToluaTiePointer(tolua_S,1,"' .. member .. '",(void*)self->'
                        .. member .. ',"' .. typeName .. '");'
                end)
            end
        end
        if cname:match("^tolua_collect_") then
            -- Only the object Lua's collection hands over.
            body = body:gsub("^(%s*[^\n]-%* self = %(([^()\n]-)%*%)%s*)tolua_tousertype%(tolua_S,1,0%);",
                function(start, castType)
                    return start .. 'SToluaCollectSelf(tolua_S,"' .. normaliseType(castType) .. '");'
                end, 1)
        end
        local fname = functionNames[cname]
        if options.selfnames == "native" then
            fname = nil
        end
        if fname then
            body = body:gsub("\"invalid 'self' in function '[^']*'\"", function()
                return "\"invalid 'self' in function '" .. fname .. "'\""
            end)
        end
        local vname = variableNames[cname]
        if options.selfnames == "native" then
            vname = nil
        end
        if vname then
            body = body:gsub("\"invalid 'self' in accessing variable '[^']*'\"", function()
                return "\"invalid 'self' in accessing variable '" .. vname .. "'\""
            end)
        end
        return head .. body .. tail
    end)

-- An array accessor reads its object through the handle its array keeps (SToluaArraySelf),
-- never from the address the array's table names: a script can put another address there, and
-- the address outlives the object.
out = out:gsub('\n lua_pushstring%(tolua_S,"%.self"%);\n lua_rawget%(tolua_S,1%);\n self = %(([^()]-)%*%)%s*lua_touserdata%(tolua_S,%-1%);',
    function(selfType)
        return '\n self = (' .. selfType .. '*)  SToluaArraySelf(tolua_S,"'
            .. normaliseType(selfType) .. '");'
    end)
for pos in out:gmatch('()"%.self"') do
    problems[#problems + 1] = string.format("%s: %s", pkgName,
        "an array accessor reads its object from the address its table names (output offset "
        .. pos .. ")")
end

-- The check of the first argument against a class answers from metatables found at
-- registration (engine/script/SToluaCalls.h). A function gets them only when every wrapper its
-- overloads chain to checks that argument against the same class, or not at all: the chained
-- wrappers run with the upvalues of the function Lua called.
do
    local selfTypes, chains = {}, {}
    out = out:gsub("(static int ([%w_]+)%s*%(lua_State%* tolua_S%)\n{\n)(.-)(\n}\n)",
        function(head, cname, body, tail)
            body = body:gsub('!tolua_isusertype%(tolua_S,1,"([^"]+)",0,&tolua_err%)',
                function(typeName)
                    local plain = typeName:gsub("^const ", "")
                    if selfTypes[cname] ~= nil and selfTypes[cname] ~= plain then
                        selfTypes[cname] = false
                    elseif selfTypes[cname] == nil then
                        selfTypes[cname] = plain
                    end
                    local constant = plain ~= typeName and 1 or 0
                    return '!SToluaIsSelf(tolua_S,"' .. typeName .. '",' .. constant .. ',&tolua_err)'
                end)
            if selfTypes[cname] then
                body = body:gsub("(\n  [^\n]-%* self = %([^()\n]-%*%)%s*)tolua_tousertype%(tolua_S,1,0%);",
                    "%1SToluaToSelf(tolua_S);", 1)
            end
            local calls = {}
            for callee in body:gmatch("return ([%w_]+)%(tolua_S%);") do
                calls[#calls + 1] = callee
            end
            chains[cname] = calls
            return head .. body .. tail
        end)
    -- The one class every wrapper reachable from `cname` checks, nil when none does, false
    -- when they differ.
    local function chainType(cname, seen)
        if seen[cname] then
            return nil
        end
        seen[cname] = true
        local found = selfTypes[cname]
        if found == false then
            return false
        end
        for _, callee in ipairs(chains[cname] or {}) do
            local other = chainType(callee, seen)
            if other == false or (other ~= nil and found ~= nil and other ~= found) then
                return false
            end
            found = found or other
        end
        return found
    end
    out = out:gsub('tolua_function%(tolua_S,("[^"]*"),([%w_]+)%);', function(lname, cname)
        local typeName = chainType(cname, {})
        if not typeName then
            return nil
        end
        return "tolua_function(tolua_S," .. lname .. "," .. cname .. ");\n    SToluaBindSelf(tolua_S,"
            .. lname .. ',"' .. typeName .. '");'
    end)
end

-- A member's accessors get the metatables of the class whose object they read.
out = out:gsub('(\n(%s*)tolua_variable%(tolua_S,("[^"]*"),([%w_]+),([%w_]+)%);)',
    function(line, indent, lname, getter, setter)
        local selfType = variableSelfTypes[getter] or variableSelfTypes[setter]
        if not selfType then
            return nil
        end
        return line .. "\n" .. indent .. "SToluaBindVariable(tolua_S," .. lname .. ',"' .. selfType .. '");'
    end)

-- An accessor of a member or a collector that still reads its object as tolua++ wrote it would
-- take any userdata for it.
for cname, body in out:gmatch("static int ([%w_]+)%s*%(lua_State%* tolua_S%)\n{\n(.-)\n}\n") do
    if (cname:match("^tolua_get_") or cname:match("^tolua_set_") or cname:match("^tolua_collect_"))
            and body:find("tolua_tousertype(tolua_S,1,", 1, true) then
        problems[#problems + 1] = string.format("%s: %s reads its object without a check", pkgName,
            cname)
    end
end

-- The tie of each class with pointer members, run when a value's handle is made. A member whose
-- getter a package writes by hand (TOLUA_DISABLE_...) has its own answer, and no tie.
if #pointerClasses > 0 then
    local ties, registrations = {}, {}
    for _, className in ipairs(pointerClasses) do
        local tie = "tolua_tie_" .. className:gsub("::", "__")
        local lines = {}
        for _, m in ipairs(pointerMembers[className]) do
            lines[#lines + 1] = string.format(
                '#ifndef TOLUA_DISABLE_%s\n SToluaTiePointer(tolua_S,tolua_ud,"%s",(void*)self->%s,"%s");\n#endif',
                m.getter, m.member, m.member, m.typeName)
        end
        ties[#ties + 1] = string.format(
            "static void %s (lua_State* tolua_S, int tolua_ud, void* tolua_object)\n{\n"
                .. " %s* self = (%s*) tolua_object;\n (void)tolua_S;\n (void)tolua_ud;\n (void)self;\n%s\n}\n",
            tie, className, className, table.concat(lines, "\n"))
        registrations[#registrations + 1] = string.format(
            '\n SToluaSetPointerTies(tolua_S,"%s",%s);', className, tie)
    end
    local found
    out, found = out:gsub("(\n/%* function to register type %*/\n)", function(line)
        return "\n/* ties of the pointer members of values */\n" .. table.concat(ties, "\n") .. line
    end, 1)
    if found ~= 1 then
        refuse(1, "no type registration to put pointer ties before")
    end
    out, found = out:gsub("(\n tolua_reg_types%(tolua_S%);)", function(call)
        return call .. table.concat(registrations)
    end, 1)
    if found ~= 1 then
        refuse(1, "no type registration to attach pointer ties to")
    end
end

-- The check that no argument follows the last one, inline (engine/script/SToluaCalls.h): every
-- wrapper makes it on every call.
out = out:gsub("tolua_isnoobj%(tolua_S,", "SToluaIsNoObj(tolua_S,")

-- Collectors that tolua++ writes for by-value results but registers only for
-- classes: a type the package merely declares would otherwise be released
-- with free().
local registrations = {}
-- How often each collector's name appears, counted in one pass over the output.
local collectorUses = {}
for name in out:gmatch("tolua_collect_[%w_]+") do
    collectorUses[name] = (collectorUses[name] or 0) + 1
end
for collector, typeName in out:gmatch(
        "static int (tolua_collect_[%w_]+) %(lua_State%* tolua_S%)\n{\n%s*([^\n]-)%* self =") do
    if collectorUses[collector] == 1 then
        registrations[#registrations + 1] = string.format(
            '\n SToluaSetCollector(tolua_S,"%s",%s);', normaliseType(typeName), collector)
    end
end
if #registrations > 0 then
    local found
    out, found = out:gsub("(\n tolua_reg_types%(tolua_S%);)", function(call)
        return call .. table.concat(registrations)
    end, 1)
    if found ~= 1 then
        refuse(1, "no type registration to attach collectors to")
    end
end

-- Classes that Lua can own through new_local or the class call but that no
-- binding returns by value: tolua++ registers them without a collector, so
-- their objects would be released with free().
local localCollectors = {}
out = out:gsub('(tolua_cclass%(tolua_S,"([^"]*)","([^"]*)","([^"]*)",)NULL(%);\n%s*tolua_beginmodule%(tolua_S,"([^"]*)"%);)(.-\n%s*tolua_endmodule%(tolua_S%);)',
    function(head, lname, typeName, base, tail, moduleName, body)
        if moduleName ~= lname or not body:find('"new_local"', 1, true) then
            return nil
        end
        local collector = "tolua_collect_" .. typeName:gsub("::", "__")
        if not collectorUses[collector] then
            localCollectors[#localCollectors + 1] = string.format(
                "static int %s (lua_State* tolua_S)\n{\n %s* self = (%s*) SToluaCollectSelf(tolua_S,\"%s\");\n"
                    .. " Mtolua_delete(self);\n return 0;\n}\n", collector, typeName, typeName, typeName)
        end
        return head .. collector .. tail .. body
    end)
if #localCollectors > 0 then
    local found
    out, found = out:gsub("(\n/%* function to register type %*/\n)", function(line)
        return "\n/* collectors of classes Lua owns only through their constructors */\n"
            .. table.concat(localCollectors, "\n") .. line
    end, 1)
    if found ~= 1 then
        refuse(1, "no type registration to put constructor collectors before")
    end
end

-- Class tests: each class registered with a base gets the test by which tolua.cast may
-- take an object of the base down to it (engine/script/SToluaHandles.h); without one a cast
-- never goes down to that class.
if options.classtests == "on" then
    out = out:gsub('(\n(%s*)tolua_cclass%(tolua_S,"[^"]*","([^"]*)","([^"]+)",[%w_]+%);)',
        function(line, indent, typeName, base)
            return line .. "\n" .. indent .. string.format(
                'SToluaSetClassTest(tolua_S,"%s",SToluaIsA<%s,%s>);', typeName, base, typeName)
        end)
end

-- Read-only variables: tolua++ registers them without a setter and then keeps
-- an assigned value beside the object or in the module, where reads find it
-- while the engine's value stays; the open function ends by guarding them, so
-- that such an assignment raises an error.
do
    local openName = "TOLUA_API int tolua_" .. pkgName .. "_open (lua_State* tolua_S)\n{\n"
    local start = out:find(openName, 1, true)
    local body
    if start then
        body = out:find("\n return 1;\n}\n", start, true)
    end
    if not body then
        refuse(1, "no open function tolua_" .. pkgName .. "_open to guard read-only variables in")
    else
        out = out:sub(1, body) .. " SToluaGuardReadOnly(tolua_S);\n SToluaInstallFastIndex(tolua_S);\n"
            .. " SToluaInstallClassGuards(tolua_S);\n" .. out:sub(body + 1)
    end
end

-- Every push of a bound object through the engine's table of userdata, which no script reaches.
out = out:gsub("tolua_pushusertype_and_takeownership%(", "SToluaPushUserTypeOwned(")
out = out:gsub("tolua_pushusertype%(", "SToluaPushUserType(")

-- Our conversions and collector helper, and no release build of the checks.
local includes
local growthInclude = out:find(GROWTH, 1, true) and '#include "engine/script/SScriptGrowth.h"\n' or ""
out, includes = out:gsub('(#include "tolua%+%+%.h"\n)', function(line)
    return line .. growthInclude
        .. '#include "engine/script/SToluaCalls.h"\n#include "engine/script/SToluaClassGuards.h"\n'
        .. '#include "engine/script/SToluaObjectCache.h"\n#include "engine/script/SToluaPointerTies.h"\n'
        .. '#include "engine/script/SToluaSupport.h"\n'
        .. "#ifdef TOLUA_RELEASE\n"
        .. "#error \"TOLUA_RELEASE drops the argument checks every binding must make\"\n"
        .. "#endif\n"
end, 1)
if includes ~= 1 then
    refuse(1, "no #include \"tolua++.h\" found")
end

if #problems > 0 then
    io.stderr:write(table.concat(problems, "\n"), "\n")
    os.exit(1)
end

local tmpPath = outPath .. ".tmp"
local result = assert(io.open(tmpPath, "wb"))
result:write(out)
result:close()
assert(os.rename(tmpPath, outPath))
