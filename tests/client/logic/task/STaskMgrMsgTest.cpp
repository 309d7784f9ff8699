#include "client/logic/task/STaskMgr.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SClientDialogMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "tests/client/logic/actor/bench/TBenchPacket.h"
#include "tests/client/logic/task/TTaskBench.h"

namespace
{
// The task state TDoneCount(t) reads from inside a script callback.
SPlayerTask* g_doneCountTasks = nullptr;

// TDoneCount(t): the done count of task t as the callback sees it.
int DoneCountFromScript(lua_State* L)
{
    const auto t = static_cast<uint32_t>(lua_tointeger(L, 1));
    lua_pushinteger(L, g_doneCountTasks ? g_doneCountTasks->GetTaskDoneCnt(t) : -1);
    return 1;
}

// Message 94 on the bench with the NPC pool started: the own player's task
// state, an own NPC (serial 900) and a guard NPC of template 2 in map 1, and
// the StringRes texts of the formatted say texts.
class STaskMgrMsgTest : public TTaskBench
{
protected:
    static constexpr uint32_t OWN_SERIAL = 900;

    void SetUp() override
    {
        TTaskBench::SetUp();
        SClientServices::InstallNpcParts();
        ASSERT_EQ(SNpcSet::InitPool(), 1);
        SClientServices::InstallNpcPoolServices();
        SLogicEnv::Get().npcTaskServices = &NpcTask();
        Journal().SetIndexer("SNpc",
                             [](void* npc) { return static_cast<SNpc*>(npc)->GetPoolIndex(); });
        std::vector<TTaskRow> rows(20);
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i].id = i + 1;
        rows[0].autorunMask = 2;
        WriteTasks(rows);
        TWriteTabTable(
            "./settings/npc/npctemplate.txt",
            {"npcta_id", "npcta_name", "npcta_type", "npcta_npc_autopath_fix"},
            {{"1", "me", "0", "0"}, {"2", "guard", "1", "0"}, {"3", "elder", "2", "5,10,20,30"}});

        WriteTemplates({TMapRow()});
        std::vector<std::string> texts(10, "t");
        texts[5 - 1] = "x%sy%sz%s";
        texts[6 - 1] = "";
        texts[7 - 1] = "%s";
        texts[8 - 1] = "%d|%x|%%|%s|%s|%s|%s";
        WriteTexts(texts);
        LoadTables();
        Script().Remove("G_NpcSet.LoadLevelAttrCircle");
        Script().Remove("G_NpcSet.LoadLevelAttr");
        SNpcSet& npcs = Net().Modules().GetNpcSet();
        m_own = npcs.Create(1, 1, 0, 1, OWN_SERIAL, 0, 1);
        ASSERT_GE(m_own, 0);
        SLMap* map = Maps().LoadMap(1);
        ASSERT_NE(map, nullptr);
        m_guard =
            npcs.CreateNpcInMap(2, 1, map->GetIndex(), {1000, 2000, 0}, 0, 0, 0, 0, "", 0, 0, 0, 1);
        ASSERT_GE(m_guard, 0);
        Task().Init(0);
        ASSERT_EQ(TaskMgr().Init(), 1) << Script().Printed();
        Journal().Clear();
    }

    void TearDown() override
    {
        g_doneCountTasks = nullptr;
        SClientServices::UninstallNpcPoolServices();
        SNpcSet::UnInitPool();
        SClientServices::UninstallNpcParts();
        TTaskBench::TearDown();
    }

    // Hands the message to the module in a buffer of exactly its size, so that
    // the address sanitizer sees any read past it.
    void Send(const std::string& bytes)
    {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        TaskMgr().OnMsg(exact.get(), static_cast<uint32_t>(bytes.size()));
    }

    // Message 94 sub-code 0: the progress, the done count of task 1, then the records and any
    // trailing bytes.
    static std::string TaskState(uint32_t progress, uint8_t doneOfFirst,
                                 const std::vector<uint32_t>& records, size_t trailing = 0)
    {
        TBenchPacket packet(94);
        packet.U8(0).U16(progress).U32(0);
        std::string done(SPlayerTask::DONE_COUNT_SIZE, '\0');
        done[0] = static_cast<char>(doneOfFirst);
        packet.Raw(done);
        for (uint32_t t : records)
        {
            packet.U32(t);
            for (int32_t i = 0; i < 10; ++i)
                packet.I32(i);
        }
        packet.Raw(std::string(trailing, '\x7F'));
        return packet.Bytes();
    }

    // A zero-terminated text as it stands in a message.
    static std::string Z(const std::string& text) { return text + std::string(1, '\0'); }

    std::string Npc(int32_t index) { return "SNpc#" + std::to_string(index); }

    int32_t m_own = -1;
    int32_t m_guard = -1;
};

TEST_F(STaskMgrMsgTest, TaskStateOfExactlyTheFixedPartReplacesEverything)
{
    Task().AddProcTask(3);
    Task().AddProcTask(4);
    const uint32_t ver = TaskMgr().GetProcTaskVer();
    Journal().Clear();
    const std::string state = TaskState(77, 5, {});
    ASSERT_EQ(state.size(), 4104u);
    // Through the communication, as the server's messages come.
    EXPECT_EQ(Net().Deliver(state), 1);
    EXPECT_EQ(Journal().Matching("TaskEnv.OnRmv"),
              (std::vector<std::string>{"TaskEnv.OnRmv(3, 0)", "TaskEnv.OnRmv(4, 0)"}));
    EXPECT_EQ(Task().GetMainTaskProgress(), 77u);
    EXPECT_EQ(Task().GetTaskDoneCnt(1), 5);
    Task().RestartIterTask();
    EXPECT_EQ(Task().IterTask(), 0u);
    EXPECT_EQ(TaskMgr().GetProcTaskVer(), STaskMgr::NextProcTaskVer(ver));

    // A record and 10 bytes that make no record.
    Send(TaskState(78, 6, {9}, 10));
    EXPECT_EQ(Task().IsTaskProc(9), 1);
    Task().RestartIterTask();
    EXPECT_EQ(Task().IterTask(), 9u);
    EXPECT_EQ(Task().IterTask(), 0u);
    EXPECT_EQ(Task().GetProcTaskParam(9, 4), 4);

    // One byte short: ignored.
    Journal().Clear();
    std::string shortState = TaskState(79, 7, {});
    shortState.pop_back();
    Send(shortState);
    EXPECT_EQ(Task().GetMainTaskProgress(), 78u);
    EXPECT_EQ(Task().IsTaskProc(9), 1);
    EXPECT_TRUE(Journal().Take().empty());
}

// Each sub-code needs its fixed part; a shorter message, a sub-code past 13
// or a message without one is ignored without a read outside it.
TEST_F(STaskMgrMsgTest, ShortMessagesAndUnknownSubCodesAreIgnored)
{
    Task().AddProcTask(3);
    Players().lastDlger = m_own;
    Journal().Clear();
    const uint32_t fixed[STaskMgr::MSG_SUB_COUNT] = {4104, 14, 7, 10, 2, 4, 6,
                                                     6,    11, 8, 2,  7, 5, 8};
    for (uint32_t sub = 0; sub < STaskMgr::MSG_SUB_COUNT; ++sub)
    {
        if (fixed[sub] <= 2)
            continue;
        // Fields that would name task 3, NPC 900, say text 7 ...
        std::string message = TBenchPacket(94).U8(sub).U32(3).U32(OWN_SERIAL).Bytes();
        message.resize(fixed[sub] - 1, '\x03');
        message[1] = static_cast<char>(sub);
        Send(message);
        EXPECT_TRUE(Journal().Take().empty()) << sub;
    }
    Send(TBenchPacket(94).U8(14).U32(3).U32(3).U32(3).Bytes());
    Send(TBenchPacket(94).U8(255).U32(3).U32(3).U32(3).Bytes());
    Send(TBenchPacket(94).Bytes());
    TaskMgr().OnMsg(nullptr, 20);
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Task().IsTaskProc(3), 1);
    // Sub-code 10 does nothing at all.
    Send(TBenchPacket(94).U8(10).Bytes());
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(STaskMgrMsgTest, ProcessTaskMessagesReachTheOwnTaskState)
{
    SetNow(2026, 3, 7, 9, 0, 0);
    Send(TBenchPacket(94).U8(7).U32(5).Bytes());
    EXPECT_EQ(Task().IsTaskProc(5), 1);
    Send(TBenchPacket(94).U8(8).U32(5).U8(2).I32(-40).Bytes());
    EXPECT_EQ(Task().GetProcTaskParam(5, 2), -40);
    Send(TBenchPacket(94).U8(1).I32(5).U32(1).I32(30).Bytes());
    EXPECT_EQ(Task().GetProcTaskQuery(5)->GetPassedTime(1), 30);
    // A timer of a task that is no process task changes nothing.
    Send(TBenchPacket(94).U8(1).I32(6).U32(1).I32(30).Bytes());
    Send(TBenchPacket(94).U8(11).U32(5).U8(3).Bytes());
    EXPECT_EQ(Task().GetTaskDoneCnt(5), 3);
    Send(TBenchPacket(94).U8(13).U16(2).I32(-5).Bytes());
    EXPECT_EQ(Task().GetTaskVal(2), -5);
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "TaskEnv.OnAdd(5, 1)",
                                    "TaskEnv.OnUpdate(5, 2)",
                                    "TaskEnv.OnUpdate(5, 1)",
                                    "OnPlayerEvent.OnTaskValChged(2, -5)",
                                }));

    // The new done count is in place when the scripts hear of the removal.
    g_doneCountTasks = &Task();
    lua_register(Script().Env()->GetLuaState(), "TDoneCount", &DoneCountFromScript);
    Script().Hook("TaskEnv.OnRmv", "function(t, reason) SeenDone = TDoneCount(t) end");
    Send(TBenchPacket(94).U8(9).U32(5).U8(2).U8(9).Bytes());
    EXPECT_EQ(Task().IsTaskProc(5), 0);
    EXPECT_EQ(Script().Text("SeenDone"), "9");
    EXPECT_EQ(Journal().Matching("TaskEnv.OnRmv"), std::vector<std::string>{"TaskEnv.OnRmv(5, 2)"});
}

TEST_F(STaskMgrMsgTest, OwnMessagesNeedTheOwnPlayer)
{
    Players().clientPlayer = -1;
    Send(TaskState(77, 5, {9}));
    Send(TBenchPacket(94).U8(7).U32(5).Bytes());
    Send(TBenchPacket(94).U8(13).U16(2).I32(-5).Bytes());
    Send(TBenchPacket(94).U8(3).U32(1).U32(1).Raw(Z("hi")).Bytes());
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Task().IsTaskProc(5), 0);
    EXPECT_EQ(Task().GetMainTaskProgress(), 0u);
}

TEST_F(STaskMgrMsgTest, NpcTaskMarksAndGuardNpcs)
{
    Send(TBenchPacket(94).U8(2).U32(OWN_SERIAL).U8(5).Bytes());
    Send(TBenchPacket(94).U8(2).U32(12345).U8(5).Bytes());
    EXPECT_EQ(Journal().Take(),
              std::vector<std::string>{"NpcTask.SetTaskState(" + std::to_string(m_own) + ", 5)"});

    const std::string refreshGuard = "NpcTask.RefreshHeadInfo(" + std::to_string(m_guard) + ")";
    TaskMgr().ResCurGuardNpcId(2);
    EXPECT_EQ(TaskMgr().GetCurGuardNpcId(), 2u);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{refreshGuard});
    TaskMgr().ResCurGuardNpcId(2);
    EXPECT_TRUE(Journal().Take().empty());
    // Template 3 has no NPC in the world: only the old guard is refreshed.
    TaskMgr().ResCurGuardNpcId(3);
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{refreshGuard});
    TaskMgr().ResCurGuardNpcId(0);
    EXPECT_TRUE(Journal().Take().empty());
    TaskMgr().ResCurGuardNpcId(2);
    TaskMgr().OnExit();
    EXPECT_EQ(TaskMgr().GetCurGuardNpcId(), 0u);
}

TEST_F(STaskMgrMsgTest, NpcTargetsComeFromTheNpcModule)
{
    SAutoPathDesc* path = TaskMgr().PathDescToDetail(1, task_autofind_npc, "3");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->MapId, 5u);
    EXPECT_EQ(path->PosX, 10);
    EXPECT_EQ(path->PosY, 20);
    EXPECT_EQ(path->PosZ, 30);
    EXPECT_EQ(path->NpcId, 3u);
    EXPECT_EQ(path->PosId, 0u);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(1, task_autofind_npc, "3"), 1);
    // A template that cannot be located.
    EXPECT_EQ(TaskMgr().PathDescToDetail(1, task_autofind_npc, "1"), nullptr);
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(1, task_autofind_npc, "1"), 0);
    EXPECT_EQ(TaskMgr().PathDescToDetail(1, task_autofind_npc, "x"), nullptr);
    // Task 2 lacks the autorun bit.
    EXPECT_EQ(TaskMgr().NeedProcessAutorun(2, task_autofind_npc, "3"), 0);
}

TEST_F(STaskMgrMsgTest, FixedDialoguesGoToTheScriptsWithTheirFurtherTexts)
{
    Script().Hook("DiagEnv.ShowFixDlg",
                  "function(npc, a, text, b, further) "
                  "Further = #further .. ':' .. table.concat(further, '|') end");
    Players().lastDlger = m_own;
    Send(TBenchPacket(94).U8(3).U32(11).U32(7).Raw(Z("hello")).Bytes());
    EXPECT_EQ(Journal().Take(),
              (std::vector<std::string>{
                  "PlayerCtr.TriggerAutoActScript()",
                  "Player.RegUIPos(0)",
                  "DiagEnv.ShowFixDlg(" + Npc(m_own) + ", 11, \"hello\", 7, table)",
              }));
    EXPECT_EQ(Script().Text("Further"), "0:");

    // Further texts up to the end; the last one needs no terminator.
    Send(TBenchPacket(94).U8(3).U32(11).U32(7).Raw(Z("hello") + Z("a") + Z("") + "b").Bytes());
    EXPECT_EQ(Script().Text("Further"), "3:a||b");
    // Without any text byte the text is empty.
    Journal().Clear();
    Send(TBenchPacket(94).U8(3).U32(11).U32(7).Bytes());
    EXPECT_EQ(
        Journal().Matching("DiagEnv"),
        std::vector<std::string>{"DiagEnv.ShowFixDlg(" + Npc(m_own) + ", 11, \"\", 7, table)"});
    EXPECT_EQ(Script().Text("Further"), "0:");

    // B = 0 clears the NPC reference first: no NPC is shown.
    Journal().Clear();
    Send(TBenchPacket(94).U8(3).U32(11).U32(0).Raw(Z("bye")).Bytes());
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "PlayerCtr.TriggerAutoActScript()",
                                    "Player.RegUIPos(0)",
                                    "Player.ResetTarget(0)",
                                    "DiagEnv.ShowFixDlg(nil, 11, \"bye\", 0, table)",
                                }));

    // A pending automatic act takes the dialogue's place.
    Control().autoAct = 1;
    Send(TBenchPacket(94).U8(3).U32(11).U32(7).Raw(Z("hello")).Bytes());
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"PlayerCtr.TriggerAutoActScript()"});
}

TEST_F(STaskMgrMsgTest, SayTextsAndTheDialogueEnd)
{
    Send(TBenchPacket(94).U8(4).Bytes());
    Send(TBenchPacket(94).U8(5).U16(40000).Raw(Z("plain")).Bytes());
    Send(TBenchPacket(94).U8(5).U16(3).Raw("open").Bytes());
    Send(TBenchPacket(94).U8(5).U16(3).Bytes());
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "OnDialogEvent.OnClose()",
                                    "DiagEnv.ShowSayDlg(40000, \"plain\")",
                                    "DiagEnv.ShowSayDlg(3, \"open\")",
                                    "DiagEnv.ShowSayDlg(3, \"\")",
                                }));
}

TEST_F(STaskMgrMsgTest, FormattedSayTextsFillTheTableFormatSafely)
{
    auto say = [](uint32_t id, const std::string& texts)
    { return TBenchPacket(94).U8(6).U16(9).U16(id).Raw(texts).Bytes(); };
    Send(say(5, Z("a") + Z("b")));
    // A missing or empty format shows nothing.
    Send(say(999, Z("a")));
    Send(say(6, Z("a")));
    // Up to four texts; server texts are never formats; other sequences stay as written.
    Send(say(8, Z("%s") + Z("%n") + Z("c") + Z("d") + Z("e")));
    // The last text may end with the message.
    Send(say(7, "tail"));
    EXPECT_EQ(Journal().Take(), (std::vector<std::string>{
                                    "DiagEnv.ShowSayDlg(9, \"xaybz\")",
                                    "DiagEnv.ShowSayDlg(9, \"%s|%x|%|%n|c|d|\")",
                                    "DiagEnv.ShowSayDlg(9, \"tail\")",
                                }));
    // The result is cut to the 2048-byte buffer.
    Script().Hook("DiagEnv.ShowSayDlg", "function(c, text) SaidLength = #text end");
    Send(say(7, Z(std::string(3000, 'q'))));
    EXPECT_EQ(Script().Text("SaidLength"), "2047");
}
} // namespace
