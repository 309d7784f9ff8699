-- Walks the UI script modules and returns one text row per class table, alias, sub-module,
-- function, variable and constant, in the expected surface's form:
--   kind owner name value read-only base collector
-- Class tables are recognised as registered metatables (the registry maps each back to its
-- type name); a class table stored under another name than its own is an alias.
local registry = debug.getregistry()
local rows = {}

local function add(kind, owner, name, value, readOnly, base, collector)
    rows[#rows + 1] = table.concat({kind, owner, name, value or "-", readOnly or "-", base or "-",
                                    collector or "-"}, " ")
end

local function typeName(t)
    local name = registry[t]
    if type(name) == "string" and registry[name] == t then
        return name
    end
    return nil
end

local function baseName(classTable)
    local base = typeName(getmetatable(classTable))
    if base == nil or base == "tolua_commonclass" then
        return "none"
    end
    return base
end

local function shortName(name)
    return name:match("([^:]+)$")
end

local function value(v)
    if type(v) == "number" then
        return string.format("%.14g", v)
    end
    return type(v)
end

local walk

local function variables(path, t)
    local getters = rawget(t, ".get")
    local setters = rawget(t, ".set") or {}
    if type(getters) ~= "table" then
        return
    end
    for name in pairs(getters) do
        add("variable", path, name, nil, setters[name] ~= nil and "rw" or "ro")
    end
end

function walk(path, t)
    variables(path, t)
    for key, v in pairs(t) do
        if type(key) ~= "string" then
            add("key", path, tostring(key), type(v))
        elseif key:sub(1, 2) == "__" or key == ".get" or key == ".set" or key == ".collector" or
            key == "tolua_ubox" then
            -- metamethods and the runtime's own tables (its cache of userdata per object)
        elseif type(v) == "table" then
            local name = typeName(v)
            if name == nil then
                add("module", path, key)
                walk(path .. "." .. key, v)
            elseif shortName(name) ~= key then
                add("alias", path, key, path .. "." .. shortName(name))
            else
                add("class", path, key, name, nil, baseName(v),
                    rawget(v, ".collector") ~= nil and "yes" or "no")
                walk(path .. "." .. key, v)
            end
        elseif type(v) == "function" then
            add("function", path, key)
        elseif type(v) == "number" then
            add("constant", path, key, value(v))
        else
            add("other", path, key, type(v))
        end
    end
end

for _, module in ipairs({"CEGUI", "GameUI", "SLayout"}) do
    local t = rawget(_G, module)
    if type(t) == "table" then
        add("module", "_G", module)
        walk(module, t)
    end
end
table.sort(rows)
return table.concat(rows, "\n")
