/*
 * Plays the navigation engine for logic tests: a test presets the public answer fields, runs the
 * logic against this object, then reads `calls` to see what was asked and in which order. A
 * geometry query first stores its arguments, then fills the caller's outputs from the presets and
 * returns a preset code, so nothing is computed from a real scene. The presets stay in force until
 * the test changes them, and `calls` only grows. The conversions between world and logic space
 * leave no record.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sceneapi/INavigation.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// A navigation that records every query with its arguments and answers
// with the results and hit records the test sets.
class TNavigationRecorder : public TNavigationDefaults
{
public:
    // One shape serves all the recorded queries, and what a query lacks stays empty: the float
    // queries leave `start` and `end` at their defaults, the integer ones leave `floats` empty.
    // The calls fill it by position in braces, so the order of the fields must not change without
    // them.
    struct Call
    {
        std::string name;
        // A copy taken at the time of the call, so a query object the caller reuses later does not
        // alter the record. It also means that callers must pass a non-null query.
        SNavQuery query;
        SLogicVectorBase start;
        SLogicVectorBase end;
        // The integer arguments after the points (or coordinates), in order.
        std::vector<int32_t> ints;
        // The float arguments in the order of the signature, points first and the two extras last.
        std::vector<float> floats;
    };

    // What the next calls return and write.
    int32_t result = 1;
    // Copied whole into the caller's record by the height, move, line and point queries, even when
    // the code they return is 0.
    SNavHit hit;
    int32_t floorHeight = 0; // written by GetLogicHeight when `floorFound`
    int32_t floorFound = 1;
    std::vector<SLogicVectorBase> path; // written by FindPath
    float reached[3] = {0, 0, 0};       // written by the float move tests
    // Open ground: CheckMove and CheckLogicLine reach the end they are given (the rest of `hit`
    // as set).
    bool freeMoves = false;
    // CheckPoint's answer when 0 or more (what the point stands on), else `result`.
    int32_t pointResult = -1;

    // Not cleared between phases of a test; clear it by hand to look only at later queries.
    std::vector<Call> calls;
    int32_t refCount = 1;

    uint32_t AddRef() override { return static_cast<uint32_t>(++refCount); }
    // The test owns the object: the count is only watched.
    uint32_t Release() override { return static_cast<uint32_t>(--refCount); }
    uint32_t GetRefCount() override { return static_cast<uint32_t>(refCount); }

    // `height` is read before it is written: its incoming value is recorded as the third
    // coordinate of `start`. Called with x 10, y 20 and a height of 5 while `floorHeight` is 30,
    // it records {10, 20, 5} and leaves 30 in `height`.
    int32_t GetLogicHeight(int32_t x, int32_t y, SNavQuery* query, SNavHit* out, int32_t* height,
                           int32_t z, int32_t value, int32_t mode) override
    {
        calls.push_back({"GetLogicHeight", *query, {x, y, *height}, {}, {z, value, mode}, {}});
        *out = hit;
        // Without a floor the caller's height keeps its incoming value. The answer here is
        // `floorFound`; `result` plays no part.
        if (floorFound)
            *height = floorHeight;
        return floorFound;
    }

    int32_t FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                     SLogicVectorBase* points, int32_t maxPoints, int32_t* count, int32_t reserved,
                     SNavQuery* query, int32_t mask, int32_t value, int32_t reserved2,
                     int32_t mode) override
    {
        calls.push_back({"FindPath",
                         *query,
                         from,
                         to,
                         {maxPoints, reserved, mask, value, reserved2, mode},
                         {}});
        // A failed search leaves both `points` and `count` as the caller had them.
        if (!result)
            return 0;
        int32_t n = 0;
        // At most `maxPoints` points are copied, while `count` gets the size of the whole preset
        // path: with 5 points set and room for 3, three are written and `count` is 5.
        for (; n < static_cast<int32_t>(path.size()) && n < maxPoints; ++n)
            points[n] = path[static_cast<size_t>(n)];
        *count = static_cast<int32_t>(path.size());
        return 1;
    }

    int32_t GetGroundHeights(float* outX, float* outY, float* outZ, float x, float y, float z,
                             float toX, float toY, float extra0, float extra1, SNavQuery* query,
                             int32_t a, int32_t b, int32_t c) override
    {
        // The coordinates go into `floats`: x, y, z at 0 to 2, the target at 3 and 4, the extras
        // at 5 and 6. `reached` is written whatever `result` says.
        calls.push_back(
            {"GetGroundHeights", *query, {}, {}, {a, b, c}, {x, y, z, toX, toY, extra0, extra1}});
        *outX = reached[0];
        *outY = reached[1];
        *outZ = reached[2];
        return result;
    }

    int32_t GetGroundPoint(float* outX, float* outY, float* outZ, float x, float y, float z,
                           float toX, float toY, float toZ, float extra0, float extra1,
                           SNavQuery* query, int32_t a, int32_t b, int32_t c) override
    {
        // The target has a z here, so the extras sit at 6 and 7 of `floats`, one place later than
        // for GetGroundHeights.
        calls.push_back({"GetGroundPoint",
                         *query,
                         {},
                         {},
                         {a, b, c},
                         {x, y, z, toX, toY, toZ, extra0, extra1}});
        *outX = reached[0];
        *outY = reached[1];
        *outZ = reached[2];
        return result;
    }

    int32_t CheckMove(const SLogicVectorBase& start, const SLogicVectorBase& end, SNavQuery* query,
                      int32_t distance, SNavHit* out, int32_t value, int32_t mode, int32_t extra0,
                      int32_t extra1) override
    {
        calls.push_back(
            {"CheckMove", *query, start, end, {distance, value, mode, extra0, extra1}, {}});
        *out = hit;
        // Must follow the copy of `hit`, which would otherwise overwrite the end point. Only the
        // point changes; the return value is still `result`, so a test wanting open ground sets
        // that too.
        if (freeMoves)
            out->point = end;
        return result;
    }

    int32_t CheckLogicLine(const SLogicVectorBase& start, const SLogicVectorBase& end,
                           SNavQuery* query, SNavHit* out, int32_t kind, int32_t value,
                           int32_t mode) override
    {
        calls.push_back({"CheckLogicLine", *query, start, end, {kind, value, mode}, {}});
        *out = hit;
        if (freeMoves)
            out->point = end;
        return result;
    }

    int32_t CheckLine(const SLogicVectorBase& start, const SLogicVectorBase& end, SNavQuery* query,
                      SNavHit* out, int32_t value, int32_t mode) override
    {
        // `freeMoves` has no effect on this query: the caller sees the point of `hit` as set.
        calls.push_back({"CheckLine", *query, start, end, {value, mode}, {}});
        *out = hit;
        return result;
    }

    int32_t CheckPoint(const SLogicVectorBase& position, SNavQuery* query, SNavHit* out,
                       int32_t value, int32_t mode) override
    {
        calls.push_back({"CheckPoint", *query, position, {}, {value, mode}, {}});
        *out = hit;
        // 0 is a real answer here, which is why the unset value is -1: with `pointResult` 0 and
        // `result` 1, this returns 0 while the moves still return 1.
        return pointResult >= 0 ? pointResult : result;
    }

    // The render side's conversions are not asked by the logic geometry.
    SVector3 LogicToWorld(const int32_t*) override { return SVector3::ZERO; }
    SVector3 LogicToWorldF(const float*) override { return SVector3::ZERO; }
    // The two world-to-logic conversions leave the caller's output untouched.
    void WorldToLogic(const SVector3&, int32_t*) override {}
    void WorldToLogicF(const SVector3&, float*) override {}
    SVector3 GetLogicOrigin() override { return SVector3::ZERO; }
    void PrepareLoad() override {}
};
