#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/ai/SNpcAI.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/actor/TNpcAIFixture.h"

// The AI's actions on a flat map: the AI bench with the recording navigation (a floor at height
// 0 everywhere unless a test takes it away), the owner a runner of figure 1, the points of map 1
// and a path table over them:
//   point 3 (5000, 5000), 4 (6000, 5000) facing 16384, 5 (7000, 5000);
//   path 1: back and forth over 3, 4; path 2: wrapping over 3, 4, 5; path 3: end type 2 over
//   3, 4; path 4: one point; path 5: points of map 2; path 6: wrapping, 25 points declared,
//   way points 3, 4 alternating; path 7: wrapping over 3, 4, turning at point 4 by the path's
//   common operation.
// Traps of map 1: 1 of style 0 at (20000, 2000) with range 100, 2 of style 1 nearer.
// The AI is stepped alone (the action component does not move the NPC): tests place the NPCs.
class TNpcAIActionFixture : public TNpcAIFixture
{
protected:
    void WriteMoreTables() override
    {
        WritePoints(1, {{3000, 4000, 0, 0},
                        {-5, 100, 0, 0},
                        {5000, 5000, 0, 0},
                        {6000, 5000, 0, 16384},
                        {7000, 5000, 0, 0}});
        WritePoints(2, {{3000, 4000, 0, 0}, {1, 1, 0, 0}, {5000, 5000, 0, 0}, {6000, 5000, 0, 0}});
        WriteTable("settings/map/trap/1.txt",
                   {"map_trap_id", "map_trap_shape", "map_trap_x", "map_trap_y", "map_trap_z",
                    "map_trap_traprange", "map_trap_style"},
                   {{"1", "0", "20000", "2000", "0", "100", "0"},
                    {"2", "0", "1500", "2000", "0", "100", "1"}});
        std::vector<TPath> paths{{1, 1, 0, 2, {3, 4}},        {1, 0, 0, 2 + 1, {3, 4, 5}},
                                 {1, 2, 0, 2, {3, 4}},        {1, 0, 0, 1, {3}},
                                 {2, 0, 0, 2, {3, 4}},        {1, 0, 0, 25, Alternating()},
                                 {1, 0, 4, 2, {3, 4}, {0, 2}}};
        WritePaths(paths);
        Maps().UseNavigation();
    }

    void SetUp() override
    {
        TNpcAIFixture::SetUp();
        m_npc = Runner(Enter(1));
    }

    SNpcAI& AI() { return m_npc->GetAICtrl(); }
    TNavigationRecorder& Nav() { return Maps().Navigation(); }

    // One second of the AI alone (one action step, whatever the owner's serial); the AI events
    // it raised.
    std::vector<std::string> Second()
    {
        Journal().Clear();
        for (int32_t i = 0; i < 20; ++i)
            AI().Tick();
        return TakeEvents();
    }

    // The owner stands at (x, y, 0).
    void Place(int32_t x, int32_t y, SNpc* npc = nullptr)
    {
        (npc ? npc : m_npc)->StorePosition(SLogicVectorBase{x, y, 0});
    }

    // The action component's current command: "run(x, y, mode)", "wait(x, y, z, frames)",
    // "stand", "jump", "cast(skill)" or "kind N".
    static std::string Cmd(const SNpc* npc)
    {
        const SNpcAction::SNpcActionCmd& cmd = npc->GetAction().GetCurCmd();
        auto n = [](int32_t v) { return std::to_string(v); };
        switch (cmd.kind)
        {
        case SNpcAction::KIND_RUN:
            return "run(" + n(cmd.param1) + ", " + n(cmd.param2) + ", " + n(cmd.param3) + ")";
        case SNpcAction::KIND_WAIT:
            return "wait(" + n(cmd.param1) + ", " + n(cmd.param2) + ", " + n(cmd.param3) + ", " +
                   n(cmd.param4) + ")";
        case SNpcAction::KIND_STAND:
            return "stand";
        case SNpcAction::KIND_JUMP:
            return "jump";
        case SNpcAction::KIND_SKILL:
            return "cast(" + n(cmd.param1) + ")";
        default:
            return "kind " + n(cmd.kind);
        }
    }
    std::string Cmd() const { return Cmd(m_npc); }

    // "NpcAi:OnReachPathPt(3, SNpc#i, path, point id, index)" of the owner.
    std::string Reached(int32_t path, int32_t pointId, int32_t index) const
    {
        return Event(m_npc, "OnReachPathPt",
                     std::to_string(path) + ", " + std::to_string(pointId) + ", " +
                         std::to_string(index));
    }

    SNpc* m_npc = nullptr;

private:
    struct TPath
    {
        int32_t mapId;
        int32_t endType;
        int32_t commonOp;
        int32_t pointNum;
        std::vector<int32_t> points;
        std::vector<int32_t> ops = {};
    };

    static std::vector<int32_t> Alternating()
    {
        std::vector<int32_t> points;
        for (int32_t i = 0; i < 20; ++i)
            points.push_back(i % 2 == 0 ? 3 : 4);
        return points;
    }

    void WritePaths(const std::vector<TPath>& paths)
    {
        std::vector<std::string> header{"path_id", "path_map_id", "path_end_type",
                                        "path_pointop_type", "path_point_num"};
        for (int32_t i = 0; i < 20; ++i)
        {
            header.push_back("path_pointid_" + Num(i));
            header.push_back("path_pointop_" + Num(i));
        }
        std::vector<std::vector<std::string>> rows;
        for (size_t n = 0; n < paths.size(); ++n)
        {
            const TPath& p = paths[n];
            std::vector<std::string> row{Num(int32_t(n) + 1), Num(p.mapId), Num(p.endType),
                                         Num(p.commonOp), Num(p.pointNum)};
            for (size_t i = 0; i < 20; ++i)
            {
                row.push_back(Num(i < p.points.size() ? p.points[i] : 0));
                row.push_back(Num(i < p.ops.size() ? p.ops[i] : 0));
            }
            rows.push_back(row);
        }
        WriteTable("settings/map/pathset.txt", header, rows);
    }
};
