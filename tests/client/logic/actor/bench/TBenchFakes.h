#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/actor/bench/TBenchJournal.h"
#include "tests/client/logic/support/TNoNpcRepresentServices.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"
#include "tests/client/logic/world/TWorldFakes.h"

// The NPC representation: every call of SetPos, SetDir and SetVisible goes to
// the journal ("NpcRepresent.SetPos(3, (1000, 2000, 0), 1, 0, 0, -1, -1)"); the last
// position and direction set are kept per NPC, and the position is what
// GetPosition answers (none before the first SetPos: the NPC has no model
// then). Queries are not journalled.
class TFakeNpcRepresent : public TNoNpcRepresentServices
{
public:
    explicit TFakeNpcRepresent(TBenchJournal* journal);
    ~TFakeNpcRepresent() override;
    TFakeNpcRepresent(const TFakeNpcRepresent&) = delete;
    TFakeNpcRepresent& operator=(const TFakeNpcRepresent&) = delete;

    void SetPos(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode, int32_t a,
                int32_t speed, int32_t actionId, int32_t e) override;
    int32_t SetDir(int32_t npcIndex, int32_t direction, int32_t instant, int32_t checkRestore,
                   int32_t time, int32_t mode) override;
    int32_t GetPosition(int32_t npcIndex, SLogicVectorBase* out) override;
    void SetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t fadeMs) override;
    void AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b) override;
    void RmvBodyEF(int32_t npcIndex, int32_t effectId) override;
    // The effect the test put in `bodyEffects`, 0 elsewhere.
    int32_t GetBodyEF(int32_t npcIndex, int32_t pos, int32_t slot) override;
    // Journalled in hundredths: "NpcRepresent.SetActRate(3, 150)".
    void SetActRate(int32_t npcIndex, float rate) override;
    void EnableSelEF(int32_t npcIndex, int32_t on) override;
    void PauseAction(int32_t npcIndex, int32_t ms) override;
    void ResumeAction(int32_t npcIndex) override;
    void ExportSetAction(int32_t npcIndex, int32_t actionId, int32_t a, int32_t b, int32_t c,
                         int32_t d, int32_t e, int32_t f) override;
    void EnableFade(int32_t npcIndex, int32_t on) override;

    // The last direction set for the NPC, -1 before any.
    int32_t Direction(int32_t npcIndex) const;

    // Body effects by (NPC, position, slot).
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> bodyEffects;

private:
    struct Model
    {
        bool placed = false;
        SLogicVectorBase pos{0, 0, 0};
        int32_t direction = -1;
    };

    TBenchJournal* m_journal;
    std::map<int32_t, Model> m_models;
};

// The representation layer's units of a bench whose test brings no unit fake of its own: no
// unit is made, each call does nothing. Installed while it exists unless a fake already is.
class TQuietRepresentUnits : public TNoRepresentUnitServices
{
public:
    TQuietRepresentUnits()
    {
        if (SLogicEnv::Get().representUnitServices == nullptr)
            SLogicEnv::Get().representUnitServices = this;
    }
    ~TQuietRepresentUnits() override
    {
        if (SLogicEnv::Get().representUnitServices == this)
            SLogicEnv::Get().representUnitServices = nullptr;
    }
    TQuietRepresentUnits(const TQuietRepresentUnits&) = delete;
    TQuietRepresentUnits& operator=(const TQuietRepresentUnits&) = delete;
};

// Recording fakes of the seams of modules not built yet, all writing to the
// bench's journal, each installed while it exists. A test whose subject is
// one of these modules drops its fake (`fakes.players.reset()`) before
// installing the real one; a module that gets built leaves this set.
struct TBenchFakes
{
    explicit TBenchFakes(TBenchJournal* journal)
        : units(std::make_unique<TQuietRepresentUnits>()),
          represent(std::make_unique<TFakeNpcRepresent>(journal)),
          movie(std::make_unique<TFakeMovieSceneServices>(journal->Sink())),
          control(std::make_unique<TFakePlayerCtrServices>(journal->Sink())),
          missiles(std::make_unique<TFakeMissleServices>(journal->Sink())),
          players(std::make_unique<TFakePlayerServices>(journal->Sink()))
    {
    }

    std::unique_ptr<TQuietRepresentUnits> units;
    std::unique_ptr<TFakeNpcRepresent> represent;
    std::unique_ptr<TFakeMovieSceneServices> movie;
    std::unique_ptr<TFakePlayerCtrServices> control;
    std::unique_ptr<TFakeMissleServices> missiles;
    std::unique_ptr<TFakePlayerServices> players;
};
