#pragma once

// A facade on the recording fakes with the world's fakes: maps, navigations and scenes come from
// the world creators, and the camera controller records every call.
#include <string>
#include <vector>

#include "engine/graphic/facade/SGraphic.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"
#include "tests/engine/graphic/world/TWorldFakes.h"

class TWorldTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        TGraphicTest::SetUp();
        const SSceneCreators creators = TWorldSceneCreators();
        SSetSceneCreators(&creators);
        TFakeScene::s_volume = nullptr;
        TStandInMap::s_realLoad = 0;
        TStandInMap::s_loadAtOnce = 0;
    }

    TStandInViewController* Controller()
    {
        return dynamic_cast<TStandInViewController*>(m_graphic->GetViewController());
    }
    TFakeCamera* Camera() { return dynamic_cast<TFakeCamera*>(m_graphic->MainCamera()); }
    TStandInMap* Map(uint32_t slot)
    {
        return dynamic_cast<TStandInMap*>(m_graphic->GetMapSlot(slot).map);
    }

    // Render side: opens the map, completes its load and makes it current; the events and
    // lines are dropped.
    TStandInMap* OpenLoaded(const char* name)
    {
        EXPECT_EQ(1, m_graphic->_OpenMap(name));
        TStandInMap* map = dynamic_cast<TStandInMap*>(m_graphic->FindMapByName(name)->map);
        map->MarkLoaded();
        m_graphic->_SwitchMap(name);
        m_graphic->ApplyPendingSwitch();
        TGraphicEvents::Clear();
        m_log.Take();
        return map;
    }

    // A node in the facade's node map (the map holds its reference).
    TFakeNode* AddNode(uint32_t id, const char* name)
    {
        TFakeNode* node = new TFakeNode(name);
        m_graphic->GetNodeMap()[id] = node;
        return node;
    }

    // The events so far that begin with `prefix`, with the prefix taken off; the list is emptied.
    static std::vector<std::string> Events(const std::string& prefix)
    {
        std::vector<std::string> picked;
        for (const std::string& event : TGraphicEvents::Take())
            if (event.compare(0, prefix.size(), prefix) == 0)
                picked.push_back(event.substr(prefix.size()));
        return picked;
    }

    // Threaded: takes the next record of the command ring, runs it and returns its size (0 when
    // the ring is empty).
    uint32_t RunNextPosted()
    {
        std::vector<uint8_t> record;
        if (m_graphic->GetCommandRing().ReadCopy(record) == 0)
            return 0;
        const uint32_t size = static_cast<uint32_t>(record.size());
        SRecordHeader header;
        EXPECT_EQ(1, SReadRecord(record.data(), size, &header));
        header.handler(m_graphic, record.data(), size);
        return size;
    }
};
