-- Start-up chunk of every script environment, run once when the environment
-- opens its debugger package. The table Tolvek and its engine functions exist
-- already; the engine adds GetLocal, SetLocal, GetUpValue and SetUpValue to
-- Tolvek.Debug right after this chunk.

-- The accessor of each script container kind (1 to 12) of a script object.
local tbScriptObjContainerKey = {
    "GetContainerAsObjIntMap",
    "GetContainerAsObjUIntMap",
    "GetContainerAsObjStrMap",
    "GetContainerAsObjVector",
    "GetContainerAsObjList",
    "GetContainerAsIntList",
    "GetContainerAsUIntList",
    "GetContainerAsStringList",
    "GetContainerAsIntVector",
    "GetContainerAsUIntVector",
    "GetContainerAsUIntIntMap",
    "GetContainerAsBinaryVector",
}

-- Guards the global table: with 0 no new global can be created any more
-- (existing ones still change), with anything else the guard goes.
function Tolvek.GlobalModiMode(nEnable)
    if nEnable == 0 then
        setmetatable(_G, {
            __newindex = function(t, k, v)
                print("Can't create global var...")
            end,
        })
    else
        setmetatable(_G, nil)
    end
end

-- Runs a file unless it has already run without error.
function Tolvek.Require(filename)
    if Tolvek.IsLoaded(filename) == 0 then
        Tolvek.Dofile(filename)
    end
end

-- Evaluation in the scope of a stack frame, for the debugger. StackFrame is
-- the frame being inspected, FrameEnv the environment of its function;
-- C2SRPCGate and S2CRPCGate are the objects that debugger calls go through.
Tolvek.Debug = {
    StackFrame = nil,
    FrameEnv = nil,
    C2SRPCGate = nil,
    S2CRPCGate = nil,
}

-- The metatable of an evaluation scope: names are the frame's locals, then
-- its function's upvalues, then the fields of the function's environment.
Tolvek.Debug.ExcEnvMt = {
    __index = function(t, name)
        local Debug = Tolvek.Debug
        local value = Debug.GetLocal(name)
        if value ~= nil then
            return value
        end
        value = Debug.GetUpValue(name)
        if value ~= nil then
            return value
        end
        if Debug.FrameEnv ~= nil then
            return rawget(Debug.FrameEnv, name)
        end
        return nil
    end,
    __newindex = function(t, name, value)
        local Debug = Tolvek.Debug
        if Debug.SetLocal(name, value) == 1 then
            return
        end
        if Debug.SetUpValue(name, value) == 1 then
            return
        end
        if Debug.FrameEnv ~= nil then
            rawset(Debug.FrameEnv, name, value)
        end
    end,
}

-- The type and the text of a value; a table is written as {[k]=v,...}.
function Tolvek.Debug.DumpExp(exp)
    local valueText
    if type(exp) == "table" then
        local parts = {}
        for k, v in pairs(exp) do
            parts[#parts + 1] = "[" .. tostring(k) .. "]=" .. tostring(v)
        end
        valueText = "{" .. table.concat(parts, ",") .. "}"
    else
        valueText = tostring(exp)
    end
    return tolua.type(exp), valueText
end

-- Runs a compiled chunk in a fresh evaluation scope.
local function RunAtLayer(chunk)
    setfenv(chunk, setmetatable({}, Tolvek.Debug.ExcEnvMt))
    return pcall(chunk)
end

-- The type and text of an expression evaluated in the frame's scope;
-- "Unkown", "Unkown" when it does not compile or fails.
function Tolvek.Debug:ExpParseToDumpAtLayer(exp_str)
    local chunk = loadstring("return " .. exp_str)
    if chunk == nil then
        return "Unkown", "Unkown"
    end
    local ok, result = RunAtLayer(chunk)
    if not ok then
        return "Unkown", "Unkown"
    end
    return Tolvek.Debug.DumpExp(result)
end

-- Runs a text in the frame's scope; a compile error is ignored, a run-time
-- error printed.
function Tolvek.Debug:DoStringAtLayer(str)
    local chunk = loadstring(str)
    if chunk == nil then
        return
    end
    local ok, message = RunAtLayer(chunk)
    if not ok then
        print(message)
    end
end

-- The fillers behind FromTable of the script containers and script objects:
-- each takes the table and the container or object to fill, and hands the
-- elements over one engine call at a time. A typed call that refuses an
-- element raises an error, which ends the fill there.

-- Lists and vectors of numbers or texts: the array part, in order.
function Tolvek.TableFillContainerNorm(tb, container)
    for _, value in ipairs(tb) do
        container:PushBack(value)
    end
end

-- The map of numbers: every pair.
function Tolvek.TableFillContainerMap(tb, container)
    for key, value in pairs(tb) do
        container:SetVal(key, value)
    end
end

-- The object list and vector: objects are handed over, tables become new
-- objects; other elements are skipped.
function Tolvek.TableFillContainerNormObj(tb, container)
    for _, value in ipairs(tb) do
        local kind = type(value)
        if kind == "userdata" then
            container:PushBack(value)
        elseif kind == "table" then
            container:CreateAddBack():FromTable(value)
        end
    end
end

-- The binary vector: a table marked Recursive holds copies, whose bytes go
-- into new packers; otherwise the packers themselves are handed over.
function Tolvek.TableFillContainerNormBin(tb, container)
    local recursive = tb.Recursive
    for _, value in ipairs(tb) do
        if recursive then
            local packer = container:CreateAddBack()
            packer:ChkReinit(value:GetPackedSize(), 1)
            packer:WriteBinary(value)
        else
            container:PushBack(value)
        end
    end
end

-- The object maps: every pair; objects are handed over, tables become new
-- objects; other elements are skipped.
function Tolvek.TableFillContainerObjMap(tb, container)
    for key, value in pairs(tb) do
        local kind = type(value)
        if kind == "userdata" then
            container:SetVal(key, value)
        elseif kind == "table" then
            container:CreateAdd(key):FromTable(value)
        end
    end
end

-- A script object: every property array is reset to the table's count (0
-- when the part is missing) and refilled; containers are rebuilt by kind.
function Tolvek.TableFileScriptObject(tb, obj)
    local tbNum = tb.tbNum
    if tbNum then
        obj:ResetNumProbCnt(tbNum.nCnt)
        for i = 0, tbNum.nCnt - 1 do
            obj:SetNumAsUInt(i, tbNum[i])
        end
    else
        obj:ResetNumProbCnt(0)
    end

    local tbStr = tb.tbStr
    if tbStr then
        obj:ResetStringProbCnt(tbStr.nCnt)
        for i = 0, tbStr.nCnt - 1 do
            obj:SetStr(i, tbStr[i])
        end
    else
        obj:ResetStringProbCnt(0)
    end

    local tbBins = tb.tbBins
    if tbBins then
        obj:ResetBinaryProbCnt(tbBins.nCnt)
        for i = 0, tbBins.nCnt - 1 do
            local bin = tbBins[i]
            local packer = obj:BinPack(i)
            packer:ChkReinit(bin:GetPackedSize(), 1)
            packer:WriteBinary(bin)
        end
    else
        obj:ResetBinaryProbCnt(0)
    end

    local tbCnt = tb.tbCnt
    if tbCnt then
        obj:ResetContainerCnt(tbCnt.nCnt)
        for i = 0, tbCnt.nCnt - 1 do
            local entry = tbCnt[i]
            local accessor = tbScriptObjContainerKey[entry.uType]
            if accessor then
                obj:ResetContainer(i, entry.uType)
                obj[accessor](obj, i):FromTable(entry.tbData)
            end
        end
    else
        obj:ResetContainerCnt(0)
    end
end

print = Tolvek.Print
loadfile = Tolvek.Loadfile
dofile = Tolvek.Dofile
module = nil
require = Tolvek.Require
