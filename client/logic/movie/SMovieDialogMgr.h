#pragma once

#include <cstdint>
#include <string>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/movie/IMovieDialogServices.h"

/// The movie dialogues (`MovieDialogMgr` of the scripts): the running dialogue, a row of the
/// dialogue table of up to fifteen stages, each a line an NPC says or a movie; the dialogue
/// moves on when the scripts ask or when a stage's movie ends, and runs its end script when it
/// stops. Logic thread only.
class SMovieDialogMgr : public IClientLogicModule, public IMovieDialogServices
{
public:
    SMovieDialogMgr() = default;
    ~SMovieDialogMgr() override;
    SMovieDialogMgr(const SMovieDialogMgr&) = delete;
    SMovieDialogMgr& operator=(const SMovieDialogMgr&) = delete;

    /// Publishes `MovieDialogMgr` and clears the dialogue; 1, or 0 without an environment or
    /// when the global cannot be set.
    int32_t Init() override;
    void UnInit() override;
    /// "SMovieDialogMgr:" and the module's size; returns it.
    uint32_t DumpMemory(SOutput* stream) override;

    /// Starts dialogue `id` from its first stage; nothing for 0.
    void PlayMovieDialog(int32_t id) override;
    /// Shows or plays the stage at the counter and counts it; an absent or empty spoken stage
    /// stops the dialogue instead.
    void GotoNextMovieDialog();
    /// GotoNextMovieDialog while a dialogue runs.
    void PlayNextMovieDialog();
    /// Ends the dialogue: OnNpcDlgStop, then its end script; nothing without a dialogue.
    void StopMovieDialog();
    /// The end script becomes the row's end script, ";" when that is not empty, and `text`.
    void AddAppendEndScript(const char* text) override;
    /// OnPlayerEvent.OnNpcDlgStop().
    void NtyStopNpcDialog();
    /// The id under which the last shown stage's movie plays and ends; 0 before the first stage.
    uint32_t GetPreMovieDialogMovieId() const;
    /// The represent id of a model NPC dressed like the own player's; -1 without an own NPC or
    /// a model.
    int32_t GetClientDlgModelID();
    uint32_t GetMovieDialogId() const { return m_dialogId; }
    int32_t GetCurDialogId() override { return static_cast<int32_t>(m_dialogId); }
    int32_t GetStageCounter() const { return m_stage; }
    const std::string& GetEndScript() const { return m_endScript; }

    // The columns of the stage at the counter (-1 or "" when absent).
    int32_t GetCurMovieDialogMovieId() const;
    const char* GetCurMovieDialogSubTitle() const;
    int32_t GetCurDialogNpcTmpId() const;
    int32_t GetCurDialogNpcActionId() const;
    int32_t GetCurDialogOtherNpcTmpId() const;
    int32_t GetCurDialogNpcDialogType() const;
    int32_t GetCurDialogNpcDialogFuncID() const;
    /// 1 when the stage's dialogue flag is positive and shares a bit with `mask`.
    int32_t ChkCurDialogNpcDialogFlag(int32_t mask) const;

private:
    int32_t StageInt(int32_t stage, int32_t field) const;
    const char* StageStr(int32_t stage, int32_t field) const;
    /// The row's end script ("" without a row).
    std::string RowEndScript(uint32_t id) const;

    // What reaches the world (through IMovieWorld).

    /// The speaker of a spoken stage (the own NPC for a template below 1) plays `action`.
    static void Speak(int32_t templateId, int32_t action);
    /// The own player's profession, or the role selected at login without an own player; -1
    /// when neither is known.
    static int32_t OwnProfession();

    uint32_t m_dialogId = 0;
    int32_t m_stage = 0;
    std::string m_endScript;
};

/// The movie-dialogue module of the logic's module container, null when there is no container.
SMovieDialogMgr* SGetMovieDialogMgr();
