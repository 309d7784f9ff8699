#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/actor/bench/TBenchClock.h"
#include "tests/client/logic/actor/bench/TBenchFakes.h"
#include "tests/client/logic/actor/bench/TBenchJournal.h"
#include "tests/client/logic/actor/bench/TBenchMaps.h"
#include "tests/client/logic/actor/bench/TBenchNet.h"
#include "tests/client/logic/actor/bench/TBenchPacket.h"
#include "tests/client/logic/actor/bench/TBenchScript.h"
#include "tests/client/logic/actor/bench/TBenchTables.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"

// The test bench of the player and NPC modules. Each test gets a fresh
// working folder with a package file manager, a client log and the table
// registry (TCfgFixture), and on top of it, set up in this order and taken
// down in reverse:
// - the time: test clocks, the core's scheduler driven by them, the logic
//   random seed (Clock());
// - the journal of script callbacks and seam calls (Journal());
// - the "Client" script environment with the recorder prelude (Script());
// - the module container and the server connection with its capture of sent
//   requests (Net());
// - the map pools over the fixture map tables, the navigation fake and the
//   logic math (Maps());
// - recording fakes of the modules around the NPCs (Fakes()).
// Fixture tables are written with WriteTable/WriteIni (or TWriteTabTable,
// TWriteIniTable, WriteTemplates) and loaded with LoadTables. The journal
// starts empty.
class TActorBench : public TWorldCfgFixture
{
protected:
    void SetUp() override
    {
        TWorldCfgFixture::SetUp();
        SetUpParts();
    }

    void TearDown() override
    {
        TakeDownParts();
        TWorldCfgFixture::TearDown();
    }

    // The parts over the working folder, made in this order and taken down in reverse, the maps
    // before the fakes: a map's objects give their units back to the unit services installed.
    // A bench reused between runs takes them down and sets them up again, over the same
    // folder, its files and the tables loaded.
    void SetUpParts()
    {
        m_clock.emplace();
        m_script.emplace(&m_journal);
        m_net.emplace();
        m_maps.emplace();
        m_fakes.emplace(&m_journal);
        m_journal.Clear();
    }
    void TakeDownParts()
    {
        m_maps.reset();
        m_fakes.reset();
        m_net.reset();
        m_script.reset();
        m_clock.reset();
    }

    TBenchJournal& Journal() { return m_journal; }
    TBenchClock& Clock() { return *m_clock; }
    TBenchScript& Script() { return *m_script; }
    TBenchNet& Net() { return *m_net; }
    TBenchMaps& Maps() { return *m_maps; }
    TBenchFakes& Fakes() { return *m_fakes; }

    // An INI table of one section.
    static void WriteIni(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& keys)
    {
        TWriteIniTable(path, section, keys);
    }

    // Registers every written table in the client's order, loads them all and takes the core's
    // readers.
    void LoadTables()
    {
        ASSERT_EQ(TRegisterWrittenTables(), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1) << m_log.GetString();
        ASSERT_EQ(TTakeTableReaders(), 1);
    }

private:
    TBenchJournal m_journal;
    std::optional<TBenchClock> m_clock;
    std::optional<TBenchScript> m_script;
    std::optional<TBenchNet> m_net;
    std::optional<TBenchMaps> m_maps;
    std::optional<TBenchFakes> m_fakes;
};
