// The records that the scripts make and the graphics facade receives are one type each: a record
// a script makes and one that code seeing only the facade's header makes by default hold the
// same values. This program builds both kinds beside the facade's code, so a second record of
// the same name (whose constructor the linker may keep in place of the other) shows on one side
// or the other.
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphic/facade/SWorldParameters.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

namespace
{

std::string RecordText(int64_t a, int64_t b, int64_t c)
{
    return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
}

std::string RecordText(const SPosParameter& p)
{
    return RecordText(p.nX, p.nY, p.nZ);
}

std::string RecordText(const SRotParameter& r)
{
    return RecordText(r.nPitch, r.nYaw, r.nRoll);
}

std::string RecordText(const SShakeNodeProperty& s)
{
    return RecordText(s.uDuration, s.Power, s.FreqPower);
}

// A name field as the count of its non-zero characters.
template <size_t N> std::string SetCodes(const char (&codes)[N])
{
    size_t set = 0;
    for (char code : codes)
        set += code != 0 ? 1 : 0;
    return std::to_string(set);
}

std::string RecordText(const SNodeActionLoop& n)
{
    return SetCodes(n.ActionName) + " " + std::to_string(n.uLoopTriggerIdx);
}

std::string RecordText(const SShortDistanceMoveDesc& m)
{
    return RecordText(m.SrcRelativeDistance) + "|" + RecordText(m.DstRelativeDistance) + "|" +
           RecordText(m.SrcRelativeRotation) + "|" + RecordText(m.DstRelativeRotation) + "|" +
           std::to_string(m.Speed) + "|" + RecordText(m.SrcViewFocusPosition) + "|" +
           RecordText(m.DstViewFocusPosition) + "|" + RecordText(m.DstPointPosition) + "|" +
           RecordText(m.SrcPointPosition) + "|" + std::to_string(m.MinLimitedTime);
}

// Records the scripts never make: every byte of a new one is zero.
template <typename T> std::string RecordBytesSet(const T& record)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &record, sizeof(T));
    size_t set = 0;
    for (unsigned char byte : bytes)
        set += byte != 0 ? 1 : 0;
    return std::to_string(set) + " bytes set";
}

// The text of a record made by default in C++, both ways: value-initialised and
// default-initialised. The default-initialised one is made over storage filled first, so that a
// field the record leaves without an initialiser shows the fill rather than a lucky zero.
template <typename T> std::string MadeInCpp(std::function<std::string(const T&)> text)
{
    const T valueInitialised{};
    const std::string value = text(valueInitialised);
    alignas(T) unsigned char storage[sizeof(T)];
    std::memset(storage, 0xA5, sizeof(storage));
    T* made = new (storage) T;
    const std::string byDefault = text(*made);
    made->~T();
    return value == byDefault ? value : value + " / by default " + byDefault;
}

struct TRecordCase
{
    const char* record;
    std::function<std::string()> madeInCpp;
    std::string expected;
};

template <typename T> std::function<std::string()> InCpp()
{
    return [] { return MadeInCpp<T>([](const T& r) { return RecordText(r); }); };
}

template <typename T> std::function<std::string()> BytesInCpp()
{
    return [] { return MadeInCpp<T>([](const T& r) { return RecordBytesSet(r); }); };
}

const std::vector<TRecordCase>& ScriptRecords()
{
    static const std::vector<TRecordCase> cases = {
        {"SShakeNodeProperty", InCpp<SShakeNodeProperty>(), "600 100 100"},
        {"SPosParameter", InCpp<SPosParameter>(), "0 0 0"},
        {"SRotParameter", InCpp<SRotParameter>(), "0 0 0"},
        {"SNodeActionLoop", InCpp<SNodeActionLoop>(), "0 0"},
        {"SShortDistanceMoveDesc", InCpp<SShortDistanceMoveDesc>(),
         "0 0 0|0 0 0|0 0 0|0 0 0|0|0 0 0|0 0 0|0 0 0|0 0 0|1000"},
    };
    return cases;
}

// The records' texts in the scripts, in the same shapes as RecordText.
constexpr const char* SCRIPT_TEXTS =
    "function Three(a, b, c) return a .. ' ' .. b .. ' ' .. c end "
    "function Pos(p) return Three(p.nX, p.nY, p.nZ) end "
    "function Rot(r) return Three(r.nPitch, r.nYaw, r.nRoll) end "
    "function SetCodes(codes, size) local set = 0 "
    "  for i = 0, size - 1 do if codes[i] ~= 0 then set = set + 1 end end return set end "
    "RecordText = { "
    "  SShakeNodeProperty = function(s) return Three(s.uDuration, s.Power, s.FreqPower) end, "
    "  SPosParameter = Pos, SRotParameter = Rot, "
    "  SNodeActionLoop = function(n) return SetCodes(n.ActionName, 64) .. ' ' .. "
    "    n.uLoopTriggerIdx end, "
    "  SShortDistanceMoveDesc = function(m) return table.concat({Pos(m.SrcRelativeDistance), "
    "    Pos(m.DstRelativeDistance), Rot(m.SrcRelativeRotation), Rot(m.DstRelativeRotation), "
    "    m.Speed, Pos(m.SrcViewFocusPosition), Pos(m.DstViewFocusPosition), "
    "    Pos(m.DstPointPosition), Pos(m.SrcPointPosition), m.MinLimitedTime}, '|') end }";

class RepresentRecordDefaultsTest : public ClientScriptTest
{
protected:
    void SetUp() override { Run(SCRIPT_TEXTS); }
};

TEST_F(RepresentRecordDefaultsTest, ANewRecordReadsTheSameInTheScriptsAndBesideTheFacade)
{
    for (const TRecordCase& c : ScriptRecords())
    {
        const std::string record = c.record;
        for (const std::string& made : {record + "()", record + ":new_local()"})
            EXPECT_EQ(c.expected, Eval("RecordText." + record + "(" + made + ")")) << made;
        EXPECT_EQ(c.expected, c.madeInCpp()) << record << " made in C++";
    }
}

TEST_F(RepresentRecordDefaultsTest, RecordsOnlyTheLogicAndTheFacadeMakeStartAllZero)
{
    const std::vector<TRecordCase> cases = {
        {"SNodeMoveTypeDesc", BytesInCpp<SNodeMoveTypeDesc>(), "0 bytes set"},
        {"SFreeControlCurveDesc", BytesInCpp<SFreeControlCurveDesc>(), "0 bytes set"},
        {"SShakeCameraProperty", BytesInCpp<SShakeCameraProperty>(), "0 bytes set"},
    };
    for (const TRecordCase& c : cases)
        EXPECT_EQ(c.expected, c.madeInCpp()) << c.record;
}

} // namespace
