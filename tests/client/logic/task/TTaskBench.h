#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/task/STaskMgr.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/actor/bench/TActorBench.h"
#include "tests/client/logic/task/TTaskFakes.h"

// The process's local time zone set for an object's life ("UTC",
// "Europe/Berlin"); the previous one comes back at the end.
class TTimeZone
{
public:
    explicit TTimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TTimeZone()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TTimeZone(const TTimeZone&) = delete;
    TTimeZone& operator=(const TTimeZone&) = delete;

private:
    bool m_hadOld = false;
    std::string m_old;
};

// A task table row with the columns the task system reads.
struct TTaskRow
{
    uint32_t id = 0;
    std::string name;
    int32_t flags = 0;
    int32_t group = 0;
    int32_t enabled = 1;
    int32_t category = 2;
    int32_t dateType = 1;
    std::string dateParam;
    std::string timeParam;
    int32_t direactive = 0;
    int32_t doneLimit = -1;
    int32_t publish = 1;
    int32_t scheduleVal = 0;
    int32_t appType = 0;
    int32_t autorunMask = 0;
    int32_t recommandLv = -1;
    int32_t dialogFlag = 0;
};

// An activity table row.
struct TActivityRow
{
    int32_t dateType = 0;
    std::string beginDate;
    std::string beginTime;
};

// A task value description row.
struct TTaskValRow
{
    int32_t clientChgable = 0;
    std::string moneyDesc;
};

// The bench of the task tests: the actor bench with the task fakes (own
// player 0 owning `Players().task`, player control, NPC task marks, movie
// dialogues, team), the task and dialogue callback tables recorded, the task
// preload script written, the task requests known by name. Fixture tables
// are written with the Write* helpers and loaded with LoadTables.
class TTaskBench : public TActorBench
{
protected:
    void SetUp() override
    {
        TActorBench::SetUp();
        Fakes().players.reset();
        Fakes().control.reset();
        m_players.emplace(&Journal());
        m_control.emplace(&Journal());
        m_npcTask.emplace(&Journal());
        m_dialogs.emplace(&Journal());
        m_team.emplace();
        for (const char* table :
             {"TaskEnv", "OnTaskEvent", "OnAppEvent", "OnCombatEvent", "DiagEnv", "OnDialogEvent"})
            Script().Record(table);
        Script().DeclareTypes({"SItem", "STaskMgr"});
        WriteGameFile(TASK_PRELOAD, "TaskPreloaded = (TaskPreloaded or 0) + 1\n");
        // The only item pushed is the task module's condition item: "SItem#0".
        Journal().SetIndexer("SItem", [](void*) { return 0; });
        Net().KnowRequests({"ReqRcvT", "ReqRcvTTm", "RspRcvT", "CancelRcv", "ReqAbandonT",
                            "ReqShareT", "RspRwordT", "NtyTskEvt", "ReqChgTaskVal"});
        Journal().Clear();
    }

    void TearDown() override
    {
        m_team.reset();
        m_dialogs.reset();
        m_npcTask.reset();
        m_control.reset();
        m_players.reset();
        SSetPlayerSetSvrTime(0);
        TActorBench::TearDown();
    }

    static constexpr const char* TASK_PRELOAD = "scripts/task/preload_c.lua";

    TFakeTaskPlayers& Players() { return *m_players; }
    TFakeTaskPlayerCtr& Control() { return *m_control; }
    SPlayerTask& Task() { return m_players->task; }
    TFakeMovieDialogs& Dialogs() { return *m_dialogs; }
    TFakeTeam& Team() { return *m_team; }
    STaskMgr& TaskMgr() { return Net().Modules().GetTaskMgr(); }

    static void WriteTasks(const std::vector<TTaskRow>& rows)
    {
        std::vector<std::vector<std::string>> cells;
        for (const TTaskRow& r : rows)
            cells.push_back({std::to_string(r.id), r.name, std::to_string(r.flags),
                             std::to_string(r.group), std::to_string(r.enabled),
                             std::to_string(r.category), std::to_string(r.dateType), r.dateParam,
                             r.timeParam, std::to_string(r.direactive), std::to_string(r.doneLimit),
                             std::to_string(r.publish), std::to_string(r.scheduleVal),
                             std::to_string(r.appType), std::to_string(r.autorunMask),
                             std::to_string(r.recommandLv), std::to_string(r.dialogFlag)});
        TWriteTabTable("./settings/task/task.txt",
                       {"id", "name", "flags", "group", "enabled", "category", "datetype",
                        "dateparam", "timeparam", "direactive", "taskdonelimit", "publish",
                        "scheduleval", "apptype", "autorunmask", "recommandlv", "task_dialog_flag"},
                       cells);
    }

    // The StringRes texts: id n is texts[n - 1].
    static void WriteTexts(const std::vector<std::string>& texts)
    {
        std::string file = "STRING\r\n\r\n";
        for (const std::string& text : texts)
            file += text + "\r\n";
        WriteGameFile("settings/stringres.txt", file);
    }

    static void WriteActivities(const std::vector<TActivityRow>& rows)
    {
        std::vector<std::vector<std::string>> cells;
        for (const TActivityRow& r : rows)
            cells.push_back({std::to_string(r.dateType), r.beginDate, r.beginTime});
        TWriteTabTable("./settings/player/activity.txt",
                       {"activity_date_type", "activity_begin_date", "activity_begin_time"}, cells);
    }

    static void WriteTaskVals(const std::vector<TTaskValRow>& rows)
    {
        std::vector<std::vector<std::string>> cells;
        for (const TTaskValRow& r : rows)
            cells.push_back({"0", std::to_string(r.clientChgable), r.moneyDesc});
        TWriteTabTable("./settings/dummy/taskvaldesc.txt",
                       {"taskval_syncable", "taskval_clientchgable", "taskval_dscasmoney"}, cells);
    }

    // The unix time of a local date and time in the current zone.
    static int64_t LocalTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                             int32_t second)
    {
        SDATETIME at;
        at.Year = year;
        at.Month = month;
        at.Day = day;
        at.Hour = hour;
        at.Minute = minute;
        at.Second = second;
        return SFromDataTime(&at);
    }

    // The device clock, the frame's time and the server's time all show that local time.
    static void SetNow(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                       int32_t second)
    {
        const int64_t now = LocalTime(year, month, day, hour, minute, second);
        STimeSetTestTime(now);
        SRefreshUnixTimeStamp();
        SSetPlayerSetSvrTime(static_cast<uint32_t>(now));
    }

    // The recording task services of the NPCs (the NPC pool installs the real ones).
    TFakeNpcTask& NpcTask() { return *m_npcTask; }

private:
    std::optional<TFakeTaskPlayers> m_players;
    std::optional<TFakeTaskPlayerCtr> m_control;
    std::optional<TFakeNpcTask> m_npcTask;
    std::optional<TFakeMovieDialogs> m_dialogs;
    std::optional<TFakeTeam> m_team;
};
