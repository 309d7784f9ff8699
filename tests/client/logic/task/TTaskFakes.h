#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IMovieDialogServices.h"
#include "client/logic/services/INpcTaskServices.h"
#include "client/logic/task/SPlayerTask.h"
#include "client/logic/world/ITeamServices.h"
#include "tests/client/logic/actor/bench/TBenchJournal.h"
#include "tests/client/logic/world/TWorldFakes.h"

// Recording fakes of the modules the task state calls, writing to the bench's
// journal ("Player.OnNewroleFlagExChged(0)", "MovieDialog.PlayMovieDialog(5)").
// Each installs itself for its lifetime.

// The player module: an own player in slot 0 owning the task state `task`,
// with its level, profession, team id, last dialogue NPC (`lastDlger`,
// cleared by ResetTarget) and the task value count of PlayerCfg.
class TFakeTaskPlayers : public TFakePlayerServices
{
public:
    explicit TFakeTaskPlayers(TBenchJournal* journal)
        : TFakePlayerServices(journal->Sink()), m_journal(journal)
    {
        clientPlayer = 0;
    }

    SPlayerTask* GetPlayerTask(int32_t i) override
    {
        return i >= 0 && i == clientPlayer ? &task : nullptr;
    }
    int32_t GetLevel(int32_t i) override { return i == clientPlayer ? level : 0; }
    int32_t GetProf(int32_t i) override { return i == clientPlayer ? prof : 0; }
    void RegUIPos(int32_t i) override { m_journal->Call("Player.RegUIPos", i); }
    void ResetTarget(int32_t i) override
    {
        m_journal->Call("Player.ResetTarget", i);
        lastDlger = -1;
    }
    uint32_t GetTeamId(int32_t i) override { return i == clientPlayer ? teamId : 0; }
    void OnNewroleFlagExChged(int32_t i) override
    {
        m_journal->Call("Player.OnNewroleFlagExChged", i);
    }
    int32_t GetTaskValNum() override { return taskValNum; }

    SPlayerTask task;
    int32_t level = 1;
    int32_t prof = 2;
    uint32_t teamId = 0;
    int32_t taskValNum = 8;

private:
    TBenchJournal* m_journal;
};

// The movie-dialogue manager: playing a non-zero id makes it current.
class TFakeMovieDialogs : public IMovieDialogServices
{
public:
    explicit TFakeMovieDialogs(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().movieDialogServices = this;
    }
    ~TFakeMovieDialogs() override { SLogicEnv::Get().movieDialogServices = nullptr; }
    TFakeMovieDialogs(const TFakeMovieDialogs&) = delete;
    TFakeMovieDialogs& operator=(const TFakeMovieDialogs&) = delete;

    void PlayMovieDialog(int32_t id) override
    {
        m_journal->Call("MovieDialog.PlayMovieDialog", id);
        if (id != 0)
            current = id;
    }
    void AddAppendEndScript(const char* text) override
    {
        m_journal->Call("MovieDialog.AddAppendEndScript", text);
    }
    int32_t GetCurDialogId() override { return current; }

    int32_t current = 0;

private:
    TBenchJournal* m_journal;
};

// The team module: the own role only.
class TFakeTeam : public ITeamServices
{
public:
    TFakeTeam() { SLogicEnv::Get().teamServices = this; }
    ~TFakeTeam() override { SLogicEnv::Get().teamServices = nullptr; }
    TFakeTeam(const TFakeTeam&) = delete;
    TFakeTeam& operator=(const TFakeTeam&) = delete;

    int32_t GetOwnRole() override { return ownRole; }
    // The task module never reaches these.
    void NtyMembLeave(int32_t) override {}
    void ApplyMemberMark(int32_t) override {}

    int32_t ownRole = 0;
};

// The player control module: a pending automatic act script (`autoAct`) runs
// once, is cleared and answers 1.
class TFakeTaskPlayerCtr : public TFakePlayerCtrServices
{
public:
    explicit TFakeTaskPlayerCtr(TBenchJournal* journal)
        : TFakePlayerCtrServices(journal->Sink()), m_journal(journal)
    {
    }

    int32_t TriggerAutoActScript() override
    {
        m_journal->Call("PlayerCtr.TriggerAutoActScript");
        const int32_t ran = autoAct;
        autoAct = 0;
        return ran;
    }

    int32_t autoAct = 0;

private:
    TBenchJournal* m_journal;
};

// The NPCs' task marks and head information, by pool index.
class TFakeNpcTask : public INpcTaskServices
{
public:
    explicit TFakeNpcTask(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcTaskServices = this;
    }
    ~TFakeNpcTask() override { SLogicEnv::Get().npcTaskServices = nullptr; }
    TFakeNpcTask(const TFakeNpcTask&) = delete;
    TFakeNpcTask& operator=(const TFakeNpcTask&) = delete;

    void SetTaskState(int32_t npcIndex, uint32_t bits) override
    {
        m_journal->Call("NpcTask.SetTaskState", npcIndex, bits);
    }
    void RefreshHeadInfo(int32_t npcIndex) override
    {
        m_journal->Call("NpcTask.RefreshHeadInfo", npcIndex);
    }

private:
    TBenchJournal* m_journal;
};
