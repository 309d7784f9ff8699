#pragma once

#include <cstdint>
#include <memory>

#include "client/logic/core/SLogicEnv.h"
#include "tests/client/logic/actor/bench/TBenchJournal.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"
#include "tests/client/logic/world/TWorldFakes.h"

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

// Recording fakes of the modules around the NPCs of the bench, all writing to
// the bench's journal, each installed while it exists, so that a test sees
// what its NPCs asked of them. A test that runs one of these modules for real
// drops its fake (`fakes.players.reset()`) before installing the real one.
struct TBenchFakes
{
    explicit TBenchFakes(TBenchJournal* journal)
        : units(std::make_unique<TQuietRepresentUnits>()),
          movie(std::make_unique<TFakeMovieSceneServices>(journal->Sink())),
          control(std::make_unique<TFakePlayerCtrServices>(journal->Sink())),
          missiles(std::make_unique<TFakeMissleServices>(journal->Sink())),
          players(std::make_unique<TFakePlayerServices>(journal->Sink()))
    {
    }

    std::unique_ptr<TQuietRepresentUnits> units;
    std::unique_ptr<TFakeMovieSceneServices> movie;
    std::unique_ptr<TFakePlayerCtrServices> control;
    std::unique_ptr<TFakeMissleServices> missiles;
    std::unique_ptr<TFakePlayerServices> players;
};
